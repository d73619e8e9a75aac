/*
 * Keeps the counters, times, bar and colour of a long operation and announces each change through
 * Cambio. Inicializar sets the totals, then each item or employee is started and finished, and
 * Finalizar closes the count before Concluir gives the bar its last colour. Items refresh at once,
 * while employees only raise FRefrescoPendiente and wait for RefrescarPorTiempo. A stop request
 * lowers FContinuarProceso, which the operation reads, and from then on messages are ignored. The
 * console form runs the base step first in nearly every override and then prints from the state it
 * left.
 */
#include "engine/Progreso.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <charconv>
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

// Slots can run inside this call, DetenerProceso among them, so the callers here finish updating
// their state first.
void TProgreso::ProcesarMensajes()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

vx::TDateTime TProgreso::InstanteEmpleado() const
{
    if (FReloj)
        return FReloj();
    // Nanoseconds become a fraction of a day, the unit TextoTiempoItem expects. Only differences
    // between two of these readings mean anything.
    return FMonotono.isValid() ? FMonotono.nsecsElapsed() / (1e6 * vx::MSecsPerDay) : 0.0;
}

void TProgreso::Inicializar(int pCantidadDeRegistros, bool pResetAll)
{
    // Started once and never restarted, so the start and the end of an employee are read on the
    // same scale.
    if (!FMonotono.isValid())
        FMonotono.start();
    FRefrescoPendiente = false;
    FDuracionEmpleado = -1;
    NombreItem.clear();
    FItemsAProcesar = pCantidadDeRegistros;
    FItemActual = 0;
    // Without a full reset the error count, the start time of the whole run and a stop already
    // requested carry over into the next stage.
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
    // Comes after FContinuarProceso is restored, because a stopped process ignores messages, this
    // clearing one too. With nothing pending it only emits Cambio.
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
    FDesdeRefresco.start();
}

