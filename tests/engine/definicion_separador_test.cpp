// A delimited definition whose separator is a line end or another control character (but TAB)
// is refused: every line of its file would break.
#include "engine/DMgEngin_Definicion.h"
#include "engine/DMgEngin_Registro.h"
#include "runtime/VxRuntime.h"

#include <gtest/gtest.h>

namespace {

TDefinicionMagnetico Delimitada(const QString& carSepa)
{
    TDefinicionMagnetico d;
    d.CodMagn = 6;
    d.NomMagn = QStringLiteral("AFP.NET APORTES");
    d.TipFile = QStringLiteral("D");
    d.SepFile = QStringLiteral("O");
    d.CarSepa = carSepa;
    d.CanDeci = 2;
    return d;
}

TEST(SeparadorDeDefinicion, UnSaltoDeLineaOUnControlSeRechazan)
{
    for (const QString& sepa : {QStringLiteral("\n"), QStringLiteral("\r"), QString(QChar(0)), QStringLiteral("\x7f")}) {
        const TDefinicionMagnetico d = Delimitada(sepa);
        try {
            ValidarCabeceraDefinicion(d);
            FAIL() << "separator accepted: " << int(sepa.at(0).unicode());
        } catch (const vx::EVxError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("La definición 6 \"AFP.NET APORTES\" separa")))
                << e.message().toStdString();
        }
        TCampoMagnetico c;
        c.PosFina = 5;
        c.TipInfo = QStringLiteral("VF");
        c.Tipo = TipoInformacionDe(c.TipInfo);
        c.ValFijo = QStringLiteral("X");
        TGrupoMagnetico g;
        g.Campos << c << c;
        const TTotalesMagnetico t;
        const TDatosEmpleado e;
        TContextoRegistro ctx;
        ctx.Definicion = &d;
        ctx.Totales = &t;
        ctx.Empleado = &e;
        EXPECT_THROW(ConstruirLinea(g, ctx), vx::EVxError);
    }
}

TEST(SeparadorDeDefinicion, ElTabuladorYLosImprimiblesSeAceptan)
{
    EXPECT_NO_THROW(ValidarCabeceraDefinicion(Delimitada(QStringLiteral("\t"))));
    EXPECT_NO_THROW(ValidarCabeceraDefinicion(Delimitada(QStringLiteral("|"))));
    // A fixed-width file has no separator: CAR_SEPA is not read.
    TDefinicionMagnetico fija = Delimitada(QStringLiteral("\n"));
    fija.TipFile = QStringLiteral("F");
    EXPECT_NO_THROW(ValidarCabeceraDefinicion(fija));
}

} // namespace
