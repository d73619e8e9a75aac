// The module file as the host sees it: opened with the dynamic loader, loaded with a
// session on a fresh SQLite database, its window found by handle, resized, its getters
// read, and unloaded. The session's password must not reach any file or log line.
#include "../../module/DEzOzore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <cstring>
#include <dlfcn.h>

namespace {

// A distinctive text, so that a byte search over files and messages does not hit it by chance. The
// searches look for this constant, so every session must be built with it.
const QString kPassword = QStringLiteral("Cl4ve-Sesion-7Q");

// A static inside the function exists from its first use, and the message handler, a plain
// function with no object to hold state, can reach it. It is shared by all the tests, so SetUp
// empties it.
QStringList& MensajesQt()
{
    static QStringList mensajes;
    return mensajes;
}

// Messages are stored and not passed on to the previous handler, so while a test runs they do not
// show on the console.
void GuardarMensaje(QtMsgType, const QMessageLogContext&, const QString& mensaje)
{
    MensajesQt().append(mensaje);
}

// QApplication keeps references to argc and argv, so these must live as long as it does; that is
// why all three are static. The first call creates the application and later calls return the same
// one.
QApplication& App()
{
    static int argc = 1;
    static char nombre[] = "module_load_test";
    static char* argv[] = {nombre, nullptr};
    // Never destroyed: Qt's own statics go first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Counts widgets by object name over the whole application, hidden ones and children included, so
// a dialog that was created but not shown is found too.
int VentanasLlamadas(const QString& nombre)
{
    int cuenta = 0;
    for (QWidget* w : QApplication::allWidgets())
        cuenta += w->objectName() == nombre ? 1 : 0;
    return cuenta;
}

// Turns the module's zero-terminated UTF-16 into a QString; null becomes an empty text, so "no
// error" can be compared as an empty string.
QString Texto(const VxChar* texto)
{
    return texto ? QString::fromUtf16(texto) : QString();
}

// The module file, opened once for the whole program: Qt keeps type data of a library that
// has shown windows, so the file stays mapped until the process ends (as in the host).
struct Modulo
{
    void* biblioteca = nullptr;
    TVOpLoadDll cargar = nullptr;
    TVOpLoadDll cargarW = nullptr;
    TVOpUnLoadDll descargar = nullptr;
    TGetServerText guid = nullptr;
    TGetServerText nombre = nullptr;
    TGetServerText token = nullptr;
    TGetServerTextW guidW = nullptr;
    TGetServerTextW nombreW = nullptr;
    TGetServerTextW tokenW = nullptr;
    TCambiarAltura altura = nullptr;
    TCambiarTamano tamano = nullptr;
    TCambiarTamanoW tamanoW = nullptr;
    TVxAllocHostText alocar = nullptr;
    TVxFreeHostText liberar = nullptr;
    TVxLastError ultimoError = nullptr;
    void (*sinVentanas)() = nullptr;
    // Collects the reason the file did not open or the names of all missing symbols. Empty means
    // that every pointer above is set, so tests must check it before they call through one.
    QString error;

    // A missing symbol leaves the pointer null and adds its name to the error, so one run reports
    // all that are missing.
    template <typename T>
    void Resolver(T& destino, const char* simbolo)
    {
        destino = reinterpret_cast<T>(dlsym(biblioteca, simbolo));
        if (!destino)
            error += QStringLiteral(" falta %1;").arg(QLatin1String(simbolo));
    }

    static Modulo& Instancia()
    {
        static Modulo modulo = [] {
            Modulo m;
            // RTLD_NOW resolves the module's undefined symbols here, so a missing one fails the
            // open and not some later call. RTLD_LOCAL keeps its symbols from serving libraries
            // loaded afterwards.
            m.biblioteca = dlopen(VX_BIN_DIR "/DEzOzore.oqzl", RTLD_NOW | RTLD_LOCAL);
            if (!m.biblioteca) {
                // dlerror gives the text of the latest failure, so it is read before any other
                // loader call. Returning here also avoids dlsym with a null handle, which on Linux
                // would search the program itself.
                m.error = QString::fromLocal8Bit(dlerror());
                return m;
            }
            m.Resolver(m.cargar, "VOpLoadDll");
            m.Resolver(m.cargarW, "VOpLoadDllW");
            m.Resolver(m.descargar, "VOpUnLoadDll");
            m.Resolver(m.guid, "getServerGuidNet");
            m.Resolver(m.nombre, "getServerNameNet");
            m.Resolver(m.token, "getServerPublicT");
            m.Resolver(m.guidW, "getServerGuidNetW");
            m.Resolver(m.nombreW, "getServerNameNetW");
            m.Resolver(m.tokenW, "getServerPublicTW");
            m.Resolver(m.altura, "CambiarAltura");
            m.Resolver(m.tamano, "CambiarTamano");
            m.Resolver(m.tamanoW, "CambiarTamanoW");
            m.Resolver(m.alocar, "VxAllocHostText");
            m.Resolver(m.liberar, "VxFreeHostText");
            m.Resolver(m.ultimoError, "VxLastError");
            m.Resolver(m.sinVentanas, "VxSinVentanas");
            if (m.sinVentanas)
                m.sinVentanas(); // dialogs answered by the scripted seam, never a window
            return m;
        }();
        return modulo;
    }
};

// Each test gets its own root folder with a new demo database, while the module file and the
// application are shared by the whole process. A test that loads must therefore also unload, or
// the next load is refused.
class Carga : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Widgets need an application object, so it is created before any load.
        App();
        ASSERT_TRUE(Modulo::Instancia().error.isEmpty()) << Modulo::Instancia().error.toStdString();
        ASSERT_TRUE(raiz.isValid());
        qputenv("VEXORA_ROOT", raiz.path().toLocal8Bit());
        const QString lote = QStringLiteral(VX_BIN_DIR "/vexora-batch");
        // A skip or a failed ASSERT in SetUp skips the test body, but TearDown still runs.
        if (!QFile::exists(lote))
            GTEST_SKIP() << "falta vexora-batch para crear la base de prueba";
        QProcess crear;
        crear.start(lote, {"init-db", "--demo", "--root", raiz.path(), "--db",
                           "sqlite:" + raiz.path() + "/Datos/vexora.db"});
        // waitForFinished also returns true for a program that ended with an error, so the exit
        // code needs its own check. The limit is 120000 ms, two minutes.
        ASSERT_TRUE(crear.waitForFinished(120000));
        ASSERT_EQ(crear.exitCode(), 0) << crear.readAllStandardError().toStdString();
        QDir().mkpath(raiz.path() + "/Version");
        QFile conexiones(raiz.path() + "/Version/Conexiones.ini");
        ASSERT_TRUE(conexiones.open(QIODevice::WriteOnly));
        // The alias points to a drive path, while the database was created under this test's root
        // as Datos/vexora.db. The loads depend on the first being mapped to the second.
        conexiones.write("[Prueba]\r\nBase=sqlite:C:\\Vexora\\Datos\\vexora.db\r\n");
        conexiones.close();
        // Emptied just before the handler goes in, so the list holds this test's messages and none
        // from an earlier one.
        MensajesQt().clear();
        anterior = qInstallMessageHandler(GuardarMensaje);
    }