void TProgreso::MarcarInicioItem()
{
    FRefrescoPendiente = false;
    // A negative duration means that no employee has been timed, so Refrescar and Finalizar leave
    // UltimoTiempo as the item set it.
    FDuracionEmpleado = -1;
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

namespace {

// Name, three blanks and the identification as a whole number, written over `texto`: an
// employee's text goes into the memory the previous one left. Codes are whole numbers:
// those print directly, anything else goes through the picture rules.
void PonerTextoEmpleado(QString& texto, const QString& pNombre, vx::extended pIdentificacion)
{
    const QString nombre = pNombre; // pNombre may be `texto` itself
    texto.resize(0);
    texto += nombre;
    texto += QLatin1String("   ");
    // Below 9e15 the value fits a qint64 with room to spare, and 24 characters hold its digits and
    // sign.
    if (pIdentificacion == std::floor(pIdentificacion) && std::fabs(pIdentificacion) < 9e15L) {
        char cifras[24];
        const auto fin = std::to_chars(cifras, cifras + sizeof cifras, qint64(pIdentificacion)).ptr;
        texto += QLatin1String(cifras, fin - cifras);
    } else {
        texto += vx::FormatFloat(QStringLiteral("0"), pIdentificacion);
    }
}

} // namespace

// An employee counts like an item, but is told by time (see Progreso.h).
void TProgreso::IniciarEmpleado()
{
    if (!FHoraDeInicioTransAsignada) {
        FHoraDeInicioTrans = Ahora();
        FHoraDeInicioTransAsignada = true;
    }
    // FDuracionEmpleado is left alone, so the time of the employee before stays on show while this
    // one runs.
    FInicioEmpleado = InstanteEmpleado();
    FRefrescoPendiente = true;
    RefrescarPorTiempo();
}

void TProgreso::EmpleadoActual(const QString& pNombre, vx::extended pIdentificacion)
{
    PonerTextoEmpleado(NombreItem, pNombre, pIdentificacion);
    ++FItemActual;
    IniciarEmpleado();
}

void TProgreso::EmpleadoActual(const QString& pNombre, int pInRegActu,
                               vx::extended pIdentificacion)
{
    PonerTextoEmpleado(NombreItem, pNombre, pIdentificacion);
    FItemActual = pInRegActu;
    IniciarEmpleado();
}

void TProgreso::TerminarEmpleado()
{
    // The caller has already moved BarraPosicion, which PasoDeColor reads to choose the half of
    // the bar.
    FDuracionEmpleado = InstanteEmpleado() - FInicioEmpleado;
    PasoDeColor();
    FRefrescoPendiente = true;
    RefrescarPorTiempo();
}

bool TProgreso::RefrescarPorTiempo()
{
    // A timer that was never started counts as due, so the first call refreshes at once.
    if (FDesdeRefresco.isValid() && FDesdeRefresco.elapsed() < kIntervaloRefrescoMs)
        return false;
    Refrescar();
    return true;
}

void TProgreso::Refrescar()
{
    // Restarted even when nothing is pending, so the interval counts from the last call.
    FDesdeRefresco.start();
    if (!FRefrescoPendiente)
        return;
    // Lowered before Cambio and the window messages: a slot that calls back into the model then
    // finds nothing pending and does not refresh again.
    FRefrescoPendiente = false;
    const vx::TDateTime ahora = Ahora();
    if (FDuracionEmpleado >= 0)
        UltimoTiempo = TextoTiempoItem(FDuracionEmpleado);
    TiempoTranscurrido = TextoTiempoTranscurrido(FHoraDeInicioTransAsignada ? ahora - FHoraDeInicioTrans : 0);
    emit Cambio();
    ProcesarMensajes();
}

void TProgreso::MostrarTiempos()
{
    // The times written here are fresh and belong to an item, so whatever was waiting of the
    // employees is dropped.
    FRefrescoPendiente = false;
    FDuracionEmpleado = -1;
    const vx::TDateTime ahora = Ahora();
    UltimoTiempo = TextoTiempoItem(ahora - FHoraDeInicioItem);
    TiempoTranscurrido = TextoTiempoTranscurrido(FHoraDeInicioTransAsignada ? ahora - FHoraDeInicioTrans : 0);
}

void TProgreso::PasoDeColor()
{
    // With 10 records, positions 1 to 5 take red from 0 to 255 (yellow at the middle), and 6 to 10
    // take green from 255 to 0. The limits absorb rounding and extra steps.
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
    // The bar stops at its maximum when there is one; with a total of zero it counts on freely.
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
    BarraPosicion = BarraMaximo > 0 ? std::min(BarraPosicion + 1, BarraMaximo) : BarraPosicion + 1;
    TerminarEmpleado();
}

void TProgreso::EmpleadoActualTerminado(int pInRegActu)
{
    BarraPosicion = pInRegActu;
    TerminarEmpleado();
}

// A message is news of its own: what is pending of the employees goes with it.
void TProgreso::MensajeDelProceso(const QString& Value)
{
    // After a stop the text set by DetenerProceso stays to the end, and even the closing message
    // of Finalizar is ignored.
    if (!FContinuarProceso)
        return;
    Mensaje = Value;
    if (FRefrescoPendiente)
        Refrescar();
    else
        emit Cambio();
}

void TProgreso::UltimoError(const QString& Value)
{
    // An empty text clears the last error from view but leaves the count of errors as it was.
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
    // Lowered so that the closing message does not go through Refrescar; the times are brought up
    // to date here, whatever the interval.
    FRefrescoPendiente = false;
    if (FDuracionEmpleado >= 0)
        UltimoTiempo = TextoTiempoItem(FDuracionEmpleado);
    TiempoTranscurrido =
        TextoTiempoTranscurrido(FHoraDeInicioTransAsignada ? Ahora() - FHoraDeInicioTrans : 0);
    MensajeDelProceso(kTerminado);
    SalirHabilitado = true;
    DetenerHabilitado = false;
    ColorBarra = TColorBarra{0, 0, 255};
    emit Cambio();
}

void TProgreso::Concluir(bool pBoExito)
{
    // A stopped run keeps the count and the bar where it was left.
    if (FContinuarProceso) {
        FItemActual = FItemsAProcesar;
        BarraPosicion = BarraMaximo;
    }
    ColorBarra = pBoExito ? TColorBarra{0, 255, 0} : TColorBarra{255, 0, 0};
    emit Cambio();
}

void TProgreso::DetenerProceso()
{
    // The message must go before the flag falls, or MensajeDelProceso would ignore it.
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
    // The quoted letters print as they are, and nn stands for the minutes.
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

void TProgresoConsola::EscribirAvance()
{
    // Printing a line settles the pending one and starts a new interval.
    FLineaPendiente = false;
    FDesdeLinea.start();
    Escribir(TextoItem() + QStringLiteral("  ") + NombreItem);
}

// The last employee's line before whatever comes next, so the terminal ends on the true count.
void TProgresoConsola::EscribirAvancePendiente()
{
    if (FLineaPendiente)
        EscribirAvance();
}

void TProgresoConsola::ItemActualTerminado()
{
    TProgreso::ItemActualTerminado();
    EscribirAvance();
}

void TProgresoConsola::EmpleadoActualTerminado()
{
    TProgreso::EmpleadoActualTerminado();
    FLineaPendiente = true;
    // The first employee prints at once, as the timer has not started; later ones wait for the
    // interval and leave FLineaPendiente raised.
    if (!FDesdeLinea.isValid() || FDesdeLinea.elapsed() >= kIntervaloRefrescoMs)
        EscribirAvance();
}

void TProgresoConsola::EmpleadoActualTerminado(int pInRegActu)
{
    TProgreso::EmpleadoActualTerminado(pInRegActu);
    FLineaPendiente = true;
    if (!FDesdeLinea.isValid() || FDesdeLinea.elapsed() >= kIntervaloRefrescoMs)
        EscribirAvance();
}

void TProgresoConsola::MensajeDelProceso(const QString& Value)
{
    const QString antes = Mensaje;
    TProgreso::MensajeDelProceso(Value);
    // Prints only when the base really changed the text: a message ignored after a stop, a
    // repeated one or an empty one gives no line.
    if (!Mensaje.isEmpty() && Mensaje != antes) {
        EscribirAvancePendiente();
        Escribir(Mensaje);
    }
}

void TProgresoConsola::UltimoError(const QString& Value)
{
    TProgreso::UltimoError(Value);
    // Printed after the base call, which adds the item's name to the text.
    if (!Value.isEmpty())
        Escribir(QStringLiteral("Error: ") + TextoUltimoError);
}

void TProgresoConsola::Finalizar()
{
    // Needed here for a stopped run: its closing message is ignored, so MensajeDelProceso would
    // not write the pending line.
    EscribirAvancePendiente();
    TProgreso::Finalizar();
    Escribir(QStringLiteral("Tiempo Transcurrido: ") + TiempoTranscurrido +
             QStringLiteral("  Número de errores producidos: ") +
             QString::number(FNumeroDeErroresProducidos));
}
