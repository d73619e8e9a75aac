// A delimited line is refused when a value, as written, would read as one field more: a control
// character blanked in a blank-delimited file, a value whose end runs into the separator.
#include "engine/DMgEngin_Registro.h"
#include "runtime/VxRuntime.h"

#include <gtest/gtest.h>

namespace {

QString Linea(const QString& sepFile, const QString& carSepa, const QStringList& valores)
{
    TDefinicionMagnetico d;
    d.TipFile = QStringLiteral("D");
    d.SepFile = sepFile;
    d.CarSepa = carSepa;
    d.CanDeci = 2;
    TGrupoMagnetico g;
    short orden = 1;
    for (const QString& v : valores) {
        TCampoMagnetico c;
        c.OrdCamp = orden++;
        c.PosInic = 1;
        c.PosFina = 20;
        c.TipInfo = QStringLiteral("VF");
        c.Tipo = TipoInformacionDe(c.TipInfo);
        c.JusInfo = QStringLiteral("I");
        c.ValFijo = v;
        g.Campos << c;
    }
    const TTotalesMagnetico t;
    const TDatosEmpleado e;
    TContextoRegistro ctx;
    ctx.Definicion = &d;
    ctx.Totales = &t;
    ctx.Empleado = &e;
    return ConstruirLinea(g, ctx);
}

TEST(SeparadorDelimitado, UnControlQueQuedaComoBlancoEnUnArchivoSeparadoPorBlancos)
{
    EXPECT_THROW(Linea(QStringLiteral("E"), QString(), {QStringLiteral("A\x01" "B"), QStringLiteral("C")}),
                 vx::EVxError);
    // With another separator the blank is just a blank.
    EXPECT_EQ(Linea(QStringLiteral("P"), QString(), {QStringLiteral("A\x01" "B"), QStringLiteral("C")}),
              QStringLiteral("A B;C;"));
}

TEST(SeparadorDelimitado, UnValorQueTerminaDondeEmpiezaElSeparador)
{
    EXPECT_THROW(Linea(QStringLiteral("O"), QStringLiteral("aa"), {QStringLiteral("xa"), QStringLiteral("y")}),
                 vx::EVxError);
    EXPECT_THROW(Linea(QStringLiteral("O"), QStringLiteral("aba"), {QStringLiteral("ab"), QStringLiteral("y")}),
                 vx::EVxError);
    EXPECT_EQ(Linea(QStringLiteral("O"), QStringLiteral("aa"), {QStringLiteral("ax"), QStringLiteral("y")}),
              QStringLiteral("axaayaa"));
    EXPECT_EQ(Linea(QStringLiteral("O"), QStringLiteral("|"), {QStringLiteral("1"), QString()}),
              QStringLiteral("1||"));
}

} // namespace
