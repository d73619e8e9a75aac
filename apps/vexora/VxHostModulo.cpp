#include "apps/vexora/VxHostModulo.h"

#include "host/runtime/VxIniFile.h"
#include "host/runtime/VxPaths.h"
#include "host/ui/VxVentanas.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTextStream>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <dlfcn.h>

namespace vx::host {

namespace {

const char16_t* Ancho(const QString& texto)
{
    return reinterpret_cast<const char16_t*>(texto.utf16());
}

// Forwards the size of the frame's client area to the module.
class ReenvioTamano : public QObject
{
public:
    ReenvioTamano(QWidget* area, TModuloCargado& modulo) : QObject(area), m_modulo(modulo) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Resize) {
            auto* area = static_cast<QWidget*>(objeto);
            m_modulo.CambiarTamano(area->width(), area->height());
        }
        return false;
    }

private:
    TModuloCargado& m_modulo;
};

// Closing the frame asks the module's window first: it may keep itself open (an editor
// with unsaved changes whose user chose to keep them), and then the frame stays too.
class CierrePorElModulo : public QObject
{
public:
    CierrePorElModulo(QWidget* marco, QWidget* ventana) : QObject(marco), m_ventana(ventana) {}

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Close && m_ventana && m_ventana->isVisible() && !m_ventana->close()) {
            evento->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_ventana;
};

} // namespace

TModuloCargado::~TModuloCargado()
{
    Descargar();
}

QString TModuloCargado::RutaJuntoAlPrograma()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/DEzOzore.oqzl");
}

void TModuloCargado::Abrir(const QString& ruta)
{
    if (m_biblioteca)
        throw EModulo(QStringLiteral("El módulo ya está abierto."));
    m_biblioteca = dlopen(ruta.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_biblioteca)
        throw EModulo(QStringLiteral("No se pudo abrir el módulo %1: %2").arg(ruta, QString::fromLocal8Bit(dlerror())));
    m_cargar = reinterpret_cast<TVOpLoadDll>(Simbolo("VOpLoadDllW"));
    m_descargar = reinterpret_cast<TVOpUnLoadDll>(Simbolo("VOpUnLoadDll"));
    m_cambiarTamano = reinterpret_cast<TCambiarTamano>(Simbolo("CambiarTamano"));
    m_ultimoError = reinterpret_cast<TVxLastError>(Simbolo("VxLastError"));
}

void* TModuloCargado::Simbolo(const char* nombre) const
{
    void* simbolo = dlsym(m_biblioteca, nombre);
    if (!simbolo)
        throw EModulo(QStringLiteral("El módulo no exporta %1").arg(QString::fromLatin1(nombre)));
    return simbolo;
}

QString TModuloCargado::UltimoError() const
{
    return m_ultimoError ? QString::fromUtf16(m_ultimoError()) : QString();
}

QWidget* TModuloCargado::Cargar(const TSesion& s)
{
    if (!m_biblioteca)
        throw EModulo(QStringLiteral("El módulo no está abierto."));
    m_cargado = true; // objects created before a failure are freed by the unload
    const std::uint32_t handle = m_cargar(0, Ancho(s.protocolo), Ancho(s.alias), Ancho(s.servidor), Ancho(s.usuario),
                                          Ancho(s.password), Ancho(s.empresa), Ancho(s.parametros),
                                          Ancho(s.versionFecha));
    if (handle == 0)
        throw EModulo(QStringLiteral("No se pudo cargar el módulo: %1").arg(UltimoError()));
    QWidget* ventana = QWidget::find(static_cast<WId>(handle));
    if (!ventana)
        throw EModulo(QStringLiteral("La ventana %1 del módulo no existe.").arg(handle));
    return ventana;
}

void TModuloCargado::SinVentanas()
{
    if (!m_biblioteca)
        throw EModulo(QStringLiteral("El módulo no está abierto."));
    reinterpret_cast<void (*)()>(Simbolo("VxSinVentanas"))();
}

void TModuloCargado::CambiarTamano(int ancho, int alto)
{
    if (m_cargado && m_cambiarTamano)
        m_cambiarTamano(ancho, alto);
}

void TModuloCargado::Descargar()
{
    if (!m_cargado)
        return;
    m_cargado = false;
    m_descargar();
}

void Enmarcar(QMainWindow& marco, QWidget* ventana, TModuloCargado& modulo)
{
    auto* area = new QWidget(&marco);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    ventana->setParent(area, Qt::Widget);
    layout->addWidget(ventana);
    marco.setCentralWidget(area);
    marco.setWindowTitle(ventana->windowTitle().isEmpty() ? QStringLiteral("Vexora") : ventana->windowTitle());
    // What the window's layouts ask for in the style and font in force, never less than the
    // suite's own size, and never past the screen.
    QSize tamano = marco.sizeHint().expandedTo(ventana->sizeHint()).expandedTo(QSize(900, 650));
    const QString plataforma = QGuiApplication::platformName();
    const bool pantallaReal = plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal");
    if (const QScreen* pantalla = marco.screen(); pantalla && pantallaReal)
        tamano = tamano.boundedTo(pantalla->availableSize());
    marco.resize(tamano);
    area->installEventFilter(new ReenvioTamano(area, modulo));
    marco.installEventFilter(new CierrePorElModulo(&marco, ventana));
}

QStringList ControlesQueNoCaben(const QMainWindow& marco)
{
    return vx::ControlesQueNoCaben(marco);
}

