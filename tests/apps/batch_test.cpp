// vexora-batch as schedulers call it: a process on a fresh SQLite database with the demo
// company under a temporary root; the files it writes are compared on their bytes.
#include "apps/support/EjecutarBatch.h"

#include <gtest/gtest.h>

#include "runtime/VxRunLock.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using Resultado = TSalidaBatch;

Resultado Ejecutar(const QStringList& argumentos)
{
    return EjecutarBatch(argumentos, 240000);
}

QByteArray Bytes(const QString& ruta)
{
    return BytesDe(ruta);
}

// The engine's own golden files: the runner's run of these definitions is the same run.
QByteArray Golden(const char* nombre)
{
    const QByteArray bytes = Bytes(QStringLiteral(VX_TESTS_DIR "/engine/golden/") + QLatin1String(nombre));
    EXPECT_FALSE(bytes.isEmpty()) << "falta el archivo golden " << nombre;
    return bytes;
}

const QStringList kPeriodo = {"--from", "2026-11-01", "--to", "2026-11-30", "--pay-date", "2026-11-28"};

class Batch : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_raiz = new QTemporaryDir;
        ASSERT_TRUE(s_raiz->isValid());
        const Resultado r = Ejecutar({"init-db", "--demo", "--root", s_raiz->path(), "--quiet"});
        ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_raiz;
        s_raiz = nullptr;
    }
    static QString Raiz() { return s_raiz->path(); }
    static QString Trabajo(const char* archivo) { return Raiz() + QStringLiteral("/Ruda/nm/wrk/") + QLatin1String(archivo); }
    static Resultado Correr(const QStringList& extra)
    {
        return Ejecutar(QStringList{"run", "--root", Raiz(), "--quiet", "--kind", "BANCOS"} + kPeriodo + extra);
    }

    static QTemporaryDir* s_raiz;
};
QTemporaryDir* Batch::s_raiz = nullptr;

TEST_F(Batch, UnaCorridaLimpiaEscribeLosArchivosYTerminaEnCero)
{
    const Resultado r = Correr({"--items", "3,4"});
    ASSERT_EQ(r.codigo, 0) << r.salida.toStdString() << r.errores.toStdString();
    EXPECT_EQ(Bytes(Trabajo("PACIFICO.TXT")), Golden("banco_pacifico_doble.txt"));
    EXPECT_EQ(Bytes(Trabajo("COOP_SC.TXT")), Golden("cooperativa_san_cristobal.txt"));
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Archivo: %1 (4 líneas)").arg(Trabajo("PACIFICO.TXT"))))
        << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Empleados no incluidos: 0")));
}

// What a run killed in the middle leaves (the writer's temporaries of its bank file and of
// its scratch file) goes with the next run of the folder; other files stay.
TEST_F(Batch, LaCorridaSiguienteQuitaLosTemporalesDeUnaCorridaMatada)
{
    ASSERT_TRUE(QDir().mkpath(Trabajo("")));
    const QStringList restos = {".PACIFICO.TXT.vxtmp.Ab12Cd", ".VNmPemag.tmp.vxtmp.Zz99Yy"};
    for (const QString& nombre : restos) {
        QFile f(Trabajo("") + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'x'));
    }
    QFile ajeno(Trabajo(".notas.txt"));
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.close();
    const Resultado r = Correr({"--items", "3"});
    ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    for (const QString& nombre : restos)
        EXPECT_FALSE(QFile::exists(Trabajo("") + nombre)) << nombre.toStdString();
    EXPECT_TRUE(QFile::exists(Trabajo(".notas.txt")));
    QFile::remove(Trabajo(".notas.txt"));
}

TEST_F(Batch, LaRutaDeSalidaElegidaReemplazaLaDeLaDefinicion)
{
    const QString destino = Raiz() + QStringLiteral("/elegida/pacifico.txt");
    const Resultado r = Correr({"--items", "3", "--output", "3=" + destino});
    ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_EQ(Bytes(destino), Golden("banco_pacifico_doble.txt"));
}

