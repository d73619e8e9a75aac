// The host's first start, as a new user meets it: vexora with no option on an empty root
// writes the alias Local of the embedded database, asks how to create the missing database
// (answered here by --primer-inicio), creates it and shows company 1; it asks for no
// password. With VX_IMAGENES_DOCS set to a folder, the pictures of the question and of the
// window are left there (docs/first-start.png, docs/main-window-host.png).
#include "server/VxAppServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

namespace {

struct Resultado
{
    int codigo = -1;
    QString salida;
    QString errores;
};

QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PNG's size from its header (this test links no Qt Gui); an empty size when the bytes
// are not a PNG.
QSize TamanoPng(const QByteArray& png)
{
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return {};
    auto entero = [&png](int desde) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<quint8>(png.at(desde + i));
        return static_cast<int>(v);
    };
    return QSize(entero(16), entero(20));
}

void Copiar(const QByteArray& bytes, const QString& destino)
{
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << destino.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class PrimerInicio : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(raiz.isValid() && imagenes.isValid()); }

    Resultado Vexora(const QStringList& argumentos)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.remove(QStringLiteral("VEXORA_ROOT"));
        entorno.remove(QStringLiteral("VEXORA_PASSWORD")); // an embedded session must not need one
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess proceso;
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(raiz.path());
        proceso.start(QStringLiteral(VX_BIN_DIR "/vexora"), QStringList{"--root", raiz.path()} + argumentos);
        if (!proceso.waitForFinished(240000))
            proceso.kill();
        proceso.waitForFinished();
        Resultado r;
        r.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        r.salida = QString::fromUtf8(proceso.readAllStandardOutput());
        r.errores = QString::fromUtf8(proceso.readAllStandardError());
        return r;
    }
    QString Conexiones() const { return raiz.filePath(QStringLiteral("Version/Conexiones.ini")); }
    QString Base() const { return raiz.filePath(QStringLiteral("Datos/vexora.db")); }
    int Filas(const char* tabla) const
    {
        vx::TAppServer servidor;
        servidor.Open(QStringLiteral("sqlite:") + Base(), vx::TAppServer::OpenMode::ExistingOnly);
        return servidor.Query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla)))
            .rows.value(0).value(0).toInt();
    }

    QTemporaryDir raiz;
    QTemporaryDir imagenes;
};

const QByteArray kAliasLocal = "[Local]\r\nBase=sqlite:C:\\Vexora\\Datos\\vexora.db\r\n";

TEST_F(PrimerInicio, UnaRaizVaciaRecibeElAliasLocalYLaEmpresaDeDemostracion)
{
    const Resultado r = Vexora({"--primer-inicio", "demo", "--comprobar", "--imagenes", imagenes.path()});
    ASSERT_EQ(r.codigo, 0) << r.salida.toStdString() << r.errores.toStdString();
    EXPECT_EQ(Bytes(Conexiones()), kAliasLocal);
    EXPECT_GT(Filas("BI_EMPLE"), 0);
    EXPECT_EQ(Filas("GN_EMPRE"), 3);
    const QStringList lineas = r.salida.split(QLatin1Char('\n'));
    EXPECT_TRUE(lineas.contains(QStringLiteral("Base de datos creada con la empresa de demostración: ") + Base()))
        << r.salida.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("Ventana: Generación de Magnéticos para Perú"))) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("\nEmpresa: 1 - "))) << r.salida.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("Estilo: fusion"))) << r.salida.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("Controles que no caben: ninguno"))) << r.salida.toStdString();

    const QByteArray pregunta = Bytes(imagenes.filePath(QStringLiteral("primer-inicio.png")));
    const QByteArray ventana = Bytes(imagenes.filePath(QStringLiteral("ventana.png")));
    const QSize tamanoPregunta = TamanoPng(pregunta);
    const QSize tamanoVentana = TamanoPng(ventana);
    EXPECT_GT(tamanoPregunta.width(), 200);
    EXPECT_GT(tamanoPregunta.height(), 80);
    EXPECT_GE(tamanoVentana.width(), 900);
    EXPECT_GE(tamanoVentana.height(), 650);
    const QString docs = qEnvironmentVariable("VX_IMAGENES_DOCS");
    if (!docs.isEmpty()) {
        Copiar(pregunta, QDir(docs).filePath(QStringLiteral("first-start.png")));
        Copiar(ventana, QDir(docs).filePath(QStringLiteral("main-window-host.png")));
    }
}

TEST_F(PrimerInicio, UnaBaseVaciaSoloTieneLasTablas)
{
    const Resultado r = Vexora({"--primer-inicio", "vacia", "--comprobar"});
    ASSERT_EQ(r.codigo, 0) << r.salida.toStdString() << r.errores.toStdString();
    EXPECT_EQ(Filas("GN_EMPRE"), 0);
    EXPECT_EQ(Filas("BI_EMPLE"), 0);
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Base de datos creada vacía: ") + Base())) << r.salida.toStdString();
}

