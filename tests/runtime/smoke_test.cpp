#include <gtest/gtest.h>
#include <QString>

// Placeholder until the runtime tests land: the toolchain builds and links Qt and GoogleTest.
TEST(Toolchain, QtStringCountsUtf16Units)
{
    EXPECT_EQ(QString::fromUtf8("Ñandú").size(), 5);
}