    void TearDown() override
    {
        // If SetUp stopped early, the saved handler is still null, and installing null brings back
        // Qt's default one.
        qInstallMessageHandler(anterior);
        qunsetenv("VEXORA_ROOT");
    }

    // Bound while the fixture is constructed, which is before SetUp runs; the module file may thus
    // be opened before the application exists.
    Modulo& m = Modulo::Instancia();
    QTemporaryDir raiz;
    QtMessageHandler anterior = nullptr;

    // Arguments 2 to 9 of a load.
    QStringList Sesion(const QString& alias = QStringLiteral("Prueba")) const
    {
        // The positions matter to the callers: 1 is the alias, 4 the password, 6 the call
        // parameters (with blanks and quotes to carry through) and 7 the version.
        return {"DCOM", alias, "servidor1", "usr", kPassword, "1", "a b \"c d\" and x", "7.1;22/12/2026"};
    }

    // The pointers lead into the strings of the list and are good just for the duration of the
    // call, so the list must outlive it.
    std::uint32_t CargarW(const QStringList& a)
    {
        auto w = [&](int i) { return reinterpret_cast<const VxChar*>(a.at(i).utf16()); };
        return m.cargarW(0, w(0), w(1), w(2), w(3), w(4), w(5), w(6), w(7));
    }

    // Texts for this form come from the module's own allocator and go back to it, since memory
    // must be released by the side that allocated it. They are freed right after the load, before
    // the window is used. Lengths are in UTF-16 units, without the terminator.
    std::uint32_t CargarHost(const QStringList& a)
    {
        QList<VxChar*> textos;
        for (const QString& s : a)
            textos.append(m.alocar(reinterpret_cast<const VxChar*>(s.utf16()), std::uint32_t(s.size())));
        const std::uint32_t handle = m.cargar(0, textos[0], textos[1], textos[2], textos[3], textos[4], textos[5],
                                              textos[6], textos[7]);
        for (VxChar* t : textos)
            m.liberar(t);
        return handle;
    }

