// vexora-batch's reports and register after a bank run: each file written and named, the
// workbook read back against the listing, the register replacing its rows on a second run,
// and the options that cannot apply refused before anything runs.
#include "apps/support/EjecutarBatch.h"
#include "support/LectorLibro.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

const QStringList kPeriodo = {"--from", "2026-11-01", "--to", "2026-11-30", "--pay-date", "2026-11-28", "--payroll", "N"};

class ReportesBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        const TSalidaBatch r = EjecutarBatch({"init-db", "--demo", "--root", raiz.path(), "--quiet"});
        ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    }
    TSalidaBatch Correr(const QString& empresa, const QStringList& extra)
    {
        return EjecutarBatch(QStringList{"run", "--root", raiz.path(), "--quiet", "--company", empresa, "--kind", "BANCOS",
                                         "--items", "all"}
                             + kPeriodo + extra);
    }
    QString Ruta(const char* nombre) const { return raiz.path() + QLatin1Char('/') + QLatin1String(nombre); }
    QStringList Listado() const
    {
        const QString texto = QString::fromLatin1(BytesDe(raiz.path() + QStringLiteral("/Ruda/nm/wrk/VNmPemag.Lst")));
        return texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // (company, state, rows) of the payment register.
    QList<QStringList> Registro()
    {
        QList<QStringList> filas;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("registro"));
            db.setDatabaseName(raiz.path() + QStringLiteral("/Datos/vexora.db"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT COD_EMPR, COD_EMPL, NRO_CONT, EST_CHEQ, VAL_PAGA FROM NM_CHEGI"
                                              " ORDER BY COD_EMPR, COD_EMPL")));
            while (q.next())
                filas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(), q.value(4).toString()};
        }
        QSqlDatabase::removeDatabase(QStringLiteral("registro"));
        return filas;
    }
    QTemporaryDir raiz;
};

TEST_F(ReportesBatch, CadaReporteSeEscribeYSeNombraYElRegistroSeReemplaza)
{
    const QStringList reportes = {"--listing", "detallado", "--pdf", Ruta("listado.pdf"), "--xlsx", Ruta("listado.xlsx"),
                                  "--errors", Ruta("errores.pdf"), "--not-included", Ruta("noincluidos.pdf"), "--register"};
    const TSalidaBatch r = Correr("2", reportes);
    ASSERT_EQ(r.codigo, 0) << r.salida.toStdString() << r.errores.toStdString();
    for (const char* archivo : {"listado.pdf", "errores.pdf", "noincluidos.pdf"}) {
        EXPECT_TRUE(BytesDe(Ruta(archivo)).startsWith("%PDF-")) << archivo;
        EXPECT_TRUE(r.salida.contains(Ruta(archivo))) << archivo;
    }
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Libro del listado: ") + Ruta("listado.xlsx")));
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Registro Generado.")));

    // The workbook holds the listing's rows and their total.
    const QStringList listado = Listado();
    ASSERT_EQ(listado.size(), 3);
    const vx::test::THojaLibro hoja = vx::test::LeerLibro(Ruta("listado.xlsx"));
    int fila = 0;
    while (fila < hoja.Filas() && hoja.Fila(fila).value(0).toString() != QLatin1String("# Reg."))
        ++fila;
    ASSERT_LT(fila, hoja.Filas());
    // Its totals: one per currency, each of its own rows only.
    QStringList monedas;
    QHash<QString, double> sumas;
    for (int i = 0; i < listado.size(); ++i) {
        const QStringList v = listado.at(i).split(QLatin1Char(';'));
        const QList<QVariant> celdas = hoja.Fila(fila + 1 + i);
        EXPECT_EQ(celdas.value(3).toString(), v.at(4) + QLatin1Char(' ') + v.at(3));
        EXPECT_DOUBLE_EQ(celdas.value(6).toDouble(), v.at(6).toDouble());
        const QString moneda = celdas.value(7).toString();
        if (!monedas.contains(moneda))
            monedas << moneda;
        sumas[moneda] += v.at(6).toDouble();
    }
    EXPECT_EQ(monedas.size(), 2) << "company 2 pays soles and dollars";
    for (int i = 0; i < monedas.size(); ++i) {
        const QList<QVariant> total = hoja.Fila(fila + 1 + int(listado.size()) + i);
        EXPECT_TRUE(total.contains(QVariant(QStringLiteral("TOTAL NETO"))));
        EXPECT_EQ(total.value(7).toString(), monedas.at(i));
        EXPECT_DOUBLE_EQ(total.value(6).toDouble(), sumas.value(monedas.at(i)));
    }

    // One register row per paid employee; a second run replaces them.
    const QList<QStringList> primera = Registro();
    ASSERT_EQ(primera.size(), 3);
    for (const QStringList& f : primera)
        EXPECT_EQ(f.at(3), QStringLiteral("N"));
    const TSalidaBatch otra = Correr("2", {"--register"});
    ASSERT_EQ(otra.codigo, 0) << otra.errores.toStdString();
    EXPECT_EQ(Registro(), primera);
}

