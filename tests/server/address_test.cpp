// Database addresses: what the server accepts, what it refuses before touching a disk or a
// driver (a password in the address, an unknown kind), how an address is shown, opening
// only what exists, and creating a database whole or not at all.

#include "support/VxTestDatabase.h"

#include "runtime/VxPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vx;
using vx::test::Engine;

namespace {

const QString kSecreto = QStringLiteral("Zq7Secreto");

QStringList Contenido(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs from a folder of its own, so that anything a refused address would create shows up.
class EnCarpetaPropia : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(carpeta.path());
    }
    void TearDown() override { QDir::setCurrent(anterior); }

    QTemporaryDir carpeta;
    QString anterior;
};

TEST(DireccionBaseDatos, LasAceptadasDicenQueMotorYQueArchivo)
{
    SetRootFolder(QStringLiteral("/srv/vexora"));
    const struct
    {
        const char* nombre;
        QString direccion;
        DatabaseAddress::Engine motor;
        QString archivo;
    } casos[] = {
        {"SqliteConPrefijo", "sqlite:/tmp/a.db", DatabaseAddress::Engine::SQLite, "/tmp/a.db"},
        {"PrefijoEnMayusculas", "SQLITE:/tmp/a.db", DatabaseAddress::Engine::SQLite, "/tmp/a.db"},
        {"RutaSimpleConDosPuntosDentro", "/tmp/x:y/a.db", DatabaseAddress::Engine::SQLite, "/tmp/x:y/a.db"},
        {"EnMemoria", ":memory:", DatabaseAddress::Engine::SQLite, ":memory:"},
        {"RutaDeLaSuiteSeMapea", "C:\\Vexora\\Datos\\v.db", DatabaseAddress::Engine::SQLite, "/srv/vexora/Datos/v.db"},
        {"SqliteConRutaDeLaSuite", "sqlite:C:\\Vexora\\Datos\\v.db", DatabaseAddress::Engine::SQLite, "/srv/vexora/Datos/v.db"},
        {"PostgresqlConSocket", "postgresql://u@/base?host=/tmp/pg&schema=s1", DatabaseAddress::Engine::PostgreSQL, ""},
        {"PostgresCorto", "POSTGRES://u@servidor:5432/base", DatabaseAddress::Engine::PostgreSQL, ""},
        {"ClaveVaciaNoEsContrasena", "postgresql://u:@servidor/base", DatabaseAddress::Engine::PostgreSQL, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            const DatabaseAddress leida = ParseAddress(c.direccion);
            EXPECT_EQ(leida.engine, c.motor);
            EXPECT_EQ(leida.file, c.archivo);
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    SetRootFolder(QString());
}

TEST(DireccionBaseDatos, LasRechazadasNoMuestranLaContrasena)
{
    const QString conClave = QStringLiteral("no debe llevar la contraseña");
    const QString desconocida = QStringLiteral("no es de un tipo conocido");
    const struct
    {
        const char* nombre;
        QString direccion;
        QString motivo;
    } casos[] = {
        {"EnElUsuario", "postgresql://u:" + kSecreto + "@servidor/base", conClave},
        {"SinCodificarConArrobaYBarra", "postgresql://u:a@b/" + kSecreto + "@servidor/base", conClave},
        {"ComoParametro", "postgresql:///base?password=" + kSecreto, conClave},
        {"ParametroEnOtroCasoYPosicion", "postgresql:///base?host=/tmp&PassWord=" + kSecreto, conClave},
        {"ParametroCodificado", "postgresql:///base?pass%77ord=" + kSecreto, conClave},
        {"ParametroConEspacios", "postgresql:///base?host=/tmp& password = " + kSecreto, conClave},
        {"EnUnaSqlite", "sqlite:/tmp/a.db?password=" + kSecreto, conClave},
        {"EnOtroTipoAntesQueElTipo", "mysql://u:" + kSecreto + "@servidor/base", conClave},
        {"OtroTipoConBarras", "mysql://x", desconocida},
        {"OtroTipoSinBarras", "odbc:nomina", desconocida},
        {"ArchivoComoUri", "file:a.db", desconocida},
        {"PostgresqlSinBarras", "postgresql:base", desconocida},
        {"BarrasEnMedioDeUnaRuta", "/tmp/a://b", desconocida},
        {"SqliteSinArchivo", "sqlite:", "no nombra ningún archivo"},
        {"RetornoDentroDeLaRuta", "C:\\Vexora\\Datos\\vex\rora.db", "lleva un carácter de control (U+000D)"},
        {"NulEnUnaPostgresql", QStringLiteral("postgresql://u@/base") + QChar(0) + "?host=/tmp",
         "lleva un carácter de control (U+0000)"},
        {"TabuladorEnUnaSqlite", "sqlite:/tmp/a\tb.db", "lleva un carácter de control (U+0009)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            ParseAddress(c.direccion);
            ADD_FAILURE() << "aceptada";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(c.motivo)) << e.what();
            EXPECT_FALSE(e.message().contains(kSecreto)) << e.what();
        }
    }
}

TEST(DireccionBaseDatos, LaMascaraTapaSoloLaContrasena)
{
    const struct
    {
        const char* nombre;
        QString direccion;
        QString mostrada;
    } casos[] = {
        {"EnElUsuario", "postgresql://u:" + kSecreto + "@servidor/base", "postgresql://u:****@servidor/base"},
        {"ConArrobaSinCodificar", "postgresql://u:a@" + kSecreto + "@servidor/base", "postgresql://u:****@servidor/base"},
        {"ParametroEntreOtros", "postgresql:///base?host=/tmp&Password=" + kSecreto + "&schema=s1",
         "postgresql:///base?host=/tmp&Password=****&schema=s1"},
        {"SinContrasena", "postgresql://u@/base?host=/tmp", "postgresql://u@/base?host=/tmp"},
        {"Archivo", "/tmp/password/a.db", "/tmp/password/a.db"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(MaskedAddress(c.direccion), c.mostrada);
    }
}

// A short password is not searched for inside other words: only the address itself is masked.
TEST(DireccionBaseDatos, ElMensajeSeEnmascaraPorLaDireccionExacta)
{
    const QString direccion = QStringLiteral("postgresql:///nonexist?password=xe");
    const QString mensaje = QStringLiteral("No se pudo abrir %1: la base /nonexist no existe").arg(direccion);
    EXPECT_EQ(MaskAddressIn(mensaje, direccion),
              QStringLiteral("No se pudo abrir postgresql:///nonexist?password=****: la base /nonexist no existe"));
}

// The session's password reaches the driver through PGPASSWORD; a short one used to be
// masked wherever its letters appeared in the driver's text.
TEST(DireccionBaseDatos, LaContrasenaDeLaSesionNoTapaPartesDeOtrasPalabras)
{
    QTemporaryDir carpeta;
    const QString socket = carpeta.path() + QStringLiteral("/nonexistent");
    const QByteArray antes = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", "xe");
    TAppServer server;
    QString mensaje;
    try {
        server.Open(QStringLiteral("postgresql://u@/base?host=") + socket);
    } catch (const EDatabaseError& e) {
        mensaje = e.message();
    }
    if (antes.isNull())
        qunsetenv("PGPASSWORD");
    else
        qputenv("PGPASSWORD", antes);
    ASSERT_FALSE(mensaje.isEmpty()) << "se abrió una base sin servidor";
    EXPECT_FALSE(mensaje.contains(QStringLiteral("****"))) << mensaje.toStdString();
    EXPECT_GE(mensaje.count(QStringLiteral("nonexistent")), 2) << "la dirección y el texto del driver: " << mensaje.toStdString();
}

TEST_F(EnCarpetaPropia, UnaDireccionRechazadaNoCreaNada)
{
    for (const QString& direccion : {QStringLiteral("mysql://x"), QStringLiteral("odbc:nomina"),
                                     QStringLiteral("postgresql:///base?password=") + kSecreto}) {
        SCOPED_TRACE(direccion.toStdString());
        TAppServer server;
        EXPECT_THROW(server.Open(direccion), EDatabaseError);
        TAppServer creador;
        EXPECT_THROW(creador.CreateDatabase(direccion, false), EDatabaseError);
        EXPECT_EQ(Contenido(carpeta.path()), QStringList());
    }
}

TEST_F(EnCarpetaPropia, SoloExistenteNoCreaElArchivo)
{
    const QString archivo = carpeta.filePath(QStringLiteral("Datos/falta.db"));
    TAppServer server;
    EXPECT_THROW(server.Open(QStringLiteral("sqlite:") + archivo, TAppServer::OpenMode::ExistingOnly), EDatabaseError);
    EXPECT_EQ(Contenido(carpeta.path()), QStringList());
}

// The file is opened through a URI: characters that mean something in one stay part of the name.
TEST_F(EnCarpetaPropia, SoloExistenteAbreUnNombreConCaracteresDeUri)
{
    const QString archivo = carpeta.filePath(QStringLiteral("base ñ?modo=ro#1%20.db"));
    {
        TAppServer server;
        server.Open(QStringLiteral("sqlite:") + archivo);
        server.Execute(QStringLiteral("CREATE TABLE T (X INTEGER)"));
    }
    TAppServer server;
    server.Open(QStringLiteral("sqlite:") + archivo, TAppServer::OpenMode::ExistingOnly);
    EXPECT_EQ(server.Execute(QStringLiteral("INSERT INTO T VALUES (1)")), 1);
    server.Close();
    EXPECT_EQ(Contenido(carpeta.path()), QStringList{QFileInfo(archivo).fileName()});
}

TEST_F(EnCarpetaPropia, CrearDejaSoloLaBaseCompletaYNoSeRepite)
{
    const QString archivo = carpeta.filePath(QStringLiteral("Datos/vexora.db"));
    TAppServer server;
    server.CreateDatabase(QStringLiteral("sqlite:") + archivo, true);
    EXPECT_GT(server.Query(QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE")).rows.value(0).value(0).toInt(), 0);
    server.Close();
    EXPECT_EQ(Contenido(carpeta.filePath(QStringLiteral("Datos"))), QStringList{QStringLiteral("vexora.db")})
        << "ni archivo temporal ni diario";
    const QByteArray primera = Bytes(archivo);

    TAppServer otro;
    try {
        otro.CreateDatabase(QStringLiteral("sqlite:") + archivo, false);
        ADD_FAILURE() << "creó sobre una base existente";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("La base de datos \"%1\" ya existe; no se modificó.").arg(archivo));
    }
    EXPECT_EQ(Bytes(archivo), primera);
    EXPECT_EQ(Contenido(carpeta.filePath(QStringLiteral("Datos"))), QStringList{QStringLiteral("vexora.db")});
}

// Any file under the name counts, also an empty one or a link to nowhere.
TEST_F(EnCarpetaPropia, CrearNoPisaUnArchivoVacioNiUnEnlace)
{
    QFile vacio(carpeta.filePath(QStringLiteral("vacia.db")));
    ASSERT_TRUE(vacio.open(QIODevice::WriteOnly));
    vacio.close();
    ASSERT_TRUE(QFile::link(carpeta.filePath(QStringLiteral("no-existe")), carpeta.filePath(QStringLiteral("enlace.db"))));
    for (const char* nombre : {"vacia.db", "enlace.db"}) {
        SCOPED_TRACE(nombre);
        TAppServer server;
        EXPECT_THROW(server.CreateDatabase(QStringLiteral("sqlite:") + carpeta.filePath(QLatin1String(nombre)), false),
                     EDatabaseError);
    }
    EXPECT_EQ(QFileInfo(carpeta.filePath(QStringLiteral("vacia.db"))).size(), 0);
    EXPECT_EQ(Contenido(carpeta.path()), (QStringList{QStringLiteral("enlace.db"), QStringLiteral("vacia.db")}));
}

// PostgreSQL: a schema of its own per test.
class CrearEnPostgreSQL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vx::test::PostgreSQLAvailable())
            GTEST_SKIP() << "VEXORA_TEST_PG no está definida";
        db = std::make_unique<vx::test::TestDatabase>(Engine::PostgreSQL);
    }
    bool Existe(const QString& tabla)
    {
        return db->Server()
                    .Query(QStringLiteral("SELECT to_regclass(:T) IS NOT NULL"), {{QStringLiteral("T"), QMetaType::QString, tabla}})
                    .rows.value(0)
                    .value(0)
                    .toBool();
    }
    std::unique_ptr<vx::test::TestDatabase> db;
};

TEST_F(CrearEnPostgreSQL, UnaVezSiDosVecesNo)
{
    TAppServer server;
    server.CreateDatabase(db->Address(), true);
    const int empleados = server.Query(QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE")).rows.value(0).value(0).toInt();
    EXPECT_GT(empleados, 0);
    TAppServer otro;
    try {
        otro.CreateDatabase(db->Address(), true);
        ADD_FAILURE() << "creó sobre una base existente";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ya existe; no se modificó."))) << e.what();
    }
    EXPECT_EQ(server.Query(QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE")).rows.value(0).value(0).toInt(), empleados);
}

// A statement that fails near the end of the schema takes every table before it along.
TEST_F(CrearEnPostgreSQL, UnFalloAlFinalNoDejaTablas)
{
    db->Server().Execute(QStringLiteral("CREATE TABLE NM_PROPA_PROV (X INTEGER)")); // the name of a late index
    TAppServer server;
    EXPECT_THROW(server.CreateDatabase(db->Address(), true), EDatabaseError);
    EXPECT_TRUE(Existe(QStringLiteral("nm_propa_prov")));
    EXPECT_FALSE(Existe(QStringLiteral("gn_empre"))) << "quedaron tablas del módulo";
}

} // namespace