int Comprobar(QMainWindow& marco, const QString& carpetaImagenes)
{
    QCoreApplication::processEvents();
    QStringList cortados = ControlesQueNoCaben(marco);
    // At the smallest screen too, the frame and every window the module opens.
    const QSize antes = marco.size();
    for (const QString& c : vx::ComprobarVentana(marco, vx::kPantallaMinima))
        if (!cortados.contains(c.section(QStringLiteral(": "), 1)))
            cortados << QStringLiteral("1024x768: ") + c;
    marco.resize(antes);
    QCoreApplication::processEvents();
    const QList<QWidget*> enMarco = marco.centralWidget()
                                        ? marco.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
                                        : QList<QWidget*>();
    bool conVentanas = false;
    for (QWidget* modulo : enMarco) {
        if (modulo->metaObject()->indexOfMethod("ComprobarVentanas(QSize)") < 0)
            continue;
        QStringList otras;
        conVentanas = QMetaObject::invokeMethod(modulo, "ComprobarVentanas", Q_RETURN_ARG(QStringList, otras),
                                                Q_ARG(QSize, vx::kPantallaMinima));
        cortados << otras;
    }
    QTextStream salida(stdout);
    salida << "Ventana: " << marco.windowTitle() << Qt::endl;
    const auto* lista = marco.findChild<QComboBox*>(QStringLiteral("cmbEmpresa"));
    salida << "Empresa: " << (lista ? lista->currentText() : QString()) << Qt::endl;
    salida << "Estilo: " << QApplication::style()->name() << Qt::endl;
    salida << "Tamaño: " << marco.width() << "x" << marco.height() << Qt::endl;
    salida << "Comprobadas a " << vx::kPantallaMinima.width() << "x" << vx::kPantallaMinima.height() << ": "
           << (conVentanas ? "la ventana y las que abre" : "la ventana") << Qt::endl;
    salida << "Controles que no caben: " << (cortados.isEmpty() ? QStringLiteral("ninguno") : cortados.join(", "))
           << Qt::endl;
    if (!carpetaImagenes.isEmpty()) {
        // The pictures are drawn at the size of a common laptop screen.
        marco.resize(1280, 800);
        QCoreApplication::processEvents();
        const QString ruta = QDir(carpetaImagenes).filePath(QStringLiteral("ventana.png"));
        if (!marco.grab().save(ruta, "PNG")) {
            QTextStream(stderr) << "No se pudo escribir " << ruta << Qt::endl;
            return 1;
        }
    }
    return cortados.isEmpty() ? 0 : 1;
}

QString DireccionDelAlias(const QString& alias)
{
    if (alias.trimmed().isEmpty())
        return {};
    return TIniFile(suite::ConnectionsFile())
        .ReadString(alias.trimmed(), QStringLiteral("Base"), QString())
        .trimmed();
}

namespace {

// The address with its password starred: in "scheme://user:secret@host" everything from the
// first ":" of the user info to its last "@" (an unencoded password may hold "@" or "/"),
// and the value of every "password" parameter, in any case, also percent-encoded.
QString Enmascarar(const QString& direccion)
{
    QString texto = direccion;
    const qsizetype barras = texto.indexOf(QLatin1String("://"));
    const qsizetype arroba = barras < 0 ? -1 : texto.indexOf(QLatin1Char('@'), barras + 3);
    if (arroba >= 0) {
        qsizetype fin = texto.size();
        for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype i = texto.indexOf(c, arroba);
            if (i >= 0 && i < fin)
                fin = i;
        }
        const qsizetype ultima = texto.lastIndexOf(QLatin1Char('@'), fin - 1);
        const qsizetype dosPuntos = texto.indexOf(QLatin1Char(':'), barras + 3);
        if (dosPuntos >= 0 && dosPuntos + 1 < ultima)
            texto.replace(dosPuntos + 1, ultima - dosPuntos - 1, QStringLiteral("****"));
    }
    static const QRegularExpression parametro(QStringLiteral("([?&;][^=&;#]*=)([^&;#]*)"));
    QString resultado;
    qsizetype desde = 0;
    for (auto it = parametro.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString clave = QUrl::fromPercentEncoding(m.captured(1).mid(1).chopped(1).toUtf8()).trimmed();
        if (clave.compare(QLatin1String("password"), Qt::CaseInsensitive) != 0)
            continue;
        resultado += texto.mid(desde, m.capturedStart(2) - desde) + QStringLiteral("****");
        desde = m.capturedEnd(2);
    }
    return resultado + texto.mid(desde);
}

} // namespace

QString OcultarDireccion(const QString& texto, const QString& direccion)
{
    if (direccion.isEmpty())
        return texto;
    QString resultado = texto;
    resultado.replace(direccion, Enmascarar(direccion));
    static const QString prefijoSqlite = QStringLiteral("sqlite:");
    const QString mapeada = direccion.startsWith(prefijoSqlite, Qt::CaseInsensitive)
                                ? MapPath(direccion.mid(prefijoSqlite.size()))
                                : MapPath(direccion);
    if (mapeada != direccion && !mapeada.isEmpty())
        resultado.replace(mapeada, Enmascarar(mapeada));
    return resultado;
}

QString EmpresaMostrada(QWidget* ventana)
{
    const auto* lista = ventana ? ventana->findChild<QComboBox*>(QStringLiteral("cmbEmpresa")) : nullptr;
    if (!lista || lista->currentIndex() < 0)
        return {};
    return lista->currentText().section(QStringLiteral(" - "), 0, 0).trimmed();
}

QString CodigoEmpresa(const QString& texto)
{
    bool entero = false;
    const qlonglong codigo = texto.trimmed().toLongLong(&entero);
    return entero ? QString::number(codigo) : texto.trimmed();
}

} // namespace vx::host
