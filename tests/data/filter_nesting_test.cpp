// A filter nested past any real one (a generated or damaged text) is refused as a malformed
// filter, never a crash; a deep but reasonable nesting still works.
#include "data/SFilter.h"
#include "server/VxDatabaseError.h"

#include <gtest/gtest.h>

namespace {

TFilterExpr::FieldInfo Campos(const QString& nombre)
{
    if (nombre.compare(QLatin1String("COD_EMPL"), Qt::CaseInsensitive) == 0)
        return {0, ftInteger};
    return {};
}

QString Anidado(int niveles, const QString& centro)
{
    return QString(niveles, u'(') + centro + QString(niveles, u')');
}

TEST(FiltroAnidado, MilesDeParentesisSonUnErrorQueNombraElTexto)
{
    const QString texto = Anidado(30000, QStringLiteral("COD_EMPL = 1"));
    try {
        TFilterExpr::Parse(texto, Campos);
        FAIL() << "a filter nested 30000 levels was accepted";
    } catch (const vx::EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(texto));
    }
    QString negaciones;
    for (int i = 0; i < 30000; ++i)
        negaciones += QStringLiteral("NOT ");
    EXPECT_THROW(TFilterExpr::Parse(negaciones + QStringLiteral("COD_EMPL = 1"), Campos), vx::EDatabaseError);
}

TEST(FiltroAnidado, UnaAnidacionRazonableSeAcepta)
{
    const auto filtro = TFilterExpr::Parse(Anidado(100, QStringLiteral("NOT NOT COD_EMPL = 1")), Campos);
    EXPECT_TRUE(filtro->Matches({1}));
    EXPECT_FALSE(filtro->Matches({2}));
}

} // namespace
