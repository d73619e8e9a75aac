// The pure pieces of the payment source: data source, payroll types, net amount, control sum.

#include "engine/DMgEngin_Fuente.h"
#include "engine/support/ImprimirQt.h"

#include "runtime/VxFormat.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cstring>
#include <vector>

namespace {

// Grouped payroll rows of one contract (concept type, sum) summed as a run sums them.
struct TFilaNeto
{
    QString TipConc;
    vx::extended SumAcum = 0;
};

vx::extended NetoDeFilas(const QList<TFilaNeto>& filas)
{
    TNetoContrato neto;
    for (const TFilaNeto& fila : filas)
        neto.Sumar(fila.TipConc.isEmpty() ? QChar() : fila.TipConc.front(), fila.SumAcum);
    return NetoDe(neto);
}

QString Mensaje(const QList<TFilaNeto>& filas)
{
    try {
        NetoDeFilas(filas);
    } catch (const vx::EVxError& e) {
        return e.message();
    }
    return QString();
}

TEST(NetoDeFilas, IngresosMenosEgresos)
{
    EXPECT_EQ(NetoDeFilas({{"I", 1000}, {"E", 200}}), 800);
    EXPECT_EQ(NetoDeFilas({{"E", 200}, {"I", 600}, {"I", 400}}), 800);
    EXPECT_EQ(NetoDeFilas({{"I", 1000}, {"A", 90}, {"E", 200}}), 800) << "aporte del empleador";
    EXPECT_EQ(NetoDeFilas({{"A", 90}, {"I", 10}}), 10) << "aporte al inicio";
}

TEST(NetoDeFilas, ErroresDelEmpleado)
{
    EXPECT_EQ(Mensaje({}), QStringLiteral("Empleado no liquidado en esta fecha de acumulado"));
    EXPECT_EQ(Mensaje({{"I", 200}, {"E", 200}}),
              QStringLiteral("Valor de Ingresos menos Egresos menor o igual a cero"));
    EXPECT_EQ(Mensaje({{"I", 200}, {"E", 300}}),
              QStringLiteral("Valor de Ingresos menos Egresos menor o igual a cero"));
    EXPECT_EQ(Mensaje({{"A", 200}}),
              QStringLiteral("Valor de Ingresos menos Egresos menor o igual a cero"));
}

// A contract's sum kept as its rows arrive: a row of any type is a row of the contract (only
// none at all is "not paid"), and only the first letter of the type counts.
TEST(NetoContrato, SumaAlLlegarLasFilas)
{
    struct TCaso
    {
        const char* nombre;
        std::vector<std::pair<const char*, long double>> filas;
        long double neto;
        const char* error;
    } casos[] = {
        {"ingresos menos egresos", {{"ING", 1000}, {"EGR", 250.5L}}, 749.5L, nullptr},
        {"tipo vacio no suma", {{"", 70}, {"I", 30}}, 30, nullptr},
        {"minusculas no suman", {{"i", 70}, {"I", 30}}, 30, nullptr},
        {"solo un tipo vacio", {{"", 70}}, 0, "Valor de Ingresos menos Egresos menor o igual a cero"},
        {"sin filas", {}, 0, "Empleado no liquidado en esta fecha de acumulado"},
    };
    for (const auto& c : casos) {
        TNetoContrato neto;
        for (const auto& [tipo, suma] : c.filas)
            neto.Sumar(*tipo ? QChar(QLatin1Char(*tipo)) : QChar(), suma);
        if (!c.error) {
            EXPECT_EQ(NetoDe(neto), c.neto) << c.nombre;
            continue;
        }
        try {
            NetoDe(neto);
            ADD_FAILURE() << c.nombre;
        } catch (const vx::EVxError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error)) << c.nombre;
        }
    }
}