// Both items go through one Accept, as in the window: the listing holds both files' lines,
// and the first file's errors are still reported after the second file restarted the log.
TEST_F(Batch, EmpleadosConErroresTerminanEnUnoYUnaSolaCorridaListaTodosLosArchivos)
{
    const Resultado r = Correr({"--items", "1,3"});
    EXPECT_EQ(r.codigo, 1) << r.errores.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Empleados no incluidos: 2"))) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("44120358 1: Valor de Ingresos menos Egresos menor o igual a cero")));
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Error: 45236781:  Empleado no liquidado en esta fecha de acumulado")));
    EXPECT_TRUE(QFile::exists(Trabajo("AURORA_PEN.TXT")));
    EXPECT_EQ(Bytes(Trabajo("PACIFICO.TXT")), Golden("banco_pacifico_doble.txt"));
    EXPECT_EQ(Bytes(Trabajo("VNmPemag.Lst")), Golden("listado_aurora_pacifico.lst"));
}

TEST_F(Batch, LosIncluidosSeCuentanYSoloSeListanSiSePide)
{
    const Resultado contados = Correr({"--items", "3"});
    ASSERT_EQ(contados.codigo, 0) << contados.errores.toStdString();
    EXPECT_TRUE(contados.salida.contains(QStringLiteral("  Empleados incluidos: 3\n"))) << contados.salida.toStdString();
    EXPECT_TRUE(contados.salida.endsWith(
        QStringLiteral("Resultado: sin errores (1 de 1 archivos generados, 0 empleados no incluidos).\n")))
        << contados.salida.toStdString();
    EXPECT_FALSE(contados.salida.contains(QStringLiteral("¿Desea")));

    const Resultado listados = Correr({"--items", "3", "--list-included"});
    ASSERT_EQ(listados.codigo, 0);
    const QStringList lineas = listados.salida.split(QLatin1Char('\n'));
    const qsizetype desde = lineas.indexOf(QStringLiteral("  Empleados incluidos: 3"));
    ASSERT_GE(desde, 0) << listados.salida.toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(lineas.value(desde + i).startsWith(QStringLiteral("    "))) << lineas.value(desde + i).toStdString();
}

// A run refused before it starts writes nothing: the database and the work folder stay as
// they were.
TEST_F(Batch, UnaSalidaSobreLaBaseDeDatosNoEscribeNada)
{
    const QString db = Raiz() + QStringLiteral("/Datos/vexora.db");
    const QByteArray antes = Bytes(db);
    ASSERT_FALSE(antes.isEmpty());
    const Resultado r = Correr({"--items", "3", "--output", "3=" + db});
    EXPECT_EQ(r.codigo, 2) << r.salida.toStdString();
    EXPECT_TRUE(r.errores.contains(QStringLiteral("carpeta de la base de datos"))) << r.errores.toStdString();
    EXPECT_EQ(Bytes(db), antes);
}