TEST_F(PrimerInicio, SiNoSeCreaLaBaseNoQuedaNingunArchivoDeDatos)
{
    const Resultado r = Vexora({"--primer-inicio", "cancelar", "--comprobar"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.errores.contains(QStringLiteral("No se creó la base de datos \"%1\".").arg(Base()))) << r.errores.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Base()));
    EXPECT_EQ(QDir(raiz.filePath(QStringLiteral("Datos"))).entryList(QDir::Files), QStringList());
}

// Offscreen nobody can answer the window: the program says how instead of waiting forever.
TEST_F(PrimerInicio, SinPantallaNiRespuestaDiceComoCrearLaBase)
{
    const Resultado r = Vexora({"--comprobar"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.errores.contains(QStringLiteral("--primer-inicio demo|vacia"))) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(QStringLiteral("vexora-batch init-db"))) << r.errores.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Base()));
}

// A link in Conexiones.ini's place is replaced by the file the alias is written to; what it
// pointed at (a file of the system, say) is never written through it.
TEST_F(PrimerInicio, UnEnlaceEnLugarDeConexionesNoSeSigueAlEscribir)
{
    QTemporaryDir sistema;
    ASSERT_TRUE(sistema.isValid());
    const QString objetivo = sistema.filePath(QStringLiteral("sistema.conf"));
    const QByteArray original = "[Sistema]\nclave=valor\n";
    Copiar(original, objetivo);
    ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("Version")));
    ASSERT_TRUE(QFile::link(objetivo, Conexiones()));
    const Resultado r = Vexora({"--primer-inicio", "vacia", "--comprobar"});
    ASSERT_EQ(r.codigo, 0) << r.salida.toStdString() << r.errores.toStdString();
    EXPECT_EQ(Bytes(objetivo), original);
    EXPECT_FALSE(QFileInfo(Conexiones()).isSymLink());
    EXPECT_TRUE(Bytes(Conexiones()).endsWith(kAliasLocal)) << Bytes(Conexiones()).constData();
}

// The warning the module shows at load (a refused Regional.ini) would wait for a click
// offscreen: it is printed instead, as typed ("€" written in UTF-8), and the check goes on.
TEST_F(PrimerInicio, UnAvisoAlCargarSinPantallaSeEscribeYNoEspera)
{
    ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("Version")));
    Copiar("[Regional]\r\nDecimalSeparator=\xE2\x82\xAC\r\n", raiz.filePath(QStringLiteral("Version/Regional.ini")));
    const Resultado r = Vexora({"--primer-inicio", "vacia", "--comprobar"});
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString() << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(QString::fromUtf8("la clave DecimalSeparator debe ser un carácter visible del teclado, "
                                                     "no un blanco ni un carácter especial (\"€\")")))
        << r.errores.toStdString();
}

// The alias joins what the file already holds, and only once; the second start asks nothing.
TEST_F(PrimerInicio, ElAliasSeAgregaSinTocarLosOtrosYLaSegundaVezNoSePregunta)
{
    ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("Version")));
    const QByteArray otros = "; alias de la oficina\r\n[Planilla]\r\nBase=postgresql://nomina@servidor/planilla\r\n";
    {
        QFile f(Conexiones());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(otros);
    }
    const Resultado primera = Vexora({"--primer-inicio", "demo", "--comprobar"});
    ASSERT_EQ(primera.codigo, 0) << primera.errores.toStdString();
    EXPECT_TRUE(primera.salida.contains(QStringLiteral("Alias Local escrito en ") + Conexiones()));
    const QByteArray escrito = Bytes(Conexiones());
    EXPECT_TRUE(escrito.startsWith(otros)) << escrito.constData();
    EXPECT_TRUE(escrito.endsWith(kAliasLocal)) << escrito.constData();
    EXPECT_FALSE(escrito.toLower().contains("password"));

    // "cancelar" would refuse a creation: the database exists, so nothing is asked.
    const Resultado segunda = Vexora({"--primer-inicio", "cancelar", "--comprobar"});
    ASSERT_EQ(segunda.codigo, 0) << segunda.errores.toStdString();
    EXPECT_FALSE(segunda.salida.contains(QStringLiteral("Alias Local escrito")));
    EXPECT_FALSE(segunda.salida.contains(QStringLiteral("Base de datos creada")));
    EXPECT_TRUE(segunda.salida.contains(QStringLiteral("\nEmpresa: 1 - "))) << segunda.salida.toStdString();
    EXPECT_EQ(Bytes(Conexiones()), escrito);
}

TEST_F(PrimerInicio, UnaRespuestaDesconocidaSeRechazaAntesDeEscribirNada)
{
    const Resultado r = Vexora({"--primer-inicio", "si", "--comprobar"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.errores.contains(QStringLiteral("--primer-inicio admite demo, vacia o cancelar"))) << r.errores.toStdString();
    EXPECT_EQ(QDir(raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(PrimerInicio, LaAyudaExplicaComoResponderSinVentana)
{
    const Resultado r = Vexora({"--help"});
    ASSERT_EQ(r.codigo, 0);
    EXPECT_TRUE(r.salida.contains(QStringLiteral("--primer-inicio <respuesta>"))) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("alias Local"))) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen"))) << r.salida.toStdString();
}

} // namespace
