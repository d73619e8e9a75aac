#include "apps/vexora/VxPrimerInicio.h"

#include "apps/vexora/VxHostModulo.h"

#include "host/VxUi.h"
#include "host/runtime/VxIniFile.h"
#include "host/ui/VxUiGui.h"
#include "server/VxAppServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>

namespace vx::host {

namespace {

const QString kClaveBase = QStringLiteral("Base");

QString Texto(const char16_t* texto)
{
    return QString::fromUtf16(texto);
}

} // namespace

bool AsegurarAliasLocal()
{
    TIniFile conexiones(suite::ConnectionsFile());
    if (!conexiones.ReadString(Texto(kAliasLocal), kClaveBase, QString()).trimmed().isEmpty())
        return false;
    // The suite's form of the path: the alias keeps naming the root's database if the
    // root folder moves.
    conexiones.WriteString(Texto(kAliasLocal), kClaveBase, BaseLocal());
    return true;
}

QString ArchivoEmbebido(const QString& direccion)
{
    const DatabaseAddress parsed = ParseAddress(direccion);
    return parsed.engine == DatabaseAddress::Engine::SQLite ? parsed.file : QString();
}

TBaseNueva BaseNuevaDeTexto(const QString& texto, bool* ok)
{
    const QString t = texto.trimmed().toLower();
    if (ok)
        *ok = true;
    if (t == QLatin1String("demo"))
        return TBaseNueva::Demo;
    if (t == QLatin1String("vacia") || t == QStringLiteral("vacía"))
        return TBaseNueva::Vacia;
    if (t != QLatin1String("cancelar") && ok)
        *ok = false;
    return TBaseNueva::Cancelar;
}

std::unique_ptr<QMessageBox> PreguntaPrimerInicio(const QString& archivo)
{
    auto caja = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Vexora: primer inicio"),
                                              QStringLiteral("No existe la base de datos\n%1\n\n"
                                                             "¿Cómo desea crearla?")
                                                  .arg(archivo));
    caja->setInformativeText(QStringLiteral("La empresa de demostración trae empleados, planillas y definiciones "
                                            "de archivos para probar el proceso (la empresa 5, las de BCP y BBVA del "
                                            "catálogo). Una base vacía solo tiene las tablas; las definiciones de BCP, "
                                            "BBVA, AFPnet y otros bancos se importan del catálogo en \"Definiciones de "
                                            "Magnéticos\", botón \"Del catálogo...\"."));
    auto* demo = caja->addButton(QStringLiteral("Empresa de &demostración"), QMessageBox::AcceptRole);
    demo->setObjectName(QStringLiteral("demo"));
    caja->addButton(QStringLiteral("Base &vacía"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("vacia"));
    caja->addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("cancelar"));
    caja->setDefaultButton(demo);
    return caja;
}

void RegistrarPreguntaPrimerInicio()
{
    RegistrarDialogo(Texto(kDialogoPrimerInicio), [](const UiRequest& request, QVariantMap& data) {
        const std::unique_ptr<QMessageBox> caja = PreguntaPrimerInicio(request.data.value(QStringLiteral("archivo")).toString());
        caja->exec();
        const QAbstractButton* elegido = caja->clickedButton();
        const QString base = elegido ? elegido->objectName() : QString();
        if (base != QLatin1String("demo") && base != QLatin1String("vacia"))
            return static_cast<int>(mrCancel);
        data.insert(QStringLiteral("base"), base);
        return static_cast<int>(mrOk);
    });
}

TBaseNueva PreguntarBaseNueva(const QString& archivo)
{
    UiRequest pregunta;
    pregunta.kind = Texto(kDialogoPrimerInicio);
    pregunta.caption = QStringLiteral("Vexora: primer inicio");
    pregunta.text = QStringLiteral("No existe la base de datos %1. ¿Cómo desea crearla?").arg(archivo);
    pregunta.msgKind = MsgKind::Confirmation;
    pregunta.data.insert(QStringLiteral("archivo"), archivo);
    QVariantMap respuesta;
    if (Ui().ShowDialog(pregunta, respuesta) != mrOk)
        return TBaseNueva::Cancelar;
    bool ok = false;
    const TBaseNueva base = BaseNuevaDeTexto(respuesta.value(QStringLiteral("base")).toString(), &ok);
    return ok ? base : TBaseNueva::Cancelar;
}

void CrearBaseConProgreso(const QString& direccion, bool demo)
{
    QProgressDialog progreso(demo ? QStringLiteral("Creando la base de datos con la empresa de demostración…")
                                  : QStringLiteral("Creando la base de datos vacía…"),
                             QString(), 0, 0);
    progreso.setWindowTitle(QStringLiteral("Vexora"));
    progreso.setWindowModality(Qt::ApplicationModal);
    progreso.setMinimumDuration(0);
    progreso.setCancelButton(nullptr); // half a database is never left: there is nothing to stop
    progreso.show();

    // The creation runs beside the event loop, so that the window stays drawn; the
    // server lives and dies in that thread, as its connection must.
    QString error;
    QThread* hilo = QThread::create([&] {
        try {
            TAppServer servidor;
            servidor.CreateDatabase(direccion, demo);
            servidor.Close();
        } catch (const EVxError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    });
    QEventLoop espera;
    QObject::connect(hilo, &QThread::finished, &espera, &QEventLoop::quit);
    hilo->start();
    espera.exec();
    hilo->wait();
    delete hilo;
    progreso.close();
    if (!error.isEmpty())
        throw EModulo(error);
}

void AplicarAspecto(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        QApplication::setPalette(fusion->standardPalette());
    }
    // DejaVu Sans comes with the package's dependencies; another desktop's default font
    // would change every width of the window.
    QFont fuente(QStringLiteral("DejaVu Sans"), 9);
    fuente.setStyleHint(QFont::SansSerif);
    app.setFont(fuente);
}

} // namespace vx::host
