// vexora: the host program. It takes the session from its command line, loads the module
// file beside it with the dynamic loader, shows the module's main window inside its own
// frame, forwards the frame's resizes and unloads the module at exit. Without an alias it
// opens the embedded database of the root, and creates it on the first start.
#include "apps/vexora/VxHostModulo.h"
#include "apps/vexora/VxPrimerInicio.h"

#include "host/VxUi.h"
#include "host/runtime/VxRuntime.h"
#include "host/runtime/VxTraducciones.h"
#include "host/ui/VxUiGui.h"
#include "server/VxAppServer.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

const char* const kAyuda =
    "Vexora: muestra el proceso de magnéticos DEzOzore dentro de su ventana.\n"
    "\n"
    "La conexión: el alias nombra una sección de C:\\Vexora\\Version\\Conexiones.ini\n"
    "(bajo la carpeta raíz: --root, si no VEXORA_ROOT, si no ~/Vexora) cuya clave Base da\n"
    "la base de datos: sqlite:<archivo> o postgresql://usuario@servidor:puerto/base.\n"
    "Sin --alias se usa el alias Local, la base embebida C:\\Vexora\\Datos\\vexora.db;\n"
    "si Conexiones.ini no lo tiene, se escribe.\n"
    "\n"
    "Primer inicio: si la base embebida no existe, una ventana pregunta si se crea vacía\n"
    "o con la empresa de demostración. --primer-inicio demo|vacia|cancelar da la respuesta\n"
    "sin preguntar (guiones, pruebas, pantallas sin nadie delante).\n"
    "\n"
    "Contraseña: una base embebida (SQLite) no la pide. Para PostgreSQL se toma de la\n"
    "variable de entorno VEXORA_PASSWORD o se pide en una ventana; nunca de la línea de\n"
    "órdenes.\n"
    "\n"
    "Sin pantalla: QT_QPA_PLATFORM=offscreen vexora --comprobar abre la ventana, informa\n"
    "y termina; QT_QPA_PLATFORM=vnc:size=1280x800 la muestra a un visor VNC (puerto 5900).\n";

bool gSinPersona = false; // --comprobar: nobody is there to close a box either

void Fallar(const QString& mensaje, bool ventana)
{
    QTextStream(stderr) << mensaje << Qt::endl;
    // Without a screen nobody could close the box, and the program would never end.
    const QString plataforma = QGuiApplication::platformName();
    if (ventana && !gSinPersona && plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Vexora"), mensaje);
}

QStringList Argumentos(int argc, char* argv[])
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    return argumentos;
}

} // namespace

