// The database a program is pointed at, as processes see it: vexora-batch's init-db and run
// and the host vexora refuse what they must without leaving files behind, never print a
// password, and a creation that is killed half-way leaves no database.
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

const QString kSecreto = QStringLiteral("Zq7Secreto");
const QStringList kCorrida = {"run", "--kind", "BANCOS", "--from", "2026-11-01", "--to", "2026-11-30", "--quiet"};

struct Resultado
{
    int codigo = -1;
    QString salida;
    QString errores;
};

QProcessEnvironment Entorno()
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("VEXORA_ROOT"));
    entorno.remove(QStringLiteral("VEXORA_DB"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return entorno;
}

Resultado Esperar(QProcess& proceso)
{
    if (!proceso.waitForFinished(240000))
        proceso.kill();
    proceso.waitForFinished();
    Resultado r;
    r.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    r.salida = QString::fromUtf8(proceso.readAllStandardOutput());
    r.errores = QString::fromUtf8(proceso.readAllStandardError());
    return r;
}

// A program of the build, run from the given folder (where a relative name would land).
Resultado Ejecutar(const char* programa, const QStringList& argumentos, const QString& carpeta,
                   const QProcessEnvironment& entorno = Entorno())
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setWorkingDirectory(carpeta);
    proceso.start(QStringLiteral(VX_BIN_DIR "/") + QLatin1String(programa), argumentos);
    return Esperar(proceso);
}

Resultado Batch(const QStringList& argumentos, const QString& carpeta)
{
    return Ejecutar("vexora-batch", argumentos, carpeta);
}

QStringList Contenido(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int Empleados(const QString& direccion)
{
    vx::TAppServer servidor;
    servidor.Open(direccion, vx::TAppServer::OpenMode::ExistingOnly);
    return servidor.Query(QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE")).rows.value(0).value(0).toInt();
}

class BatchBaseDatos : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(raiz.isValid()); }
    QString Raiz() const { return raiz.path(); }
    QString Archivo() const { return raiz.filePath(QStringLiteral("Datos/vexora.db")); }
    QTemporaryDir raiz;
};

// Every place a password can sit in an address; refused before any connection, never echoed.
TEST_F(BatchBaseDatos, UnaContrasenaEnLaDireccionSeRechazaSinMostrarla)
{
    const QStringList direcciones = {
        "postgresql:///base?password=" + kSecreto,
        "postgresql:///base?host=/tmp&PASSWORD=" + kSecreto,
        "postgresql://usuario:" + kSecreto + "@servidor/base",
        "mysql://usuario:" + kSecreto + "@servidor/base",
    };
    for (const QString& direccion : direcciones) {
        for (const QString& orden : {QStringLiteral("run"), QStringLiteral("init-db")}) {
            SCOPED_TRACE((orden + " " + direccion).toStdString());
            const QStringList argumentos = orden == QLatin1String("run") ? kCorrida : QStringList{orden};
            const Resultado r = Batch(QStringList{"--db", direccion, "--root", Raiz()} + argumentos, Raiz());
            EXPECT_EQ(r.codigo, 2);
            EXPECT_TRUE(r.errores.contains(QStringLiteral("no debe llevar la contraseña"))) << r.errores.toStdString();
            EXPECT_FALSE(r.errores.contains(kSecreto)) << r.errores.toStdString();
            EXPECT_FALSE(r.salida.contains(kSecreto)) << r.salida.toStdString();
        }
    }
    EXPECT_EQ(Contenido(Raiz()), QStringList());
}

TEST_F(BatchBaseDatos, UnaDireccionDeOtroTipoSeRechazaSinCrearArchivos)
{
    for (const QString& direccion : {QStringLiteral("mysql://x"), QStringLiteral("odbc:nomina"), QStringLiteral("file:a.db")}) {
        for (const QString& orden : {QStringLiteral("run"), QStringLiteral("init-db")}) {
            SCOPED_TRACE((orden + " " + direccion).toStdString());
            const QStringList argumentos = orden == QLatin1String("run") ? kCorrida : QStringList{orden, "--demo"};
            const Resultado r = Batch(QStringList{"--db", direccion, "--root", Raiz()} + argumentos, Raiz());
            EXPECT_EQ(r.codigo, 2);
            EXPECT_TRUE(r.errores.contains(QStringLiteral("no es de un tipo conocido"))) << r.errores.toStdString();
            EXPECT_EQ(Contenido(Raiz()), QStringList());
        }
    }
}

