#include "engine/Progreso.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

const QString kDeteniendo = QStringLiteral("DETENIENDO EL PROCESO...");
const QString kTerminado = QStringLiteral("PROCESO TERMINADO");

} // namespace

TProgreso::TProgreso(QObject* owner, TReloj pReloj)
    : QObject(owner), FReloj(std::move(pReloj))
{
}

TProgreso::~TProgreso() = default;

vx::TDateTime TProgreso::Ahora() const
{
    return FReloj ? FReloj() : vx::Now();
}

void TProgreso::ProcesarMensajes()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TProgreso::Inicializar(int pCantidadDeRegistros, bool pResetAll)
{
    NombreItem.clear();
    FItemsAProcesar = pCantidadDeRegistros;
    FItemActual = 0;
    if (pResetAll) {
        FNumeroDeErroresProducidos = 0;
        TextoUltimoError.clear();
        UltimoTiempo = QStringLiteral("00m:00s:00ms");
        TiempoTranscurrido = QStringLiteral("0h:00m:00s");
        SalirHabilitado = false;
        DetenerHabilitado = true;
        FHoraDeInicioTransAsignada = false;
        FContinuarProceso = true;
    }
    MensajeDelProceso(QString());
    BarraMaximo = pCantidadDeRegistros;
    BarraPosicion = 0;
    FColorRojo = 0;
    FColorVerde = 255;
    // With nothing to count there is no step: the bar stays green.
    FPasosDeColor = pCantidadDeRegistros > 0 ? 255.0 / (pCantidadDeRegistros / 2.0) : 0.0;
    ColorBarra = TColorBarra{0, 255, 0};
    Visible = true;
    emit Cambio();
    ProcesarMensajes();
}

void TProgreso::MarcarInicioItem()
{
    const vx::TDateTime ahora = Ahora();
    if (!FHoraDeInicioTransAsignada) {
        FHoraDeInicioTrans = ahora;
        FHoraDeInicioTransAsignada = true;
    }
    FHoraDeInicioItem = ahora;
    emit Cambio();
    ProcesarMensajes();
}

void TProgreso::NombreItemActual(const QString& Value)
{
    NombreItem = Value;
    ++FItemActual;
    MarcarInicioItem();
}

void TProgreso::NombreItemActual(const QString& Value, int pInRegActu)
{
    NombreItem = Value;
    FItemActual = pInRegActu;
    MarcarInicioItem();
}

void TProgreso::EmpleadoActual(const QString& pNombre, vx::extended pIdentificacion)
{
    NombreItemActual(pNombre + QStringLiteral("   ") + vx::FormatFloat(QStringLiteral("0"), pIdentificacion));
}

void TProgreso::EmpleadoActual(const QString& pNombre, int pInRegActu,
                               vx::extended pIdentificacion)
{
    NombreItemActual(pNombre + QStringLiteral("   ") + vx::FormatFloat(QStringLiteral("0"), pIdentificacion),
                     pInRegActu);
}

void TProgreso::MostrarTiempos()
{
    const vx::TDateTime ahora = Ahora();
    UltimoTiempo = TextoTiempoItem(ahora - FHoraDeInicioItem);
    TiempoTranscurrido = TextoTiempoTranscurrido(FHoraDeInicioTransAsignada ? ahora - FHoraDeInicioTrans : 0);
}

void TProgreso::PasoDeColor()
{
    const double fraccion = BarraMaximo > 0 ? double(BarraPosicion) / BarraMaximo : 0.0;
    if (fraccion > 0.5)
        FColorVerde = std::max(0.0, FColorVerde - FPasosDeColor);
    else
        FColorRojo = std::min(255.0, FColorRojo + FPasosDeColor);
    ColorBarra = TColorBarra{int(FColorRojo), int(FColorVerde), 0};
}

void TProgreso::AvanzarBarra()
{
    MostrarTiempos();
    BarraPosicion = BarraMaximo > 0 ? std::min(BarraPosicion + 1, BarraMaximo) : BarraPosicion + 1;
    PasoDeColor();
    emit Cambio();
}

void TProgreso::ItemActualTerminado()
{
    AvanzarBarra();
}

