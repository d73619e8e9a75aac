// Splitting of the call parameters and of the client's version and date handed in at load.
#include "host/Ugnproce.h"

#include <gtest/gtest.h>

namespace {

// Checks how start-up text becomes session state. SepararParametros splits a parameter text into
// the list gSlParams and the condition gStParHpv, SepararVersionFecha fills two output strings,
// and AsignarSesion loads a whole TSesionCarga into the globals with both kinds of split applied.
// The globals keep their value between calls, so the tests plant an old value first to tell a
// written result from one left alone.
struct CasoParametros
{
    // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* nombre;
    QString texto;
    QStringList lista;
    // The first item that begins with AND in any letter case, without its quotes; empty when there
    // is none.
    QString condicion;
};

class SepararParametrosTest : public ::testing::TestWithParam<CasoParametros>
{
};

TEST_P(SepararParametrosTest, DejaLaListaYLaPrimeraCondicion)
{
    const CasoParametros& caso = GetParam();
    // No case expects this text, so the cases without a condition prove that the old one is
    // cleared.
    gStParHpv = QStringLiteral("sin tocar");
    SepararParametros(caso.texto);
    ASSERT_NE(gSlParams, nullptr);
    EXPECT_EQ(*gSlParams, caso.lista);
    EXPECT_EQ(gStParHpv, caso.condicion);
}

// Conditions leave the list even when they are not the one kept: "p AND1 q and2" gives p and q,
// with AND1 as condition. Leading blanks give one empty item, while a run of blanks between items
// gives none. A quote groups only at the start of an item, so a"b stays whole.
INSTANTIATE_TEST_SUITE_P(
    Casos, SepararParametrosTest,
    ::testing::Values(
        CasoParametros{"ComillasAgrupanYAndSaleDeLaLista", QStringLiteral("a b \"c d\" and x"),
                       {"a", "b", "c d", "x"}, "and"},
        CasoParametros{"CondicionEntreComillasSinSusComillas",
                       QStringLiteral("\"AND cod_empl = 5\" x"), {"x"}, "AND cod_empl = 5"},
        CasoParametros{"DosCondicionesQuedaLaPrimera", QStringLiteral("p AND1 q and2"),
                       {"p", "q"}, "AND1"},
        CasoParametros{"AndesCuentaComoCondicion", QStringLiteral("x ANDES"), {"x"}, "ANDES"},
        CasoParametros{"ComillasVaciasDanItemVacio", QStringLiteral("a \"\" b"),
                       {"a", "", "b"}, ""},
        CasoParametros{"BlancosInicialesDanItemVacio", QStringLiteral("   a  b"),
                       {"", "a", "b"}, ""},
        CasoParametros{"SinCondicionLaVacia", QStringLiteral("uno"), {"uno"}, ""},
        CasoParametros{"TabulacionNoSeparaItems", QStringLiteral("a\tb c"), {"a\tb", "c"}, ""},
        CasoParametros{"ComillaInternaEsCaracterComun", QStringLiteral("a\"b c"),
                       {"a\"b", "c"}, ""},
        CasoParametros{"ComillaSinCierreTomaElResto", QStringLiteral("x \"y z"),
                       {"x", "y z"}, ""},
        CasoParametros{"ItemRepetidoSeConserva", QStringLiteral("ab ab a"), {"ab", "ab", "a"}, ""}),
    [](const ::testing::TestParamInfo<CasoParametros>& info) { return std::string(info.param.nombre); });

// Only the first semicolon splits: "7;22/12;x" gives version 7 and date "22/12;x".
TEST(SepararVersionFecha, PartesAlrededorDelPrimerPuntoYComa)
{
    struct Caso
    {
        const char* nombre;
        QString texto;
        QString version;
        QString fecha;
    };
    const Caso casos[] = {
        {"version y fecha", "7.2.1;22/12/2026", "7.2.1", "22/12/2026"},
        {"version vacia", ";22/12/2026", "", "22/12/2026"},
        {"fecha vacia", "7.2.1;", "7.2.1", ""},
        {"sin separador todo es version", "7.2.1", "7.2.1", ""},
        {"separadores de mas quedan en la fecha", "7;22/12;x", "7", "22/12;x"},
    };
    for (const Caso& caso : casos) {
        // Both outputs start filled, so a part that comes out empty must have been written as
        // such.
        QString version = "previa";
        QString fecha = "previa";
        SepararVersionFecha(caso.texto, version, fecha);
        EXPECT_EQ(version, caso.version) << caso.nombre;
        EXPECT_EQ(fecha, caso.fecha) << caso.nombre;
    }
}

// A text with nothing but white space keeps the previous list, yet it still goes unchanged into
// gStParHpv.
TEST(AsignarSesion, SoloUnTextoNoBlancoSeSepara)
{
    struct Caso
    {
        const char* nombre;
        QString parametros;
        bool separa;
        QString condicion;
        QString usuario;
    };
    // The leading blank of " p AND x" is why the list expected below starts with an empty item.
    const Caso casos[] = {
        {"vacio", QString(), false, QString(), "usr"},
        {"blancos y controles", QStringLiteral(" \t\r\n "), false, QStringLiteral(" \t\r\n "), "otro"},
        {"con items", QStringLiteral(" p AND x"), true, QStringLiteral("AND"), "usr"},
    };
    for (const Caso& caso : casos) {
        SepararParametros(QStringLiteral("anterior"));
        // Kept to check that the very same list object remains when nothing is split, not merely
        // an equal one; it is not read after a split.
        const QStringList* anterior = gSlParams;
        TSesionCarga sesion{"Alias", "srv", caso.usuario, "clave", "3", caso.parametros, "7.1;22/12/2026"};
        AsignarSesion(sesion);
        EXPECT_EQ(gStParHpv, caso.condicion) << caso.nombre;
        if (caso.separa)
            EXPECT_EQ(*gSlParams, (QStringList{"", "p", "x"})) << caso.nombre;
        else
            EXPECT_TRUE(gSlParams == anterior && *gSlParams == QStringList{"anterior"}) << caso.nombre;
        EXPECT_EQ(gStAliasCnx, QStringLiteral("Alias"));
        EXPECT_EQ(gStParSrv, QStringLiteral("srv"));
        EXPECT_EQ(gStParUsu, caso.usuario) << caso.nombre;
        EXPECT_EQ(gStCodiUsua, caso.usuario) << caso.nombre << ": el usuario de la carga anterior no queda";
        EXPECT_EQ(gStParEmp, QStringLiteral("3"));
        EXPECT_EQ(gStVersionCliente, QStringLiteral("7.1"));
        EXPECT_EQ(gStFechaCliente, QStringLiteral("22/12/2026"));
    }
}

} // namespace
