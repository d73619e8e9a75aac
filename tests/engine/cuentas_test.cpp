// Every employee of a file's selection is accounted for: in the file, not included with its
// reason, or skipped with a named cause; the files stay byte for byte.

#include "engine/support/CorridaDemo.h"
#include "engine/support/ImprimirQt.h"

#include "support/VxTestDatabase.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using vx::test::Golden;
using vx::test::TCorridaDemo;

class Cuentas : public vx::test::DemoDatabaseTest
{
};

struct TCasoCuenta
{
    const char* tipo;
    const char* nominas;
    short codMagn;
    const char* golden;
    const char* causa;       // a cause the demo must show for this file
    TDesenlaceCorrida desenlace;
    bool sinPension;         // the first pensioner of the file loses its pension rows first
};

QString Clave(const TEmpleadoCorrida& e)
{
    return QString::number(e.CodEmpl) + QLatin1Char('|') + e.NroCont;
}

TEST_P(Cuentas, CadaSeleccionadoEstaEnElArchivoNoIncluidoUOmitidoConSuCausa)
{
    static const TCasoCuenta casos[] = {
        {"BAN", "N", 1, "banco_aurora_pen.txt", "cuenta de otra entidad", TDesenlaceCorrida::ConErroresDeEmpleados,
         false},
        {"BAN", "N", 3, "banco_pacifico_doble.txt", "cuenta de otra entidad", TDesenlaceCorrida::Limpia, false},
    };
    const QSet<QString> conocidas{QStringLiteral("cuenta de otra entidad"),
                                  QStringLiteral("sin base de pensión en el periodo")};
    for (const auto& c : casos) {
        vx::test::TParametrosCorrida parametros;
        parametros.Nominas = QString::fromLatin1(c.nominas);
        qint64 sinPension = 0;
        if (c.sinPension) {
            TCorridaDemo antes(Server(), QString::fromLatin1(c.tipo), parametros);
            antes.Definiciones({c.codMagn});
            antes.Correr();
            ASSERT_FALSE(antes.Resultado.Archivos.first().Incluidos.isEmpty());
            sinPension = antes.Resultado.Archivos.first().Incluidos.first().CodEmpl;
            for (const char* tabla : {"NM_PRENO", "NM_ACUMU"})
                Server().Execute(QStringLiteral("DELETE FROM %1 WHERE COD_EMPR = 1 AND COD_EMPL = %2 AND COD_CONC = "
                                                "(SELECT COD_PENS FROM NM_PARCO WHERE COD_EMPR = 1)")
                                     .arg(QString::fromLatin1(tabla))
                                     .arg(sinPension));
        }
        TCorridaDemo corrida(Server(), QString::fromLatin1(c.tipo), parametros);
        corrida.Definiciones({c.codMagn});
        corrida.Correr();
        ASSERT_EQ(corrida.Resultado.Archivos.size(), 1) << c.codMagn;
        const TArchivoCorrida& a = corrida.Resultado.Archivos.first();
        if (c.golden) {
            EXPECT_EQ(corrida.Archivo(c.codMagn), Golden(QString::fromLatin1(c.golden))) << c.codMagn;
        }

        EXPECT_GT(a.Seleccionados, a.Incluidos.size()) << c.codMagn;
        EXPECT_EQ(a.Seleccionados, a.Incluidos.size() + a.NoIncluidos.size() + a.Omitidos.size()) << c.codMagn;
        QSet<QString> vistos;
        for (const auto* lista : {&a.Incluidos, &a.NoIncluidos, &a.Omitidos})
            for (const TEmpleadoCorrida& e : *lista) {
                EXPECT_FALSE(vistos.contains(Clave(e))) << "dos veces: " << Clave(e).toStdString();
                vistos.insert(Clave(e));
            }
        bool conCausa = false;
        for (const TEmpleadoCorrida& e : a.Omitidos) {
            EXPECT_TRUE(conocidas.contains(e.Motivo)) << e.Motivo.toStdString();
            conCausa = conCausa || e.Motivo == QLatin1String(c.causa);
            if (sinPension) {
                EXPECT_EQ(e.CodEmpl, sinPension) << "solo el que perdió su pensión";
            }
        }
        EXPECT_TRUE(conCausa) << c.codMagn;

        const QString linea = CuentaDeEmpleados(a);
        EXPECT_TRUE(linea.startsWith(QStringLiteral("Empleados seleccionados: %1; en el archivo: %2; no incluidos: %3; "
                                                    "omitidos: %4 (causa: ")
                                         .arg(a.Seleccionados)
                                         .arg(a.Incluidos.size())
                                         .arg(a.NoIncluidos.size())
                                         .arg(a.Omitidos.size())))
            << linea.toStdString();
        EXPECT_TRUE(linea.contains(QLatin1String(c.causa))) << linea.toStdString();
        // Named once among the run's accounts, never among its errors: a skipped employee
        // alone is no error of the run.
        EXPECT_EQ(corrida.Resultado.Cuentas.filter(linea).size(), 1) << linea.toStdString();
        EXPECT_TRUE(corrida.Resultado.Errores.filter(linea).isEmpty());
        EXPECT_EQ(corrida.Resultado.Desenlace, c.desenlace) << c.codMagn;
    }
}

TEST(CuentaDeEmpleados, CadaCausaConSuCantidad)
{
    TArchivoCorrida a;
    a.Seleccionados = 5;
    a.Incluidos = {{1, QStringLiteral("1"), QString()}};
    a.NoIncluidos = {{2, QStringLiteral("1"), QStringLiteral("falla")}};
    EXPECT_EQ(CuentaDeEmpleados(a),
              QStringLiteral("Empleados seleccionados: 5; en el archivo: 1; no incluidos: 1; omitidos: 0"));
    a.Omitidos = {{3, QStringLiteral("1"), QStringLiteral("x")},
                  {4, QStringLiteral("1"), QStringLiteral("y")},
                  {5, QStringLiteral("1"), QStringLiteral("x")}};
    EXPECT_EQ(CuentaDeEmpleados(a), QStringLiteral("Empleados seleccionados: 5; en el archivo: 1; no incluidos: 1; "
                                                   "omitidos: 3 (causa: x: 2; y: 1)"));
    EXPECT_TRUE(FaltanEmpleados(a));
}

VX_INSTANTIATE_ENGINES(Cuentas);

} // namespace