TEST_F(ReportesBatch, ElRegistroDeLaEmpresaUnoGrabaLaCuentaConLetrasYNoRepiteLoYaProcesado)
{
    // Company 1 pays an account that is not a number ("CTA-4521-AX"): every payment is
    // recorded, that one without a cheque number.
    const TSalidaBatch r = Correr("1", {"--register"});
    EXPECT_EQ(r.codigo, 1) << "the demo's faulty employees are left out" << r.errores.toStdString();
    QMultiHash<QString, QString> cuentas; // employee → account, of the lines that have one
    for (const QString& linea : Listado()) {
        const QStringList v = linea.split(QLatin1Char(';'));
        if (!v.at(2).isEmpty())
            cuentas.insert(v.at(1), v.at(2));
    }
    ASSERT_TRUE(std::find(cuentas.cbegin(), cuentas.cend(), QStringLiteral("CTA-4521-AX")) != cuentas.cend());
    int sinNumero = 0;
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Registro Generado.")));
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Se grabaron %1 filas").arg(cuentas.size()))) << r.salida.toStdString();

    QList<QStringList> filas;
    const auto leer = [this, &filas] {
        filas.clear();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cheques"));
        db.setDatabaseName(raiz.path() + QStringLiteral("/Datos/vexora.db"));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COD_EMPL, NUM_CHEQ, EST_CHEQ FROM NM_CHEGI WHERE COD_EMPR = 1")));
        while (q.next())
            filas << QStringList{QString::number(q.value(0).toLongLong()),
                                 q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString(), q.value(2).toString()};
        db.close();
    };
    leer();
    QSqlDatabase::removeDatabase(QStringLiteral("cheques"));
    ASSERT_EQ(filas.size(), cuentas.size());
    for (const QStringList& f : std::as_const(filas)) {
        SCOPED_TRACE(f.join('|').toStdString());
        QStringList esperados; // the cheque numbers this employee's accounts give
        for (const QString& cuenta : cuentas.values(f.at(0))) {
            bool esNumero = false;
            const int numero = cuenta.left(7).toInt(&esNumero);
            esperados << (esNumero ? QString::number(numero) : QStringLiteral("-"));
        }
        EXPECT_TRUE(esperados.contains(f.at(1))) << esperados.join(',').toStdString();
        sinNumero += f.at(1) == QLatin1String("-") ? 1 : 0;
    }
    EXPECT_GE(sinNumero, 1);

    // Once the payments are processed (state "I"), a second register adds nothing.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("estado"));
        db.setDatabaseName(raiz.path() + QStringLiteral("/Datos/vexora.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE NM_CHEGI SET EST_CHEQ = 'I'")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estado"));
    const TSalidaBatch otra = Correr("1", {"--register"});
    EXPECT_EQ(otra.codigo, 1) << otra.errores.toStdString();
    EXPECT_TRUE(otra.salida.contains(QStringLiteral("Se grabaron 0 filas"))) << otra.salida.toStdString();
    leer();
    QSqlDatabase::removeDatabase(QStringLiteral("cheques"));
    EXPECT_EQ(filas.size(), cuentas.size());
    for (const QStringList& f : std::as_const(filas))
        EXPECT_EQ(f.at(2), QStringLiteral("I"));
}

TEST_F(ReportesBatch, LasOpcionesQueNoCabenSeRechazanAntesDeCorrer)
{
    struct Caso
    {
        QStringList opciones;
        const char* mensaje;
    };
    const Caso casos[] = {
        {{"--listing", "detallado"}, "--listing y --pdf van juntos"},
        {{"--listing", "resumido", "--pdf", "x.pdf"}, "--listing espera detallado o general"},
        {{"--cheques", "--xlsx", "x.xlsx"}, "--cheques solo vale con --listing"},
        {{"--any-state"}, "solo valen con --not-included"},
    };
    for (const Caso& c : casos) {
        const TSalidaBatch r = Correr("1", c.opciones);
        EXPECT_EQ(r.codigo, 2) << c.mensaje;
        EXPECT_TRUE(r.errores.contains(QString::fromUtf8(c.mensaje))) << r.errores.toStdString();
    }
    const TSalidaBatch cts = EjecutarBatch(QStringList{"run", "--root", raiz.path(), "--quiet", "--kind", "CTS", "--items",
                                                       "all", "--register"}
                                           + kPeriodo);
    EXPECT_EQ(cts.codigo, 2);
    EXPECT_TRUE(cts.errores.contains(QStringLiteral("solo valen después de una generación de BANCOS")));
    EXPECT_FALSE(QFile::exists(raiz.path() + QStringLiteral("/Ruda/nm/wrk/VNmPemag.Lst")));
}

// Every file under a folder with its bytes; the run lock's text changes with every holder.
QMap<QString, QByteArray> Arbol(const QString& carpeta)
{
    QMap<QString, QByteArray> arbol;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        if (!ruta.endsWith(QLatin1String("/.vexora-run.lock")))
            arbol.insert(ruta, BytesDe(ruta));
    }
    return arbol;
}

