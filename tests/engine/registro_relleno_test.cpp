// The fill character of a fixed-width field reaches the file as values do: in its CP1252
// form, a control character as a blank, so the line keeps its width and stays one line.
#include "engine/DMgEngin_Registro.h"
#include "runtime/VxRuntime.h"

#include <gtest/gtest.h>

namespace {

QString LineaConRelleno(const QString& relleno)
{
    TDefinicionMagnetico d;
    d.TipFile = QStringLiteral("F");
    d.CanDeci = 2;
    TCampoMagnetico c;
    c.PosInic = 1;
    c.PosFina = 5;
    c.TipInfo = QStringLiteral("VF");
    c.Tipo = TipoInformacionDe(c.TipInfo);
    c.JusInfo = QStringLiteral("D");
    c.CarRell = relleno;
    c.ValFijo = QStringLiteral("A");
    TGrupoMagnetico g;
    g.Campos << c;
    const TTotalesMagnetico t;
    const TDatosEmpleado e;
    TContextoRegistro ctx;
    ctx.Definicion = &d;
    ctx.Totales = &t;
    ctx.Empleado = &e;
    return ConstruirLinea(g, ctx);
}

TEST(RellenoDeCampo, UnCaracterDeControlSeEscribeComoBlanco)
{
    EXPECT_EQ(LineaConRelleno(QStringLiteral("\t")), QStringLiteral("    A"));
    EXPECT_EQ(LineaConRelleno(QStringLiteral("\r\n")), QStringLiteral("    A"));
    EXPECT_EQ(LineaConRelleno(QString(QChar(0))), QStringLiteral("    A"));
}

TEST(RellenoDeCampo, FueraDeLaPaginaSeEscribeComoInterrogacion)
{
    const QString linea = LineaConRelleno(QStringLiteral("\u0100"));
    EXPECT_EQ(linea, QStringLiteral("????A"));
    EXPECT_EQ(vx::DecodeCp1252(vx::EncodeCp1252(linea)), linea);
    // An emoji: its first UTF-16 unit alone is no character of the page either.
    EXPECT_EQ(LineaConRelleno(QStringLiteral("\U0001F600")), QStringLiteral("????A"));
}

TEST(RellenoDeCampo, LosDeLaPaginaSeConservan)
{
    EXPECT_EQ(LineaConRelleno(QStringLiteral("S")), QStringLiteral("    A"));
    EXPECT_EQ(LineaConRelleno(QStringLiteral("0")), QStringLiteral("0000A"));
    EXPECT_EQ(LineaConRelleno(QStringLiteral("Ñ")), QStringLiteral("ÑÑÑÑA"));
}

} // namespace