// Two outputs that are one file once links are followed, the run lock, a control character:
// refused before anything is written.
TEST_F(Batch, UnaSalidaQueNoPuedeSerSeRechazaAntesDeEscribir)
{
    QTemporaryDir r;
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(QFile::link(r.path(), r.path() + QStringLiteral("/rl")));
    const struct
    {
        const char* nombre;
        QStringList salidas;
        const char* motivo;
    } casos[] = {
        {"un archivo por una carpeta enlazada", {"--output", "3=" + r.path() + "/x.txt", "--output", "4=" + r.path() + "/rl/x.txt"},
         "escriben el mismo archivo"},
        {"el bloqueo de la corrida", {"--output", "3=" + Trabajo(".vexora-run.lock")}, "archivo de trabajo"},
        {"un carácter de control", {"--output", "3=" + r.path() + "/PAGO\x01.TXT"}, "carácter de control"},
    };
    for (const auto& c : casos) {
        const Resultado res = Correr(QStringList{"--items", "3,4"} + c.salidas);
        EXPECT_EQ(res.codigo, 2) << c.nombre << res.salida.toStdString();
        EXPECT_TRUE(res.errores.contains(QString::fromUtf8(c.motivo))) << c.nombre << ": " << res.errores.toStdString();
        EXPECT_EQ(QDir(r.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.nombre;
    }
}

TEST_F(Batch, OtraCorridaEnLaMismaRaizDetieneEstaSinEscribir)
{
    const QString carpeta = Raiz() + QStringLiteral("/Ruda/nm/wrk");
    const QString destino = Raiz() + QStringLiteral("/bloqueada/pacifico.txt");
    QDir().mkpath(carpeta);
    {
        vx::TRunLock otra;
        QString titular;
        ASSERT_TRUE(otra.Acquire(carpeta, QStringLiteral("OTRA"), 0, titular));
        const Resultado r = Correr({"--items", "3", "--output", "3=" + destino});
        EXPECT_EQ(r.codigo, 2) << r.salida.toStdString();
        EXPECT_TRUE(r.errores.contains(QStringLiteral("Otra generación está en curso en "))) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(QStringLiteral("usuario OTRA")));
        EXPECT_FALSE(QFile::exists(destino));
    }
    const Resultado r = Correr({"--items", "3", "--output", "3=" + destino});
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_EQ(Bytes(destino), Golden("banco_pacifico_doble.txt"));
}

// A definition that cannot produce its file: the others are written, the run says which one
// is missing and why, and ends in 3.
TEST_F(Batch, UnArchivoPedidoQueNoSeGeneraTerminaEnTres)
{
    QTemporaryDir otraRaiz;
    ASSERT_TRUE(QDir().mkpath(otraRaiz.path() + QStringLiteral("/Datos")));
    ASSERT_TRUE(QFile::copy(Raiz() + QStringLiteral("/Datos/vexora.db"), otraRaiz.path() + QStringLiteral("/Datos/vexora.db")));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tres"));
        db.setDatabaseName(otraRaiz.path() + QStringLiteral("/Datos/vexora.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE NM_CABAN SET REG_LINE = 0 WHERE COD_EMPR = 1 AND COD_MAGN = 4")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tres"));
    const Resultado r = Ejecutar(QStringList{"run", "--root", otraRaiz.path(), "--quiet", "--kind", "BANCOS", "--items", "3,4"} + kPeriodo);
    EXPECT_EQ(r.codigo, 3) << r.salida.toStdString() << r.errores.toStdString();
    const QString trabajo = otraRaiz.path() + QStringLiteral("/Ruda/nm/wrk/");
    EXPECT_EQ(Bytes(trabajo + QStringLiteral("PACIFICO.TXT")), Golden("banco_pacifico_doble.txt"));
    EXPECT_FALSE(QFile::exists(trabajo + QStringLiteral("COOP_SC.TXT")));
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Archivo: %1 (no se generó: La definición de magnético 4").arg(trabajo + QStringLiteral("COOP_SC.TXT"))))
        << r.salida.toStdString();
    EXPECT_FALSE(r.salida.contains(QStringLiteral("Archivo: %1 (").arg(trabajo + QStringLiteral("COOP_SC.TXT")) + QStringLiteral("0 líneas")));
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Resultado: hay archivos que no se generaron (1 de 2 archivos generados")))
        << r.salida.toStdString();
}

TEST_F(Batch, LoQueNoSePuedeCorrerTerminaEnDosConSuMotivo)
{
    const struct
    {
        const char* nombre;
        QStringList argumentos;
        QString motivo;
    } casos[] = {
        {"OpcionDesconocida", {"run", "--kind", "BANCOS", "--desde", "x"}, "Opción desconocida"},
        {"TipoDesconocido", {"run", "--kind", "NOMINA", "--from", "2026-11-01", "--to", "2026-11-30"}, "Tipo de magnético desconocido"},
        {"FechaInexistente", {"run", "--kind", "BANCOS", "--from", "2026-02-30", "--to", "2026-03-31"}, "no es una fecha válida"},
        {"FinalAntesDelInicio", {"run", "--kind", "BANCOS", "--from", "2026-11-30", "--to", "2026-11-01"}, "es anterior a la inicial"},
        {"MagneticoQueNoEstaEnLaLista", QStringList{"run", "--root", Raiz(), "--kind", "BANCOS", "--items", "99"} + kPeriodo, "no está en la lista"},
        {"NominaQueElTipoNoAdmite", QStringList{"run", "--root", Raiz(), "--kind", "BANCOS", "--items", "3", "--payroll", "C"} + kPeriodo, "no se puede elegir"},
        {"SinBaseDeDatos", QStringList{"run", "--root", Raiz() + "/vacia", "--kind", "BANCOS"} + kPeriodo, "No existe la base de datos"},
        {"SinOrden", {"--kind", "BANCOS"}, "Falta la orden: init-db, run, check o definitions"},
        {"OrdenDesconocida", {"corre"}, "Orden desconocida: \"corre\" (init-db, run, check o definitions)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Resultado r = Ejecutar(c.argumentos);
        EXPECT_EQ(r.codigo, 2) << r.salida.toStdString();
        EXPECT_TRUE(r.errores.contains(c.motivo)) << r.errores.toStdString();
    }
}

} // namespace
