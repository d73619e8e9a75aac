// Workbooks of the listing: what a reader finds in the file, and that a failed write leaves
// nothing behind.
#include "report/VxLibroExcel.h"

#include "data/SClientDataSet.h"
#include "runtime/VxRuntime.h"
#include "support/LectorLibro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest looks PrintTo up through the namespace of the printed type, so it stays outside the
// anonymous namespace below; with it a failed comparison shows readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_BEGIN_NAMESPACE
static void PrintTo(const QVariant& v, std::ostream* os) { *os << v.toString().toStdString(); }
QT_END_NAMESPACE

namespace {

using vx::rpt::TLibroListado;

// The writer's temporary folders go under a folder of this test, to see that none stays.
class Libro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Temporales()));
        tmpAnterior = qgetenv("TMPDIR");
        // The variable belongs to the whole process and Qt's temporary path follows it on Unix, so
        // it must be set, and its folder made, before EscribirLibro runs.
        qputenv("TMPDIR", Temporales().toLocal8Bit());
    }
    void TearDown() override
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so either
        // case ends here as unset.
        if (tmpAnterior.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpAnterior);
    }
    QString Temporales() const { return dir.filePath(QStringLiteral("tmp")); }
    QStringList Restos() const
    {
        // Hidden entries count too, since a temporary may start with a dot; without NoDotAndDotDot
        // the list would hold "." and ".." and never be empty.
        return QDir(Temporales()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir;
    QByteArray tmpAnterior;
};

// The shared sample: accents, XML special characters, a null currency, and 0.1, which has no exact
// binary form. Tests change their own copy.
TLibroListado Pagos()
{
    TLibroListado libro;
    libro.Titulos = {QStringLiteral("REPORTE DE ABONOS NOVIEMBRE - 2026"), QStringLiteral("PLANILLA NORMAL - PLANTA")};
    libro.Columnas = {QStringLiteral("Nombre"), QStringLiteral("Valor Neto"), QStringLiteral("Moneda")};
    libro.Filas = {
        {QStringLiteral("PEÑA ÑAHUI JOSÉ"), 1131.0, QStringLiteral("SOLES")},
        {QStringLiteral("QUISPE ANA"), 2649.5, QVariant()},
        {QStringLiteral("D'ÁVILA <LUÍS> & CIA"), 0.1, QStringLiteral("DOLAR")},
    };
    // Columns count from 0, so 1 is "Valor Neto", column B of the sheet.
    libro.ColumnasImporte = {1};
    return libro;
}

TEST_F(Libro, TitulosCabeceraFilasYTotalConSuValor)
{
    // The "salida" folder does not exist yet, so the write has to create it.
    const QString ruta = dir.filePath(QStringLiteral("salida/pagos.xlsx"));
    vx::rpt::EscribirLibro(Pagos(), ruta);
    const vx::test::THojaLibro hoja = vx::test::LeerLibro(ruta);

    // 2 titles, 1 blank, 1 header, 3 rows and 1 total make 8.
    ASSERT_EQ(hoja.Filas(), 8);
    EXPECT_EQ(hoja.Fila(0), QList<QVariant>({QStringLiteral("REPORTE DE ABONOS NOVIEMBRE - 2026")}));
    EXPECT_EQ(hoja.Fila(1), QList<QVariant>({QStringLiteral("PLANILLA NORMAL - PLANTA")}));
    EXPECT_TRUE(hoja.Fila(2).isEmpty());
    EXPECT_EQ(hoja.Fila(3), QList<QVariant>({QStringLiteral("Nombre"), QStringLiteral("Valor Neto"), QStringLiteral("Moneda")}));
    EXPECT_EQ(hoja.Fila(4), QList<QVariant>({QStringLiteral("PEÑA ÑAHUI JOSÉ"), 1131.0, QStringLiteral("SOLES")}));
    // The null currency leaves no value in the row: two values come back, not three.
    EXPECT_EQ(hoja.Fila(5), QList<QVariant>({QStringLiteral("QUISPE ANA"), 2649.5}));
    EXPECT_EQ(hoja.Fila(6), QList<QVariant>({QStringLiteral("D'ÁVILA <LUÍS> & CIA"), 0.1, QStringLiteral("DOLAR")}));
    ASSERT_EQ(hoja.Fila(7).size(), 2);
    EXPECT_EQ(hoja.Fila(7).value(0), QVariant(QStringLiteral("TOTAL NETO")));
    const vx::test::TCeldaLibro* total = hoja.Celda(7, 1);
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->Valor.toDouble(), 1131.0 + 2649.5 + 0.1, 1e-9) << "the cached result a reader sees";
    // The reader counts rows from 0 and the formula from 1: data rows 4 to 6 are B5 to B7.
    EXPECT_EQ(total->Formula, QStringLiteral("SUM(B5:B7)"));
    for (int fila = 4; fila <= 7; ++fila)
        EXPECT_EQ(hoja.Celda(fila, 1)->Formato, QStringLiteral("#,##0.00")) << "fila " << fila;
    EXPECT_EQ(hoja.Celda(4, 0)->Formato, QStringLiteral("General"));
    EXPECT_TRUE(Restos().isEmpty()) << Restos().join(' ').toStdString();
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("salida"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("pagos.xlsx")});
}