// The contracts kept in the statement's order give every contract the sum a table keyed by
// contract gives, with the rows added in the same order: also for a contract whose rows come
// apart, an employee that comes back, or an employee with very many contracts; and they are
// found in any order, or not at all.
TEST(NetosContratos, LasMismasSumasQueUnaTablaPorContrato)
{
    struct TFila
    {
        qint64 empleado;
        QString contrato;
        char tipo;
        long double suma;
    };
    std::vector<TFila> muchos;
    for (int i = 0; i < 70; ++i)
        muchos.push_back({7, QStringLiteral("c%1").arg(i), 'I', 1.0L + i});
    muchos.push_back({7, QStringLiteral("c3"), 'E', 0.5L});
    muchos.push_back({8, QStringLiteral("c3"), 'I', 2});
    struct TCaso
    {
        const char* nombre;
        std::vector<TFila> filas;
        bool hasheado;
    } casos[] = {
        {"en orden",
         {{1, "A", 'I', 10}, {1, "A", 'E', 2}, {1, "B", 'I', 3}, {2, "A", 'I', 4}, {5, "C", 'A', 9}, {5, "D", 'I', 1}},
         false},
        {"un contrato separado",
         {{1, "A", 'I', 1e20L}, {1, "B", 'I', 5}, {1, "A", 'I', 1}, {1, "A", 'E', 1e20L}, {3, "A", 'I', 1}},
         false},
        {"un empleado que vuelve",
         {{2, "A", 'I', 1e20L}, {1, "A", 'I', 7}, {2, "A", 'I', 1}, {2, "B", 'I', 1}, {2, "A", 'E', 1e20L}},
         true},
        {"muchos contratos", muchos, true},
    };
    using TClave = std::pair<qint64, QString>;
    for (const TCaso& c : casos) {
        QHash<TClave, TNetoContrato> esperado;
        QList<TClave> orden;
        TNetosContratos netos;
        TNetoContrato* actual = nullptr;
        TClave ultima;
        for (const TFila& f : c.filas) {
            const TClave clave{f.empleado, f.contrato};
            if (!esperado.contains(clave))
                orden.append(clave);
            esperado[clave].Sumar(QLatin1Char(f.tipo), f.suma);
            if (!actual || clave != ultima)
                actual = &netos.Fila(f.empleado, f.contrato);
            ultima = clave;
            actual->Sumar(QLatin1Char(f.tipo), f.suma);
        }
        EXPECT_EQ(netos.Hasheado(), c.hasheado) << c.nombre;
        EXPECT_EQ(netos.Contratos(), esperado.size()) << c.nombre;
        QList<TClave> buscadas = orden;
        for (auto it = orden.crbegin(); it != orden.crend(); ++it)
            buscadas.append(*it);
        buscadas += orden;
        const QList<TClave> ausentes{{0, "A"}, {1, "Z"}, {3, "B"}, {4, "A"}, {99, "A"}, {1, ""}};
        for (const TClave& k : ausentes) {
            buscadas.prepend(k);
            buscadas.append(k);
            buscadas.insert(buscadas.size() / 2, k);
        }
        for (const TClave& k : buscadas) {
            const TNetoContrato* n = netos.Buscar(k.first, k.second);
            const auto e = esperado.constFind(k);
            ASSERT_EQ(n != nullptr, e != esperado.constEnd()) << c.nombre << " " << k.first << " " << qPrintable(k.second);
            if (!n)
                continue;
            EXPECT_EQ(n->Filas, e->Filas) << c.nombre << " " << k.first << " " << qPrintable(k.second);
            EXPECT_EQ(n->Neto, e->Neto) << c.nombre << " " << k.first << " " << qPrintable(k.second);
        }
        netos.Limpiar();
        EXPECT_EQ(netos.Buscar(c.filas.front().empleado, c.filas.front().contrato), nullptr) << c.nombre;
    }
}