// A report path that would overwrite the database, a file of its folder, the run's files or
// another report is refused before the run writes anything: exit 2, every file as it was.
TEST_F(ReportesBatch, UnaRutaDeReporteQueNoPuedeSerNoDejaEscribirNada)
{
    const TSalidaBatch primera = Correr("2", {});
    ASSERT_EQ(primera.codigo, 0) << primera.errores.toStdString();
    const QRegularExpression archivo(QStringLiteral("Archivo: (.+) \\(\\d+ líneas\\)"));
    const QString banco = archivo.match(primera.salida).captured(1);
    ASSERT_TRUE(QFile::exists(banco)) << primera.salida.toStdString();
    {
        QFile f(banco); // a mark of its own: a run that writes it again would show
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior\r\n");
    }
    ASSERT_TRUE(QFile::link(raiz.path(), Ruta("rl")));
    const QString trabajo = Ruta("Ruda/nm/wrk");
    struct Caso
    {
        const char* nombre;
        QStringList opciones;
        const char* motivo;
    };
    const Caso casos[] = {
        {"el listado sobre la base de datos", {"--listing", "detallado", "--pdf", Ruta("Datos/vexora.db")},
         "carpeta de la base de datos"},
        {"un reporte junto a la base de datos", {"--errors", Ruta("Datos/errores.pdf")}, "carpeta de la base de datos"},
        {"el libro sobre el archivo del banco", {"--xlsx", banco}, "escriben el mismo archivo"},
        {"dos reportes en un archivo", {"--listing", "general", "--pdf", Ruta("x.pdf"), "--xlsx", Ruta("x.pdf")},
         "escriben el mismo archivo"},
        {"dos reportes en un archivo por una carpeta enlazada",
         {"--errors", Ruta("x.pdf"), "--not-included", Ruta("rl/x.pdf")}, "escriben el mismo archivo"},
        {"el listado de la corrida", {"--errors", trabajo + "/VNmPemag.Lst"}, "archivo de trabajo"},
        {"el bloqueo de la corrida", {"--not-included", trabajo + "/.vexora-run.lock"}, "archivo de trabajo"},
    };
    const QMap<QString, QByteArray> antes = Arbol(raiz.path());
    for (const Caso& c : casos) {
        const TSalidaBatch r = Correr("2", c.opciones);
        EXPECT_EQ(r.codigo, 2) << c.nombre << r.salida.toStdString();
        EXPECT_TRUE(r.errores.contains(QString::fromUtf8(c.motivo))) << c.nombre << ": " << r.errores.toStdString();
        EXPECT_EQ(Arbol(raiz.path()), antes) << c.nombre;
    }
    EXPECT_EQ(BytesDe(banco), QByteArray("anterior\r\n"));
}

// Definitions exported into the database's folder (also through a link to it) are refused
// before any file is written.
TEST_F(ReportesBatch, UnaExportacionJuntoALaBaseDeDatosNoEscribeNada)
{
    ASSERT_TRUE(QFile::link(raiz.path(), Ruta("rl")));
    const QMap<QString, QByteArray> antes = Arbol(raiz.path());
    for (const QString& carpeta : {Ruta("Datos"), Ruta("rl/Datos")}) {
        const TSalidaBatch r = EjecutarBatch({"definitions", "export", "--root", raiz.path(), "--items", "1,3", carpeta});
        EXPECT_EQ(r.codigo, 2) << r.salida.toStdString();
        EXPECT_TRUE(r.errores.contains(QStringLiteral("está en la carpeta de la base de datos"))) << r.errores.toStdString();
        EXPECT_EQ(Arbol(raiz.path()), antes) << carpeta.toStdString();
    }
}

} // namespace