    QStringList ArchivosConPassword() const
    {
        // The password is sought as UTF-8 and as UTF-16 in memory order, since a file could hold
        // either. Two bytes per unit leave the terminator out, so a match does not depend on what
        // follows the text.
        const QByteArray formas[] = {kPassword.toUtf8(),
                                     QByteArray(reinterpret_cast<const char*>(kPassword.utf16()), kPassword.size() * 2)};
        QStringList encontrados;
        QDirIterator it(raiz.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            for (const QByteArray& forma : formas)
                if (bytes.contains(forma))
                    encontrados.append(ruta);
        }
        return encontrados;
    }
};

TEST_F(Carga, LaVentanaDelHandleSeRedimensionaYSeVaAlDescargar)
{
    const std::uint32_t handle = CargarW(Sesion());
    ASSERT_NE(handle, 0u) << Texto(m.ultimoError()).toStdString();
    EXPECT_EQ(Texto(m.ultimoError()), QString());
    // The handle is the window's native id in 32 bits. QWidget::find knows the widgets of this
    // process, which works because host and module share one Qt.
    QWidget* ventana = QWidget::find(WId(handle));
    ASSERT_NE(ventana, nullptr);
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Generación de Magnéticos para Perú"));
    EXPECT_EQ(VentanasLlamadas(QStringLiteral("Captura")), 1) << "el diálogo de consulta";

    m.tamano(820, 610);
    EXPECT_EQ(ventana->size(), QSize(820, 610));
    // Changes the height alone: the width of 820 from the call before must stay.
    m.altura(560);
    EXPECT_EQ(ventana->size(), QSize(820, 560));
    m.tamanoW(u"700", u"520");
    EXPECT_EQ(ventana->size(), QSize(700, 520));
    EXPECT_EQ(Texto(m.ultimoError()), QString());

    // A text that is not a whole number fails, and the failure reaches the caller.
    for (const char16_t* malo : {u"7OO", u"", u"12.5", u"ancho"}) {
        // The first text has the letter O in place of zeros. The height is valid each time, and
        // still the size must stay 700 by 520: a bad width may not let half of the change through.
        m.tamanoW(malo, u"400");
        EXPECT_FALSE(Texto(m.ultimoError()).isEmpty()) << QString::fromUtf16(malo).toStdString();
        EXPECT_EQ(ventana->size(), QSize(700, 520));
    }

    m.descargar();
    EXPECT_EQ(Texto(m.ultimoError()), QString());
    // From here the window pointer is dangling, so the check goes through the handle. The files
    // are searched after the unload, so that anything written while closing counts too.
    EXPECT_EQ(QWidget::find(WId(handle)), nullptr);
    EXPECT_EQ(VentanasLlamadas(QStringLiteral("Captura")), 0);
    m.tamano(300, 300);
    EXPECT_FALSE(Texto(m.ultimoError()).isEmpty()) << "redimensionar sin carga";

    EXPECT_EQ(ArchivosConPassword(), QStringList());
    for (const QString& mensaje : MensajesQt())
        EXPECT_FALSE(mensaje.contains(kPassword)) << mensaje.toStdString();
}

TEST_F(Carga, LaFormaConTextosDelAnfitrionCargaIgual)
{
    const std::uint32_t handle = CargarHost(Sesion());
    ASSERT_NE(handle, 0u) << Texto(m.ultimoError()).toStdString();
    EXPECT_NE(QWidget::find(WId(handle)), nullptr);
    m.descargar();
    EXPECT_EQ(QWidget::find(WId(handle)), nullptr);
    EXPECT_EQ(ArchivosConPassword(), QStringList());
}

TEST_F(Carga, UnaSegundaCargaSinDescargarSeRechaza)
{
    const std::uint32_t primera = CargarW(Sesion());
    ASSERT_NE(primera, 0u) << Texto(m.ultimoError()).toStdString();
    // The refusal must leave the first load whole: its window is still found by the first handle
    // and still obeys the resize below.
    EXPECT_EQ(CargarW(Sesion()), 0u);
    EXPECT_TRUE(Texto(m.ultimoError()).contains(QStringLiteral("ya está cargado"))) << Texto(m.ultimoError()).toStdString();
    EXPECT_NE(QWidget::find(WId(primera)), nullptr) << "la primera ventana sigue";
    m.tamano(500, 400);
    EXPECT_EQ(QWidget::find(WId(primera))->size(), QSize(500, 400));
    m.descargar();
    EXPECT_EQ(QWidget::find(WId(primera)), nullptr);
}

