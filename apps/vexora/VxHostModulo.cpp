#include "apps/vexora/VxHostModulo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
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
    marco.resize(ventana->sizeHint().expandedTo(QSize(900, 650)));
    area->installEventFilter(new ReenvioTamano(area, modulo));
}

} // namespace vx::host