TEST_F(BatchBaseDatos, UnaCorridaSinBaseDeDatosNoLaCrea)
{
    const QString suelta = raiz.filePath(QStringLiteral("suelta.db"));
    for (const QStringList& base : {QStringList{}, QStringList{"--db", suelta}, QStringList{"--db", "sqlite:" + suelta}}) {
        SCOPED_TRACE(base.join(' ').toStdString());
        const Resultado r = Batch(QStringList{"--root", Raiz()} + base + kCorrida, Raiz());
        EXPECT_EQ(r.codigo, 2);
        EXPECT_TRUE(r.errores.contains(QStringLiteral("No existe la base de datos")));
        EXPECT_TRUE(r.errores.contains(QStringLiteral("créela con: vexora-batch init-db [--demo]"))) << r.errores.toStdString();
        EXPECT_EQ(Contenido(Raiz()), QStringList());
    }
}

TEST_F(BatchBaseDatos, CrearDosVecesSeRechazaYNoTocaLaPrimera)
{
    ASSERT_EQ(Batch({"init-db", "--demo", "--root", Raiz(), "--quiet"}, Raiz()).codigo, 0);
    const QByteArray primera = Bytes(Archivo());
    ASSERT_FALSE(primera.isEmpty());
    for (const QStringList& demo : {QStringList{}, QStringList{"--demo"}}) {
        const Resultado r = Batch(QStringList{"init-db", "--root", Raiz()} + demo, Raiz());
        EXPECT_EQ(r.codigo, 2);
        EXPECT_TRUE(r.errores.contains(QStringLiteral("La base de datos \"%1\" ya existe; no se modificó.").arg(Archivo())))
            << r.errores.toStdString();
    }
    EXPECT_EQ(Bytes(Archivo()), primera);
    EXPECT_EQ(Contenido(QFileInfo(Archivo()).path()), QStringList{QStringLiteral("vexora.db")});
}

// Killed once the new file is being written (its write-ahead log exists): nothing under the
// database's name, and the next creation starts afresh.
TEST_F(BatchBaseDatos, UnaCreacionInterrumpidaNoDejaBaseDeDatos)
{
    QProcess proceso;
    proceso.setProcessEnvironment(Entorno());
    proceso.setWorkingDirectory(Raiz());
    proceso.start(QStringLiteral(VX_BIN_DIR "/vexora-batch"), {"init-db", "--demo", "--root", Raiz(), "--quiet"});
    ASSERT_TRUE(proceso.waitForStarted());
    const QDir datos(QFileInfo(Archivo()).path());
    bool enCurso = false;
    while (!enCurso && proceso.state() == QProcess::Running)
        enCurso = !datos.entryList({QStringLiteral(".vexora.db.*-wal")}, QDir::Files | QDir::Hidden).isEmpty();
    ASSERT_TRUE(enCurso) << "init-db terminó antes de verse su archivo temporal";
    ::kill(proceso.processId(), SIGKILL);
    proceso.waitForFinished();
    EXPECT_EQ(proceso.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(QFileInfo::exists(Archivo())) << "quedó una base a medias";

    const QStringList restos = datos.entryList({QStringLiteral(".vexora.db.vxtmp.*")}, QDir::Files | QDir::Hidden);
    ASSERT_FALSE(restos.isEmpty()) << "the killed init left nothing to clean";

    const Resultado r = Batch({"init-db", "--demo", "--root", Raiz(), "--quiet"}, Raiz());
    ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_GT(Empleados(QStringLiteral("sqlite:") + Archivo()), 0);
    EXPECT_EQ(datos.entryList({QStringLiteral(".vexora.db.vxtmp.*")}, QDir::Files | QDir::Hidden), QStringList())
        << "the killed init's temporary and SQLite's files beside it are gone";
}

// An empty file (or one of another kind) where the database should be is not taken for a new
// database: it is refused by its name and stays as it was.
TEST_F(BatchBaseDatos, UnArchivoQueNoEsUnaBaseDeDatosSeRechazaSinTocarlo)
{
    ASSERT_TRUE(QDir(Raiz()).mkpath(QStringLiteral("Datos")));
    for (const QByteArray& contenido : {QByteArray(), QByteArray("no soy una base\n")}) {
        QFile f(Archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        f.close();
        const Resultado r = Batch(QStringList{"--root", Raiz()} + kCorrida, Raiz());
        EXPECT_EQ(r.codigo, 2);
        EXPECT_TRUE(r.errores.contains(QStringLiteral("El archivo \"%1\" no es una base de datos de Vexora").arg(Archivo())))
            << r.errores.toStdString();
        EXPECT_EQ(Bytes(Archivo()), contenido);
        EXPECT_EQ(Contenido(QFileInfo(Archivo()).path()), QStringList{QStringLiteral("vexora.db")});
    }
}

// PostgreSQL: a schema of its own per test.
class BatchPostgreSQL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vx::test::PostgreSQLAvailable())
            GTEST_SKIP() << "VEXORA_TEST_PG no está definida";
        ASSERT_TRUE(carpeta.isValid());
        db = std::make_unique<vx::test::TestDatabase>(vx::test::Engine::PostgreSQL);
    }
    bool HayTablasDelModulo()
    {
        return db->Server().Query(QStringLiteral("SELECT to_regclass('gn_empre') IS NOT NULL")).rows.value(0).value(0).toBool();
    }
    QTemporaryDir carpeta;
    std::unique_ptr<vx::test::TestDatabase> db;
};

