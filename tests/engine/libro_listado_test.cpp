// The workbook of a demo run's listing, as the listing action exports it: CargarDTS, the
// listing's rows as a workbook, the file read back.
#include "engine/DMgEngin_Listado.h"
#include "data/SClientDataSet.h"
#include "runtime/VxRuntime.h"
#include "engine/DNmRpema.h"
#include "report/VxLibroExcel.h"
#include "support/LectorLibro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup on QString, so it must stay in the
// global namespace; inside the anonymous one it would be passed over.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class LibroListado : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        vx::SetRootFolder(dir.path());
        QFile golden(QStringLiteral(VX_TESTS_DIR "/engine/golden/listado_aurora_pacifico.lst"));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        vx::WriteFileAtomically(vx::suite::ListingFile(), golden.readAll());
    }
    void TearDown() override { vx::SetRootFolder(QString()); }
    QTemporaryDir dir;
};

TEST_F(LibroListado, ElLibroDelListadoDemoTieneSusFilasYElTotal)
{
    TMgListado listado;
    // With false the rows come from the file alone, so no connection is set up.
    listado.CargarDTS(false, 1, vx::EncodeDate(2026, 11, 1), vx::EncodeDate(2026, 11, 30));
    SClientDataSet& cds = *listado.CdsListado;
    ASSERT_GT(cds.RecordCount(), 5);

    const QStringList titulos = {QStringLiteral("REPORTE DE ABONOS NOVIEMBRE - 2026"),
                                 QStringLiteral("PLANILLA NORMAL - TODOS")};
    const QString ruta = QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\Listado.xlsx");
    vx::rpt::EscribirLibro(LibroDelListado(cds, titulos), ruta);
    const vx::test::THojaLibro hoja = vx::test::LeerLibro(vx::MapPath(ruta));

    const int cabecera = 3; // two titles and a blank row above it
    EXPECT_EQ(hoja.Fila(0).value(0), QVariant(titulos[0]));
    EXPECT_EQ(hoja.Fila(1).value(0), QVariant(titulos[1]));
    EXPECT_EQ(hoja.Fila(cabecera).value(6), QVariant(QStringLiteral("Valor Neto")));
    // One total row per currency: the demo listing pays soles and dollars.
    QStringList monedas;
    QHash<QString, double> sumas;
    int fila = cabecera + 1;
    for (cds.First(); !cds.Eof(); cds.Next(), ++fila) {
        SCOPED_TRACE(fila);
        const auto texto = [&cds](const char* campo) { return cds.FieldByName(QString::fromLatin1(campo))->AsString(); };
        const double neto = double(cds.FieldByName(QStringLiteral("CdsNeto"))->AsFloat());
        // Only the code USD counts as dollars; PEN and an empty currency both fall under SOLES.
        const QString moneda = texto("CdsMoneda") == QLatin1String("USD") ? QStringLiteral("DOLAR") : QStringLiteral("SOLES");
        // Kept in order of first appearance, which is the order the total rows must follow.
        if (!monedas.contains(moneda))
            monedas << moneda;
        sumas[moneda] += neto;
        // The first column is a running number stored as a double: row 4 less header row 3 gives
        // 1.
        QList<QVariant> esperada = {double(fila - cabecera), texto("CdsTipo"), texto("CdsIdentificacion"),
                                    texto("CdsNombre"), texto("CdsSucursal"), texto("CdsCuenta"), neto, moneda};
        EXPECT_EQ(hoja.Fila(fila), esperada);
        EXPECT_EQ(hoja.Celda(fila, 6)->Formato, QStringLiteral("#,##0.00"));
    }
    ASSERT_EQ(monedas.size(), 2);
    ASSERT_EQ(hoja.Filas(), cabecera + 1 + cds.RecordCount() + int(monedas.size()));
    // Rows are counted from 0 here but from 1 in a formula, so fila, now one past the last data
    // row, is already that row's number in the sheet. With 30 rows the data fill indexes 4 to 33,
    // fila ends at 34, and the ranges run from 5 (cabecera + 2) to 34.
    const int ultimaDato = fila;
    for (const QString& moneda : std::as_const(monedas)) {
        SCOPED_TRACE(moneda.toStdString());
        const vx::test::TCeldaLibro* total = hoja.Celda(fila, 6);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(hoja.Fila(fila).value(0), QVariant(QStringLiteral("TOTAL NETO")));
        EXPECT_EQ(hoja.Fila(fila).value(7), QVariant(moneda));
        EXPECT_EQ(total->Formula, QStringLiteral("SUMIF(H%1:H%2,\"%3\",G%1:G%2)").arg(cabecera + 2).arg(ultimaDato).arg(moneda));
        EXPECT_NEAR(total->Valor.toDouble(), sumas.value(moneda), 1e-6);
        ++fila;
    }
    // The pattern ends in a wildcard and hidden files are listed too, so a temporary left beside
    // the workbook by the writer would fail the test.
    EXPECT_EQ(QDir(QFileInfo(vx::MapPath(ruta)).absolutePath()).entryList(QStringList{QStringLiteral("*.xlsx*")},
                                                                          QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Listado.xlsx")});
}

} // namespace