TEST_F(Libro, SinFilasElTotalEsCeroYSinTitulosLaCabeceraEstaArriba)
{
    TLibroListado libro = Pagos();
    libro.Titulos.clear();
    libro.Filas.clear();
    libro.EtiquetaTotal = QStringLiteral("TOTAL");
    const QString ruta = dir.filePath(QStringLiteral("vacio.xlsx"));
    vx::rpt::EscribirLibro(libro, ruta);
    const vx::test::THojaLibro hoja = vx::test::LeerLibro(ruta);
    // Without titles the blank separator goes too, which leaves the header in row 0 and the total
    // in row 1.
    ASSERT_EQ(hoja.Filas(), 2);
    EXPECT_EQ(hoja.Fila(0).value(0), QVariant(QStringLiteral("Nombre")));
    EXPECT_EQ(hoja.Fila(1), QList<QVariant>({QStringLiteral("TOTAL"), 0.0}));
}

TEST_F(Libro, UnaFallaNoTocaElArchivoAnteriorNiDejaTemporales)
{
    const QString ruta = dir.filePath(QStringLiteral("pagos.xlsx"));
    {
        // The inner block closes the file, so its bytes are written out before EscribirLibro meets
        // the same path.
        QFile anterior(ruta);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    TLibroListado libro = Pagos();
    // The bad row comes last, after three good ones; an Excel cell takes 32,767 characters at
    // most.
    libro.Filas.append({QString(40000, QLatin1Char('x')), 1.0, QString()}); // longer than a cell holds
    try {
        vx::rpt::EscribirLibro(libro, ruta);
        // ADD_FAILURE notes the failure and goes on, so the checks of the file and the temporaries
        // still run; FAIL would return here.
        ADD_FAILURE() << "no error";
    } catch (const vx::EVxError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("No se pudo escribir el libro \"") + ruta + "\": "))
            << e.message().toStdString();
    }
    QFile leido(ruta);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(leido.readAll(), QByteArray("anterior"));
    EXPECT_TRUE(Restos().isEmpty()) << Restos().join(' ').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pagos.xlsx")});
}


// Rows handed over one at a time while the sheet is written give the very workbook the kept
// rows give, the totals split per currency included.
TEST_F(Libro, LasFilasLeidasAlEscribirDanElMismoLibro)
{
    TLibroListado guardadas = Pagos();
    guardadas.Filas << QVariantList{QStringLiteral("SOTO \"LA\" TERESA"), 10.25, QStringLiteral("SOLES")};
    // Splits the total by the currency in column 2: SOLES, blank and DOLAR give three total rows.
    guardadas.ColumnaTotales = 2;
    TLibroListado leidas = guardadas;
    leidas.Filas.clear();
    qsizetype siguiente = 0;
    // The lambda holds references to two locals, which outlive both writes. It fills the row and
    // returns true, or returns false at the end without moving on, so four rows leave siguiente at
    // 4.
    leidas.SiguienteFila = [&guardadas, &siguiente](QVariantList& fila) {
        if (siguiente >= guardadas.Filas.size())
            return false;
        fila = guardadas.Filas.at(siguiente++);
        return true;
    };
    const QString rutaGuardadas = dir.filePath(QStringLiteral("guardadas.xlsx"));
    const QString rutaLeidas = dir.filePath(QStringLiteral("leidas.xlsx"));
    vx::rpt::EscribirLibro(guardadas, rutaGuardadas);
    vx::rpt::EscribirLibro(leidas, rutaLeidas);
    EXPECT_EQ(siguiente, guardadas.Filas.size());

    const vx::test::THojaLibro a = vx::test::LeerLibro(rutaGuardadas);
    const vx::test::THojaLibro b = vx::test::LeerLibro(rutaLeidas);
    ASSERT_EQ(a.Filas(), 4 + 4 + 3) << "titles, blank, header, rows, one total per currency";
    ASSERT_EQ(b.Filas(), a.Filas());
    // Equal key lists are required first, so each lookup below finds a real cell rather than a
    // default one.
    ASSERT_EQ(b.Celdas.keys(), a.Celdas.keys());
    for (auto it = a.Celdas.begin(); it != a.Celdas.end(); ++it) {
        const vx::test::TCeldaLibro& otra = b.Celdas.value(it.key());
        EXPECT_EQ(otra.Valor, it->Valor) << "fila " << it.key().first << " columna " << it.key().second;
        EXPECT_EQ(otra.Formula, it->Formula) << "fila " << it.key().first;
        EXPECT_EQ(otra.Formato, it->Formato) << "fila " << it.key().first;
    }
    // SOLES first (its rows are 5 and 8), then the blank currency, then DOLAR.
    EXPECT_EQ(b.Celda(8, 1)->Formula, QStringLiteral("SUMIF(C5:C8,\"SOLES\",B5:B8)"));
    // Rows 5 and 8 are the SOLES ones: 1131.0 + 10.25 = 1141.25.
    EXPECT_DOUBLE_EQ(b.Celda(8, 1)->Valor.toDouble(), 1131.0 + 10.25);
    EXPECT_EQ(b.Fila(10).value(2), QVariant(QStringLiteral("DOLAR")));
    EXPECT_TRUE(Restos().isEmpty()) << Restos().join(' ').toStdString();
}

} // namespace
