// Texts from the host reach the module unit for unit: a leading U+FEFF or U+FFFE is a
// character of the text, not a byte-order mark to drop or to swap the bytes by.
#include "session/VxBstr.h"

#include <gtest/gtest.h>

namespace {

TEST(TextosDelHost, PunteroAnchoUnidadPorUnidad)
{
    const char16_t conMarca[] = {0xFEFF, u'a', u'b', 0};
    const QString a = vx::FromWidePointer(conMarca);
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a.at(0).unicode(), 0xFEFF);
    EXPECT_EQ(a.mid(1), QStringLiteral("ab"));

    const char16_t invertida[] = {0xFFFE, u'a', u'b', 0};
    const QString b = vx::FromWidePointer(invertida);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b.at(0).unicode(), 0xFFFE);
    EXPECT_EQ(b.mid(1), QStringLiteral("ab"));

    const char16_t hastaElCero[] = {u'x', 0, u'y', 0};
    EXPECT_EQ(vx::FromWidePointer(hastaElCero), QStringLiteral("x"));
    EXPECT_EQ(vx::FromWidePointer(nullptr), QString());
}

TEST(TextosDelHost, TextoDelHostUnidadPorUnidad)
{
    const char16_t unidades[] = {0xFFFE, u'p', 0, u'q'};
    char16_t* host = vx::VxHostTextAlloc(unidades, 4);
    const QString t = vx::FromHostText(host);
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t.at(0).unicode(), 0xFFFE);
    EXPECT_EQ(t.at(2).unicode(), 0);
    EXPECT_EQ(t.at(3), QLatin1Char('q'));
    // Read as a wide pointer, the same memory ends at its first 0.
    EXPECT_EQ(vx::FromWidePointer(host), QString(QChar(0xFFFE)) + QLatin1Char('p'));
    vx::VxHostTextFree(host);
}

} // namespace
