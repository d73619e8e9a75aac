// Whole runs over the demo company, through the real datasets and database: the files on
// their bytes, the listing, the control table and the error log.

#include "engine/support/CorridaDemo.h"
#include "engine/support/ImprimirQt.h"

#include "engine/Progreso.h"
#include "support/VxTestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using vx::test::Golden;
using vx::test::TCorridaDemo;

class Generacion : public vx::test::DemoDatabaseTest
{
};

struct TCasoArchivo
{
    const char* nombre;
    const char* tipo;
    const char* nominas;   // payroll types of the run
    short codMagn;
    const char* golden;
};

// One definition per run; each file is compared byte for byte with its golden.
TEST_P(Generacion, CadaDefinicionContraSuGolden)
{
    static const TCasoArchivo casos[] = {
        {"banco de ancho fijo con cabecera, detalle y totales", "BAN", "N", 1, "banco_aurora_pen.txt"},
        {"banco delimitado por punto y coma en dolares", "BAN", "N", 2, "banco_aurora_usd.csv"},
        {"dos registros por linea con cola de ceros", "BAN", "N", 3, "banco_pacifico_doble.txt"},
        {"cooperativa con registro adicional por empleado", "BAN", "N", 4,
         "cooperativa_san_cristobal.txt"},
        {"deposito CTS de la planilla CTS", "AFC", "C", 5, "cts_illari.txt"},
        {"AFP.Net con movimientos y remuneracion asegurable", "AFP", "N", 6, "afpnet.txt"},
    };
    for (const auto& c : casos) {
        vx::test::TParametrosCorrida parametros;
        parametros.Nominas = QString::fromLatin1(c.nominas);
        TCorridaDemo corrida(Server(), QString::fromLatin1(c.tipo), parametros);
        corrida.Definiciones({c.codMagn});
        corrida.Correr();
        const QByteArray archivo = corrida.Archivo(c.codMagn);
        EXPECT_FALSE(archivo.isEmpty()) << c.nombre;
        EXPECT_EQ(archivo, Golden(QString::fromLatin1(c.golden), archivo)) << c.nombre;
    }
}

TEST_P(Generacion, DosDefinicionesCadaUnaConSusTotalesYElListadoConAmbas)
{
    QByteArray soloPrimera, soloSegunda;
    {
        TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
        corrida.Definiciones({1});
        corrida.Correr();
        soloPrimera = corrida.Listado();
    }
    {
        TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
        corrida.Definiciones({3});
        corrida.Correr();
        soloSegunda = corrida.Listado();
    }
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1, 3});
    corrida.Correr();
    EXPECT_EQ(corrida.Archivo(1), Golden(QStringLiteral("banco_aurora_pen.txt")));
    EXPECT_EQ(corrida.Archivo(3), Golden(QStringLiteral("banco_pacifico_doble.txt")));
    const QByteArray listado = corrida.Listado();
    EXPECT_EQ(listado, soloPrimera + soloSegunda);
    EXPECT_EQ(listado, Golden(QStringLiteral("listado_aurora_pacifico.lst"), listado));

    // The control table describes the last definition only.
    const auto control = corrida.Control();
    ASSERT_FALSE(control.isEmpty());
    TCorridaDemo sola(Server(), QStringLiteral("BAN"));
    sola.Definiciones({3});
    sola.Correr();
    ASSERT_EQ(control.size(), sola.Control().size());
    for (int i = 0; i < control.size(); ++i)
        EXPECT_EQ(control.at(i).CodEmpl, sola.Control().at(i).CodEmpl);
}

VX_INSTANTIATE_ENGINES(Generacion);

} // namespace