TEST_F(BatchPostgreSQL, CrearDosVecesSeRechazaYNoTocaLaPrimera)
{
    ASSERT_EQ(Batch({"init-db", "--demo", "--db", db->Address(), "--quiet"}, carpeta.path()).codigo, 0);
    const int empleados = Empleados(db->Address());
    EXPECT_GT(empleados, 0);
    const Resultado r = Batch({"init-db", "--demo", "--db", db->Address()}, carpeta.path());
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.errores.contains(QStringLiteral("ya existe; no se modificó."))) << r.errores.toStdString();
    EXPECT_EQ(Empleados(db->Address()), empleados);
}

// Killed while the demo rows go in, after every table was made: the transaction takes the
// tables with it.
TEST_F(BatchPostgreSQL, UnaCreacionInterrumpidaNoDejaTablas)
{
    const QString aplicacion = QStringLiteral("vx_init_%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment entorno = Entorno();
    entorno.insert(QStringLiteral("PGAPPNAME"), aplicacion);
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(QStringLiteral(VX_BIN_DIR "/vexora-batch"), {"init-db", "--demo", "--db", db->Address(), "--quiet"});
    ASSERT_TRUE(proceso.waitForStarted());
    bool cargando = false;
    while (!cargando && proceso.state() == QProcess::Running)
        cargando = db->Server()
                       .Query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = :A"
                                             " AND query LIKE 'INSERT%'"),
                              {{QStringLiteral("A"), QMetaType::QString, aplicacion}})
                       .rows.value(0)
                       .value(0)
                       .toInt()
                   > 0;
    ASSERT_TRUE(cargando) << "init-db terminó antes de verse la carga de la demostración";
    ::kill(proceso.processId(), SIGKILL);
    proceso.waitForFinished();
    EXPECT_FALSE(HayTablasDelModulo());

    const Resultado r = Batch({"init-db", "--demo", "--db", db->Address(), "--quiet"}, carpeta.path());
    ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_TRUE(HayTablasDelModulo());
}

