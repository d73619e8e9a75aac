// StrToDateTime takes every date StrToDate takes, blanks around its parts included, with or
// without a time after it.
#include "runtime/VxRuntime.h"

#include <gtest/gtest.h>

namespace {

TEST(FechaYHora, LoQueEsFechaTambienLoEsConHora)
{
    const vx::TFormatSettings fs = vx::TFormatSettings::Peru();
    const vx::TDateTime dia = vx::EncodeDate(2026, 2, 5);
    vx::TDateTime fecha = 0, fechaHora = 0;
    ASSERT_TRUE(vx::TryStrToDate(QStringLiteral("05/ 2/2026"), fecha, fs));
    EXPECT_EQ(fecha, dia);
    ASSERT_TRUE(vx::TryStrToDateTime(QStringLiteral("05/ 2/2026"), fechaHora, fs));
    EXPECT_EQ(fechaHora, dia);
    ASSERT_TRUE(vx::TryStrToDateTime(QStringLiteral("05/ 2/2026 10:30"), fechaHora, fs));
    EXPECT_EQ(fechaHora, dia + vx::EncodeTime(10, 30, 0, 0));
    ASSERT_TRUE(vx::TryStrToDateTime(QStringLiteral("05/02/2026 10:30:15"), fechaHora, fs));
    EXPECT_EQ(fechaHora, dia + vx::EncodeTime(10, 30, 15, 0));
    ASSERT_TRUE(vx::TryStrToDateTime(QStringLiteral("10:30"), fechaHora, fs));
    EXPECT_EQ(fechaHora, vx::EncodeTime(10, 30, 0, 0));
    EXPECT_FALSE(vx::TryStrToDateTime(QStringLiteral("05/02/2026 10: 30"), fechaHora, fs));
    EXPECT_FALSE(vx::TryStrToDateTime(QStringLiteral("05/ 2/2026 x"), fechaHora, fs));
}

} // namespace