int main(int argc, char* argv[])
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromUtf8(kAyuda));
    parser.addHelpOption();
    const QCommandLineOption protocolo("protocolo", "Protocolo de conexión.", "protocolo", "DCOM");
    const QCommandLineOption alias("alias", "Alias de conexión (sección de Conexiones.ini).", "alias");
    const QCommandLineOption servidor("servidor", "Servidor de aplicaciones.", "servidor", "localhost");
    const QCommandLineOption usuario("usuario", "Usuario de la sesión.", "usuario");
    const QCommandLineOption empresa("empresa", "Código de la empresa.", "empresa");
    const QCommandLineOption parametros("parametros", "Parámetros de llamada del módulo.", "texto");
    const QCommandLineOption version("version-cliente", "Versión y fecha del cliente, unidas por \";\".",
                                     "version;fecha", "1.0;" + QDate::currentDate().toString("dd/MM/yyyy"));
    const QCommandLineOption modulo("modulo", "Archivo del módulo (por omisión DEzOzore.oqzl junto al programa).",
                                    "archivo");
    const QCommandLineOption raiz("root", "Carpeta que hace de C:\\Vexora\\ (por omisión $VEXORA_ROOT, si no ~/Vexora).",
                                  "carpeta");
    const QCommandLineOption primerInicio(
        "primer-inicio", "Respuesta a la pregunta del primer inicio cuando la base embebida no existe: demo, vacia o cancelar.",
        "respuesta");
    const QCommandLineOption comprobar(
        "comprobar", "Abre la ventana, escribe su título, la empresa que muestra, su tamaño y los controles que no "
                     "caben, y termina sin esperar al usuario.");
    const QCommandLineOption imagenes("imagenes",
                                      "Con --comprobar: deja en la carpeta las imágenes de la ventana (ventana.png) "
                                      "y de la pregunta del primer inicio (primer-inicio.png).",
                                      "carpeta");
    const QCommandLineOption definiciones(
        "definitions", "Abre además la ventana Definiciones de Magnéticos (menú Archivo del módulo); con --comprobar "
                       "e --imagenes deja también su imagen (definiciones.png).");
    QCommandLineOption password("password", "No se acepta: use VEXORA_PASSWORD.", "ignorada");
    password.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption plataforma("platform", "Plataforma de ventanas de Qt.", "nombre"); // read by QApplication
    plataforma.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({protocolo, alias, servidor, usuario, empresa, parametros, version, modulo, raiz, primerInicio,
                       comprobar, imagenes, definiciones, password, plataforma});
    // Options are read before any window exists, so that --help needs no display.
    if (!parser.parse(Argumentos(argc, argv))) {
        Fallar(parser.errorText(), false);
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("vexora"));
        return 0;
    }
    if (parser.isSet(password)) {
        Fallar(QStringLiteral("La contraseña no se acepta en la línea de órdenes: use la variable VEXORA_PASSWORD "
                              "o escríbala cuando se le pida."),
               false);
        return 2;
    }
    bool respuestaValida = true;
    const vx::host::TBaseNueva respuesta = vx::host::BaseNuevaDeTexto(parser.value(primerInicio), &respuestaValida);
    if (parser.isSet(primerInicio) && !respuestaValida) {
        Fallar(QStringLiteral("--primer-inicio admite demo, vacia o cancelar, no \"%1\".").arg(parser.value(primerInicio)),
               false);
        return 2;
    }
    if (parser.isSet(imagenes) && !parser.isSet(comprobar)) {
        Fallar(QStringLiteral("--imagenes solo vale con --comprobar."), false);
        return 2;
    }
    if (parser.isSet(imagenes) && !QFileInfo(parser.value(imagenes)).isDir()) {
        Fallar(QStringLiteral("La carpeta de --imagenes \"%1\" no existe.").arg(parser.value(imagenes)), false);
        return 2;
    }
    // The module reads the root from the same setting, in its own copy of the paths.
    if (parser.isSet(raiz))
        qputenv("VEXORA_ROOT", QDir(parser.value(raiz)).absolutePath().toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexora"));
    vx::CargarTraduccionesQt(app); // Qt's buttons and dialogs in Spanish when the system has them
    vx::host::AplicarAspecto(app);
    // Without a person in front (no screen, or a self-check) a step that needs a dialog ends
    // the program with what to set instead: a dialog nobody answers would wait forever.
    const QString plataformaQt = QGuiApplication::platformName();
    const bool sinPersona = plataformaQt == QLatin1String("offscreen") || plataformaQt == QLatin1String("minimal")
                            || parser.isSet(comprobar);
    gSinPersona = sinPersona;
    const QString carpetaImagenes = parser.value(imagenes);

    // The first-start question: a real window, or the answer the command line gave.
    vx::ScriptedUi guion;
    if (parser.isSet(primerInicio)) {
        guion.dialogAnswers.insert(QString::fromUtf16(vx::host::kDialogoPrimerInicio),
                                   [&](const vx::UiRequest& pregunta, QVariantMap& data) {
                                       if (!carpetaImagenes.isEmpty()) {
                                           auto caja = vx::host::PreguntaPrimerInicio(
                                               pregunta.data.value(QStringLiteral("archivo")).toString());
                                           caja->show();
                                           caja->grab().save(QDir(carpetaImagenes).filePath("primer-inicio.png"), "PNG");
                                       }
                                       if (respuesta == vx::host::TBaseNueva::Cancelar)
                                           return static_cast<int>(vx::mrCancel);
                                       data.insert(QStringLiteral("base"), respuesta == vx::host::TBaseNueva::Demo
                                                                               ? QStringLiteral("demo")
                                                                               : QStringLiteral("vacia"));
                                       return static_cast<int>(vx::mrOk);
                                   });
        vx::SetUi(&guion);
    } else {
        vx::host::RegistrarPreguntaPrimerInicio();
        vx::InstalarUiGrafica();
    }

    vx::host::TSesion sesion;
    sesion.protocolo = parser.value(protocolo);
    sesion.alias = parser.isSet(alias) ? parser.value(alias) : QString::fromUtf16(vx::host::kAliasLocal);
    sesion.servidor = parser.value(servidor);
    sesion.usuario = parser.value(usuario);
    // The window lists codes as whole numbers: "099" asks for company 99.
    sesion.empresa = vx::host::CodigoEmpresa(parser.value(empresa));
    sesion.parametros = parser.value(parametros);
    sesion.versionFecha = parser.value(version);

    try {
        if (!parser.isSet(alias) && vx::host::AsegurarAliasLocal())
            QTextStream(stdout) << QStringLiteral("Alias %1 escrito en %2")
                                       .arg(sesion.alias, vx::MapPath(vx::suite::ConnectionsFile()))
                                << Qt::endl;
    } catch (const std::exception& e) {
        Fallar(QString::fromUtf8(e.what()), true);
        return 2;
    }
    // Messages that show the database address show it with any password starred.
    const QString direccion = vx::host::DireccionDelAlias(sesion.alias);
    const QString conexiones = vx::MapPath(vx::suite::ConnectionsFile());
    if (direccion.isEmpty()) {
        Fallar(QStringLiteral("El alias \"%1\" no tiene base de datos en %2: agregue la sección [%1] con la clave "
                              "Base=sqlite:<archivo> o Base=postgresql://usuario@servidor/base.")
                   .arg(sesion.alias, conexiones),
               true);
        return 2;
    }
    // The alias's address is checked before anything is asked: a scheme the server does not
    // know or a password written into the file is refused here, not after a prompt.
    QString embebida;
    try {
        embebida = vx::host::ArchivoEmbebido(direccion);
    } catch (const std::exception& e) {
        Fallar(QStringLiteral("El alias \"%1\" de %2 no se puede usar: %3")
                   .arg(sesion.alias, conexiones, vx::host::OcultarDireccion(QString::fromUtf8(e.what()), direccion)),
               true);
        return 2;
    }
    if (!embebida.isEmpty() && QFileInfo(embebida).isDir()) {
        Fallar(QStringLiteral("La base de datos \"%1\" del alias \"%2\" es una carpeta, no un archivo.")
                   .arg(embebida, sesion.alias),
               true);
        return 2;
    }
    if (!embebida.isEmpty() && !QFileInfo::exists(embebida)) {
        if (!parser.isSet(primerInicio) && sinPersona) {
            Fallar(QStringLiteral("No existe la base de datos \"%1\" y sin pantalla no se puede preguntar cómo "
                                  "crearla: use --primer-inicio demo|vacia o vexora-batch init-db [--demo].")
                       .arg(embebida),
                   false);
            return 2;
        }
        const vx::host::TBaseNueva base = vx::host::PreguntarBaseNueva(embebida);
        if (base == vx::host::TBaseNueva::Cancelar) {
            Fallar(QStringLiteral("No se creó la base de datos \"%1\".").arg(embebida), false);
            return 2;
        }
        try {
            vx::host::CrearBaseConProgreso(QStringLiteral("sqlite:") + embebida, base == vx::host::TBaseNueva::Demo);
        } catch (const std::exception& e) {
            Fallar(QString::fromUtf8(e.what()), true);
            return 2;
        }
        QTextStream(stdout) << QStringLiteral("Base de datos creada %1: %2")
                                   .arg(base == vx::host::TBaseNueva::Demo ? QStringLiteral("con la empresa de demostración")
                                                                        : QStringLiteral("vacía"),
                                        embebida)
                            << Qt::endl;
    }

    if (!embebida.isEmpty()) {
        qunsetenv("VEXORA_PASSWORD"); // an embedded database has none to give
    } else if (qEnvironmentVariableIsSet("VEXORA_PASSWORD")) {
        sesion.password = qEnvironmentVariable("VEXORA_PASSWORD");
        qunsetenv("VEXORA_PASSWORD"); // nothing started from here inherits it
    } else if (sinPersona) {
        Fallar(QStringLiteral("La base de datos del alias \"%1\" pide una contraseña y no hay nadie que la escriba: "
                              "defina la variable VEXORA_PASSWORD.")
                   .arg(sesion.alias),
               false);
        return 2;
    } else {
        bool aceptada = false;
        sesion.password = QInputDialog::getText(nullptr, QStringLiteral("Vexora"),
                                                QStringLiteral("Contraseña de %1:").arg(sesion.usuario),
                                                QLineEdit::Password, QString(), &aceptada);
        if (!aceptada)
            return 2;
    }

    vx::host::TModuloCargado cargado;
    QMainWindow marco;
    marco.setWindowTitle(QStringLiteral("Vexora"));
    try {
        cargado.Abrir(parser.isSet(modulo) ? parser.value(modulo) : vx::host::TModuloCargado::RutaJuntoAlPrograma());
        if (sinPersona) {
            // The module's boxes would wait for a click: it answers them itself, and what the
            // one it shows at load would say is printed here.
            cargado.SinVentanas();
            if (const QString aviso = vx::ReadRegionalSettings().Error; !aviso.isEmpty())
                QTextStream(stderr) << aviso << Qt::endl;
        }
        QWidget* ventana = cargado.Cargar(sesion);
        sesion.password.fill(u'\0');
        // The window falls back to its first company for a code it does not list; a company
        // asked for by name must not silently become another one.
        if (!sesion.empresa.isEmpty() && vx::host::EmpresaMostrada(ventana) != sesion.empresa) {
            cargado.Descargar();
            Fallar(QStringLiteral("La empresa %1 no existe.").arg(sesion.empresa), true);
            return 2;
        }
        vx::host::Enmarcar(marco, ventana, cargado);
        if (parser.isSet(definiciones)) {
            // The module's own menu entry opens it, as a click would.
            auto* accion = ventana->findChild<QAction*>(QStringLiteral("MnuDefinicionesMagneticos"));
            if (!accion)
                throw vx::host::EModulo(QStringLiteral("El módulo no ofrece la ventana Definiciones de Magnéticos."));
            accion->trigger();
        }
    } catch (const std::exception& e) {
        sesion.password.fill(u'\0');
        Fallar(vx::host::OcultarDireccion(QString::fromUtf8(e.what()), direccion), true);
        return 2;
    }
    marco.show();
    if (parser.isSet(comprobar)) {
        // The editor is a window of its own: it leaves its picture and is closed before the
        // frame is checked.
        if (QWidget* editor = marco.findChild<QWidget*>(QStringLiteral("FrmDefMagneticos"))) {
            if (!carpetaImagenes.isEmpty())
                editor->grab().save(QDir(carpetaImagenes).filePath("definiciones.png"), "PNG");
            delete editor;
        }
        const int resultado = vx::host::Comprobar(marco, carpetaImagenes);
        cargado.Descargar();
        return resultado;
    }
    const int resultado = app.exec();
    cargado.Descargar();
    return resultado;
}