// On a server database too, a report path on the run's bank file or on another report is
// refused before the run writes anything.
TEST_F(BatchPostgreSQL, UnaRutaDeReporteSobreOtroArchivoNoEscribeNada)
{
    ASSERT_EQ(Batch({"init-db", "--demo", "--db", db->Address(), "--quiet"}, carpeta.path()).codigo, 0);
    const QStringList corrida = {"run",       "--db",   db->Address(), "--root",     carpeta.path(), "--quiet",
                                 "--company", "2",      "--kind",      "BANCOS",     "--items",      "all",
                                 "--from",    "2026-11-01", "--to",    "2026-11-30", "--pay-date",   "2026-11-28"};
    ASSERT_EQ(Batch(corrida, carpeta.path()).codigo, 0);
    const QStringList hechos = QDir(carpeta.filePath(QStringLiteral("Ruda/nm/wrk"))).entryList({QStringLiteral("*.TXT")});
    ASSERT_EQ(hechos.size(), 1);
    const QString banco = carpeta.filePath(QStringLiteral("Ruda/nm/wrk/")) + hechos.first();
    QFile marca(banco);
    ASSERT_TRUE(marca.open(QIODevice::WriteOnly | QIODevice::Truncate));
    marca.write("anterior\r\n");
    marca.close();
    const QString pdf = carpeta.filePath(QStringLiteral("x.pdf"));
    for (const QStringList& reportes : {QStringList{"--xlsx", banco}, QStringList{"--listing", "general", "--pdf", pdf, "--xlsx", pdf}}) {
        const Resultado r = Batch(corrida + reportes, carpeta.path());
        EXPECT_EQ(r.codigo, 2) << r.salida.toStdString();
        EXPECT_TRUE(r.errores.contains(QStringLiteral("escriben el mismo archivo"))) << r.errores.toStdString();
        EXPECT_EQ(Bytes(banco), QByteArray("anterior\r\n"));
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// The host program: its session comes from an alias in the settings under the root.
class Anfitrion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        QDir(raiz.path()).mkpath(QStringLiteral("Version"));
    }
    Resultado Vexora(const QString& base, const QStringList& extra, const QString& password = QStringLiteral("xe"))
    {
        QFile ini(raiz.filePath(QStringLiteral("Version/Conexiones.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[Prueba]\r\nBase=" + base + "\r\n").toUtf8());
        ini.close();
        QProcessEnvironment entorno = Entorno();
        entorno.insert(QStringLiteral("VEXORA_ROOT"), raiz.path());
        entorno.insert(QStringLiteral("VEXORA_PASSWORD"), password);
        return Ejecutar("vexora", QStringList{"--alias", "Prueba", "--usuario", "PRUEBA"} + extra, raiz.path(), entorno);
    }
    QTemporaryDir raiz;
};

TEST_F(Anfitrion, UnaEmpresaQueNoExisteSeRechazaEnVezDeMostrarLaPrimera)
{
    ASSERT_EQ(Batch({"init-db", "--demo", "--root", raiz.path(), "--quiet"}, raiz.path()).codigo, 0);
    const QString base = QStringLiteral("sqlite:") + raiz.filePath(QStringLiteral("Datos/vexora.db"));
    for (const char* empresa : {"99", "099", "abc"}) {
        SCOPED_TRACE(empresa);
        const Resultado r = Vexora(base, {"--empresa", QLatin1String(empresa)});
        EXPECT_EQ(r.codigo, 2);
        const QString codigo = QLatin1String(empresa) == QLatin1String("abc") ? QStringLiteral("abc") : QStringLiteral("99");
        EXPECT_TRUE(r.errores.contains(QStringLiteral("La empresa %1 no existe.").arg(codigo))) << r.errores.toStdString();
    }
}

TEST_F(Anfitrion, LaDireccionDelAliasNoMuestraLaContrasena)
{
    const struct
    {
        const char* nombre;
        QString base;
        QString password;
        QString motivo;
    } casos[] = {
        {"ComoParametro", "postgresql:///base?password=" + kSecreto, "otra", "no debe llevar la contraseña"},
        {"EnElUsuario", "postgresql://usuario:" + kSecreto + "@/base?host=" + raiz.filePath("falta"), "otra",
         "no debe llevar la contraseña"},
        // A short session password used to be starred inside the words of the driver's text.
        {"ContrasenaCortaDeLaSesion", "postgresql://usuario@/nonexist?host=" + raiz.filePath("nonexistent"), "xe",
         "No se pudo abrir la base de datos postgresql://usuario@/nonexist?host=" + raiz.filePath("nonexistent")},
        {"OtroTipo", "mysql://x", "otra", "no es de un tipo conocido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Resultado r = Vexora(c.base, {}, c.password);
        EXPECT_EQ(r.codigo, 2);
        EXPECT_TRUE(r.errores.contains(c.motivo)) << r.errores.toStdString();
        EXPECT_FALSE(r.errores.contains(kSecreto) || r.salida.contains(kSecreto)) << r.errores.toStdString();
        EXPECT_FALSE(r.errores.contains(QStringLiteral("****"))) << r.errores.toStdString();
        EXPECT_EQ(Contenido(raiz.path()), QStringList{QStringLiteral("Version")});
    }
}

// Offscreen (or checking itself) nobody can answer a dialog: every step that would need one
// ends the program at once, exit 2, saying what to set.
TEST_F(Anfitrion, SinNadieDelanteNingunPasoEsperaUnaVentana)
{
    ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("Datos/carpeta.db")));
    QFile vacia(raiz.filePath(QStringLiteral("Datos/vacia.db")));
    ASSERT_TRUE(vacia.open(QIODevice::WriteOnly));
    vacia.close();
    const QString pg = QStringLiteral("postgresql://nomina@/planilla?host=") + raiz.filePath(QStringLiteral("falta"));
    const struct
    {
        const char* nombre;
        QString base;
        QStringList extra;
        bool conPassword;
        QString motivo;
    } casos[] = {
        {"PostgreSQL sin contraseña", pg, {}, false, "defina la variable VEXORA_PASSWORD"},
        {"PostgreSQL sin contraseña, comprobando", pg, {"--comprobar"}, false, "defina la variable VEXORA_PASSWORD"},
        {"un alias que no está", pg, {"--alias", "Nadie"}, false, "El alias \"Nadie\" no tiene base de datos en"},
        {"otro esquema", "mysql://x", {}, false, "no es de un tipo conocido"},
        {"una contraseña en el alias", "postgresql://nomina:" + kSecreto + "@/planilla", {}, false,
         "no debe llevar la contraseña"},
        {"la base es una carpeta", "sqlite:" + raiz.filePath("Datos/carpeta.db"), {}, true,
         "La base de datos \"" + raiz.filePath("Datos/carpeta.db") + "\" del alias \"Prueba\" es una carpeta"},
        {"un archivo vacío", "sqlite:" + raiz.filePath("Datos/vacia.db"), {}, true,
         "El archivo \"" + raiz.filePath("Datos/vacia.db") + "\" no es una base de datos de Vexora"},
        {"imágenes a una carpeta que no existe", pg, {"--comprobar", "--imagenes", raiz.filePath("no-existe")}, true,
         "La carpeta de --imagenes \"" + raiz.filePath("no-existe") + "\" no existe."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile ini(raiz.filePath(QStringLiteral("Version/Conexiones.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[Prueba]\r\nBase=" + c.base + "\r\n").toUtf8());
        ini.close();
        QProcessEnvironment entorno = Entorno();
        entorno.insert(QStringLiteral("VEXORA_ROOT"), raiz.path());
        if (c.conPassword)
            entorno.insert(QStringLiteral("VEXORA_PASSWORD"), QStringLiteral("otra"));
        else
            entorno.remove(QStringLiteral("VEXORA_PASSWORD"));
        QProcess proceso;
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(raiz.path());
        proceso.start(QStringLiteral(VX_BIN_DIR "/vexora"), QStringList{"--alias", "Prueba", "--usuario", "PRUEBA"} + c.extra);
        const bool termino = proceso.waitForFinished(20000); // a dialog would wait forever
        if (!termino)
            proceso.kill();
        proceso.waitForFinished();
        ASSERT_TRUE(termino) << "still waiting after 20 s";
        EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proceso.exitCode(), 2);
        const QString errores = QString::fromUtf8(proceso.readAllStandardError());
        EXPECT_TRUE(errores.contains(c.motivo)) << errores.toStdString();
        EXPECT_FALSE(errores.contains(kSecreto)) << errores.toStdString();
    }
    EXPECT_EQ(QFileInfo(raiz.filePath(QStringLiteral("Datos/vacia.db"))).size(), 0);
}

} // namespace