TEST_F(Carga, TextosNulosSonTextosVacios)
{
    const QStringList a = Sesion();
    QList<VxChar*> textos;
    // Just the first six texts are allocated; the last two arguments are passed as null, and so
    // there is nothing to free for them.
    for (int i = 0; i < 6; ++i)
        textos.append(m.alocar(reinterpret_cast<const VxChar*>(a.at(i).utf16()), std::uint32_t(a.at(i).size())));
    // No call parameters and no version: a host may hand null for an empty text.
    const std::uint32_t handle = m.cargar(0, textos[0], textos[1], textos[2], textos[3], textos[4], textos[5],
                                          nullptr, nullptr);
    for (VxChar* t : textos)
        m.liberar(t);
    // EXPECT lets the unload below run even when the load failed.
    EXPECT_NE(handle, 0u) << Texto(m.ultimoError()).toStdString();
    m.descargar();
}

TEST_F(Carga, UnAliasDesconocidoDevuelveCeroConElMotivo)
{
    EXPECT_EQ(CargarW(Sesion(QStringLiteral("NoExiste"))), 0u);
    EXPECT_TRUE(Texto(m.ultimoError()).contains(QStringLiteral("NoExiste"))) << Texto(m.ultimoError()).toStdString();
    m.descargar(); // frees what the failed load created
    EXPECT_EQ(Texto(m.ultimoError()), QString());
    for (const QString& mensaje : MensajesQt())
        EXPECT_FALSE(mensaje.contains(kPassword)) << mensaje.toStdString();
}

TEST_F(Carga, UnaBaseQueNoAbreDejaCargarTrasDescargar)
{
    // The alias is known but its database has no tables: the main window's creation fails,
    // the objects made before it stay until the unload, and a new load then works.
    QFile conexiones(raiz.path() + "/Version/Conexiones.ini");
    // Append keeps the alias written by SetUp, which the last load of this test needs.
    ASSERT_TRUE(conexiones.open(QIODevice::Append));
    conexiones.write("[Vacia]\r\nBase=sqlite:C:\\Vexora\\Datos\\vacia.db\r\n");
    conexiones.close();
    EXPECT_EQ(CargarW(Sesion(QStringLiteral("Vacia"))), 0u);
    // Read before the next call, because the second load replaces the error text with its own.
    const QString motivo = Texto(m.ultimoError());
    EXPECT_EQ(CargarW(Sesion()), 0u) << "sin descargar, los objetos de la carga fallida siguen";
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_TRUE(Texto(m.ultimoError()).contains(QStringLiteral("ya está cargado"))) << motivo.toStdString();
    m.descargar();
    EXPECT_EQ(Texto(m.ultimoError()), QString());
    const std::uint32_t handle = CargarW(Sesion());
    ASSERT_NE(handle, 0u) << Texto(m.ultimoError()).toStdString();
    EXPECT_NE(QWidget::find(WId(handle)), nullptr);
    m.descargar();
    EXPECT_EQ(ArchivosConPassword(), QStringList());
}

// No fixture here: the getters answer without a session, a database or a load.
TEST(Identidad, LosGettersDanLaIdentidadDelServidorNet)
{
    Modulo& m = Modulo::Instancia();
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    struct Caso
    {
        const char* nombre;
        TGetServerText copia;
        TGetServerTextW ancho;
        QRegularExpression forma;
    };
    const Caso casos[] = {
        {"guid", m.guid, m.guidW,
         QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")},
        {"nombre", m.nombre, m.nombreW, QRegularExpression("^VNmPemagBD\\.VNmPemag$")},
        {"token", m.token, m.tokenW, QRegularExpression("^[0-9a-f]{16}$")},
    };
    for (const Caso& caso : casos) {
        // The wide getter hands out its pointer twice, as the result and through the argument, and
        // takes null for the argument. Repeated calls give the same pointer, which the caller does
        // not free.
        const VxChar* variable = nullptr;
        const VxChar* primero = caso.ancho(&variable);
        EXPECT_EQ(variable, primero) << caso.nombre;
        EXPECT_EQ(caso.ancho(nullptr), primero) << caso.nombre << ": el mismo puntero";
        const QString valor = Texto(primero);
        EXPECT_TRUE(caso.forma.match(valor).hasMatch()) << caso.nombre << ": " << valor.toStdString();

        // The host-text getter replaces (and frees) what the variable held.
        VxChar* texto = m.alocar(u"viejo", 5);
        caso.copia(&texto);
        ASSERT_NE(texto, nullptr);
        std::uint32_t bytes = 0;
        // The four bytes before the text hold its length in bytes without the terminator: a token
        // of 16 characters gives 32. memcpy reads them without assuming alignment.
        std::memcpy(&bytes, reinterpret_cast<const char*>(texto) - 4, 4);
        EXPECT_EQ(bytes, std::uint32_t(valor.size() * 2)) << caso.nombre << ": prefijo de longitud";
        EXPECT_EQ(Texto(texto), valor) << caso.nombre;
        m.liberar(texto);
    }
}

} // namespace