void TProgreso::EmpleadoActualTerminado()
{
    AvanzarBarra();
}

void TProgreso::EmpleadoActualTerminado(int pInRegActu)
{
    MostrarTiempos();
    BarraPosicion = pInRegActu;
    PasoDeColor();
    emit Cambio();
}

void TProgreso::MensajeDelProceso(const QString& Value)
{
    if (!FContinuarProceso)
        return;
    Mensaje = Value;
    emit Cambio();
}

void TProgreso::UltimoError(const QString& Value)
{
    if (Value.isEmpty()) {
        TextoUltimoError.clear();
    } else {
        TextoUltimoError = Value + QStringLiteral(": ") + NombreItem;
        ++FNumeroDeErroresProducidos;
    }
    emit Cambio();
}

void TProgreso::Finalizar()
{
    TiempoTranscurrido =
        TextoTiempoTranscurrido(FHoraDeInicioTransAsignada ? Ahora() - FHoraDeInicioTrans : 0);
    MensajeDelProceso(kTerminado);
    SalirHabilitado = true;
    DetenerHabilitado = false;
    ColorBarra = TColorBarra{0, 0, 255};
    emit Cambio();
}

void TProgreso::DetenerProceso()
{
    MensajeDelProceso(kDeteniendo);
    FContinuarProceso = false;
    emit Cambio();
}

void TProgreso::AlternarDetalles()
{
    FVerDetalles = !FVerDetalles;
    emit Cambio();
}

QString TProgreso::TextoItem() const
{
    return QString::number(FItemActual) + QStringLiteral(" de ") + QString::number(FItemsAProcesar);
}

QString TProgreso::TextoTiempoItem(vx::TDateTime pDuracion)
{
    // Whole minutes, so an item that took more than an hour does not lose its hours.
    const qint64 ms = std::llround(std::max(0.0, pDuracion) * vx::MSecsPerDay);
    return QStringLiteral("%1m:%2s:%3ms").arg(ms / 60000).arg(ms / 1000 % 60).arg(ms % 1000);
}

QString TProgreso::TextoTiempoTranscurrido(vx::TDateTime pDuracion)
{
    return vx::FormatDateTime(QStringLiteral("h\"h\":nn\"m\":ss\"s\""), std::max(0.0, pDuracion));
}

// --- Headless form ----------------------------------------------------------------------

TProgresoConsola::TProgresoConsola(QTextStream& out, QObject* owner, TReloj pReloj)
    : TProgreso(owner, std::move(pReloj)), FOut(out)
{
}

void TProgresoConsola::Escribir(const QString& linea)
{
    FOut << linea << '\n';
    FOut.flush();
}

void TProgresoConsola::ItemActualTerminado()
{
    TProgreso::ItemActualTerminado();
    Escribir(TextoItem() + QStringLiteral("  ") + NombreItem);
}

void TProgresoConsola::EmpleadoActualTerminado()
{
    TProgreso::EmpleadoActualTerminado();
    Escribir(TextoItem() + QStringLiteral("  ") + NombreItem);
}

void TProgresoConsola::EmpleadoActualTerminado(int pInRegActu)
{
    TProgreso::EmpleadoActualTerminado(pInRegActu);
    Escribir(TextoItem() + QStringLiteral("  ") + NombreItem);
}

void TProgresoConsola::MensajeDelProceso(const QString& Value)
{
    const QString antes = Mensaje;
    TProgreso::MensajeDelProceso(Value);
    if (!Mensaje.isEmpty() && Mensaje != antes)
        Escribir(Mensaje);
}

void TProgresoConsola::UltimoError(const QString& Value)
{
    TProgreso::UltimoError(Value);
    if (!Value.isEmpty())
        Escribir(QStringLiteral("Error: ") + TextoUltimoError);
}

void TProgresoConsola::Finalizar()
{
    TProgreso::Finalizar();
    Escribir(QStringLiteral("Tiempo Transcurrido: ") + TiempoTranscurrido +
             QStringLiteral("  Número de errores producidos: ") +
             QString::number(FNumeroDeErroresProducidos));
}
