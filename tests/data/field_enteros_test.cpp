// A whole number a whole-number field cannot hold is refused, never stored or bound as another
// number: a query-by-example condition typed "3000000000" on an Integer column would
// otherwise look for -1294967296.
#include "data/SField.h"
#include "server/VxDatabaseError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kCampo = QStringLiteral("cod_empl");

TEST(EnterosDeCampo, FueraDeLosLimitesDeUnIntegerSeRechaza)
{
    // In 64 bits this fits, so a conversion through a wide integer must still check the 32-bit
    // limit of 2147483647.
    EXPECT_THROW(ConvertToFieldType(QStringLiteral("3000000000"), ftInteger, kCampo), vx::EDatabaseError);
    // The low 32 bits of this number are 74037, so cutting it down would give a small, believable
    // code instead of an obvious error.
    EXPECT_THROW(ConvertToFieldType(QStringLiteral("-9223372036854701771"), ftInteger, kCampo), vx::EDatabaseError);
    // 2^40 has only zeros in its low 16 bits; truncated, it would become 0.
    EXPECT_THROW(ConvertToFieldType(qint64(1) << 40, ftSmallint, kCampo), vx::EDatabaseError);
    EXPECT_THROW(ConvertToFieldType(3e9, ftInteger, kCampo), vx::EDatabaseError);
    // Both limits are themselves valid values, so the range check has to be inclusive.
    EXPECT_EQ(ConvertToFieldType(QStringLiteral("2147483647"), ftInteger, kCampo), QVariant(2147483647));
    EXPECT_EQ(ConvertToFieldType(QStringLiteral("-2147483648"), ftInteger, kCampo).toLongLong(), -2147483648LL);
}

TEST(EnterosDeCampo, UnLargeintTomaLos64BitsYNadaMas)
{
    EXPECT_EQ(ConvertToFieldType(QStringLiteral("3000000000"), ftLargeint, kCampo), QVariant(qint64(3000000000)));
    EXPECT_THROW(ConvertToFieldType(1e300, ftLargeint, kCampo), vx::EDatabaseError);
    // NaN compares false with every bound, so a plain "below minimum or above maximum" test would
    // let it through.
    EXPECT_THROW(ConvertToFieldType(std::nan(""), ftLargeint, kCampo), vx::EDatabaseError);
    // A half rounds away from zero: 2.5 gives 3, neither the truncated 2 nor the even 2.
    EXPECT_EQ(ConvertToFieldType(2.5, ftLargeint, kCampo), QVariant(qint64(3)));
}

TEST(EnterosDeCampo, ElErrorNombraElCampoConSuPrefijo)
{
    const auto mensaje = [](auto&&... nombre) {
        try {
            ConvertToFieldType(QStringLiteral("abc"), ftInteger, nombre...);
        } catch (const vx::EDatabaseError& e) {
            return e.message();
        }
        // Reached only when nothing was thrown; the empty text then fails the comparisons below.
        return QString();
    };
    EXPECT_EQ(mensaje(QLatin1StringView("el campo "), kCampo),
              QStringLiteral("«abc» no es un número entero válido para el campo cod_empl."));
    EXPECT_EQ(mensaje(kCampo), QStringLiteral("«abc» no es un número entero válido para cod_empl."));
    EXPECT_EQ(ConvertToFieldType(QStringLiteral(" 12 "), ftInteger, QLatin1StringView("el campo "), kCampo), QVariant(12));
}

} // namespace