TEST(SumarControlCuenta, UltimosDiezDigitosYReinicio)
{
    struct TCaso
    {
        const char* nombre;
        long double antes;
        const char* cuenta;
        long double despues;
    } casos[] = {
        {"cuenta corta", 0, "123", 123},
        {"suma a lo anterior", 100, "23", 123},
        {"solo los diez ultimos digitos", 0, "1910245687023", 245687023},
        {"ceros a la izquierda", 5, "0000000007", 12},
        {"letras reinician en cero", 500, "CTA-4521-AX", 0},
        {"vacia reinicia en cero", 500, "", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SumarControlCuenta(c.antes, QString::fromLatin1(c.cuenta)), c.despues) << c.nombre;
}

// The plain reading gives StrToFloat's value to the last bit, and leaves every other text to it.
TEST(LeerDecimalSimple, ElMismoValorQueStrToFloatOLoDejaAEl)
{
    vx::TFormatSettings fs;
    for (const QChar separador : {QChar(u'.'), QChar(u',')}) {
        fs.DecimalSeparator = separador;
        QStringList textos;
        for (const char* t : {"0", "-0.00", "5.", ".5", "-.5", "00012", "9999999999999999999",
                              "1234567890.123456789", "0.1", "-2.675", "1.005"})
            textos << QString::fromLatin1(t).replace(u'.', separador);
        for (int decimales = 0; decimales <= 6; ++decimales)
            for (vx::extended v = 0.0037L; v < 2.5e12L; v = v * 1.37L + 0.0137L)
                textos << vx::FormatFixed(v, decimales, QString(separador))
                       << vx::FormatFixed(-v, decimales, QString(separador));
        for (const QString& t : textos) {
            vx::extended rapido = 0;
            ASSERT_TRUE(LeerDecimalSimple(t, separador, rapido)) << t.toStdString();
            const vx::extended general = vx::StrToFloat(t, fs);
            EXPECT_EQ(std::memcmp(&rapido, &general, 10), 0) << t.toStdString();
        }
    }
    for (const char* otro : {"", "-", ".", " 12", "12 ", "1e5", "+1", "1.2.3", "12345678901234567890", "1,5", "--1", "0x1"}) {
        vx::extended v = 0;
        EXPECT_FALSE(LeerDecimalSimple(QString::fromLatin1(otro), u'.', v)) << otro;
    }
}

TEST(LineasDeDetalle, UnaLineaPorCadaGrupoDeRegistrosAunqueQuedeIncompleta)
{
    struct TCaso
    {
        const char* nombre;
        int empleados, porLinea, lineas;
    } casos[] = {
        {"uno por linea", 27, 1, 27},
        {"dos por linea con mitad", 3, 2, 2},
        {"dos por linea con mitad mayor", 5, 2, 3},
        {"tres por linea con un registro de sobra", 7, 3, 3},
        {"cinco por linea exactas", 10, 5, 2},
        {"sin empleados", 0, 2, 0},
        {"menos de uno por linea no cuenta", 4, 0, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LineasDeDetalle(c.empleados, c.porLinea), c.lineas) << c.nombre;
}

TEST(ListaTiposNomina, LetrasEntreComillasEnOrdenFijo)
{
    TTiposNomina t;
    EXPECT_EQ(ListaTiposNomina(t), QString());
    t.nom_vaca = QStringLiteral("S");
    t.nom_norm = QStringLiteral("S");
    EXPECT_EQ(ListaTiposNomina(t), QStringLiteral("'N', 'V'"));
    t.nom_defi = QStringLiteral("S");
    t.nom_prix = QStringLiteral("S");
    t.nom_vaca = QStringLiteral("N");
    EXPECT_EQ(ListaTiposNomina(t), QStringLiteral("'N', 'X', 'D'"));
}

TEST(FuenteDatosDe, PrenominaAcumuladosYError)
{
    EXPECT_EQ(FuenteDatosDe(QStringLiteral("P")).Tabla, QStringLiteral("NM_PRENO"));
    EXPECT_EQ(FuenteDatosDe(QStringLiteral("P")).Descripcion, QStringLiteral("Prenómina"));
    EXPECT_EQ(FuenteDatosDe(QStringLiteral("A")).Tabla, QStringLiteral("NM_ACUMU"));
    EXPECT_EQ(FuenteDatosDe(QStringLiteral("A")).Descripcion, QStringLiteral("Acumulados"));
    EXPECT_THROW(FuenteDatosDe(QStringLiteral("X")), vx::EVxError);
    try {
        FuenteDatosDe(QString());
        ADD_FAILURE() << "una fuente vacía debe fallar";
    } catch (const vx::EVxError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fuente de Datos no válida"));
    }
}

} // namespace
