#pragma once
// Progress of a long operation: what the engine, the SUNAT run and the payment register
// report while they work, and the stop request they poll between items.
//
// IProgreso (session/VxProgreso.h) is what the running operation sees. TProgreso is the model
// behind the progress window TFrmInfoP50: the window only shows its state (it listens to
// Cambio) and its "Detener Proceso" button calls DetenerProceso. TProgresoConsola is the headless form
// for the batch runner: the same model, printing one line per event.
//
// Items (NombreItemActual, ItemActualTerminado) are few and each one is told at once.
// Employees come by the tens of thousands: their counters stay exact at every call, but the
// window and the terminal hear of them by time, a few times a second (Cambio, and with it
// the pending window messages and the stop button), never once per employee.

#include "session/VxProgreso.h"
#include "runtime/VxRuntime.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

class QTextStream;

// Colour of the bar, 0..255 per component.
struct TColorBarra
{
    int Rojo = 0;
    int Verde = 255;
    int Azul = 0;
    bool operator==(const TColorBarra&) const = default;
};

class TProgreso : public QObject, public IProgreso
{
    Q_OBJECT
public:
    using TReloj = std::function<vx::TDateTime()>;

    // pReloj gives "now"; by default the module's clock (vx::Now).
    explicit TProgreso(QObject* owner = nullptr, TReloj pReloj = {});
    ~TProgreso() override;

    void Inicializar(int pCantidadDeRegistros, bool pResetAll) override;
    void NombreItemActual(const QString& Value) override;
    void NombreItemActual(const QString& Value, int pInRegActu) override;
    void EmpleadoActual(const QString& pNombre, vx::extended pIdentificacion) override;
    void EmpleadoActual(const QString& pNombre, int pInRegActu,
                        vx::extended pIdentificacion) override;
    void ItemActualTerminado() override;
    void EmpleadoActualTerminado() override;
    void EmpleadoActualTerminado(int pInRegActu) override;
    void MensajeDelProceso(const QString& Value) override;
    void UltimoError(const QString& Value) override;
    void Finalizar() override;
    // After Finalizar, how the work ended: a run that was not stopped counts every item to
    // its end; the bar turns green when it went well, red when not.
    void Concluir(bool pBoExito);
    bool ContinuarProceso() const override { return FContinuarProceso; }
    // The "Detener Proceso" button.
    void DetenerProceso() override;
    // "&Ver Detalles": shows or hides the details panel.
    void AlternarDetalles();

    // Lets pending window messages run (so the stop button is heard). The one place the
    // model calls QCoreApplication::processEvents.
    void ProcesarMensajes() override;

    // How often the employees' progress is told (Cambio and the window messages).
    static constexpr qint64 kIntervaloRefrescoMs = 200;

    // "Item 3 de 10": the number and the total shown around " de ".
    QString TextoItem() const;
    // Item time as minutes, seconds and milliseconds without leading zeros ("0m:1s:250ms").
    static QString TextoTiempoItem(vx::TDateTime pDuracion);
    // Elapsed time as h"h":nn"m":ss"s" ("0h:00m:05s").
    static QString TextoTiempoTranscurrido(vx::TDateTime pDuracion);

    // State, read by the window and by tests.
    int FItemsAProcesar = 0;
    int FItemActual = 0;
    bool FContinuarProceso = true;
    vx::TDateTime FHoraDeInicioTrans = 0;
    vx::TDateTime FHoraDeInicioItem = 0;
    bool FHoraDeInicioTransAsignada = false;
    int FNumeroDeErroresProducidos = 0;
    bool FVerDetalles = true;
    double FColorRojo = 0;
    double FColorVerde = 255;
    double FPasosDeColor = 0;

    QString Caption = QStringLiteral("Información del Proceso");
    QString NombreItem;              // item being processed
    QString Mensaje;                 // "Mensaje del Proceso:"
    QString TextoUltimoError;        // "Último Error:"
    QString UltimoTiempo = QStringLiteral("00m:00s:00ms");      // "Último tiempo Registrado:"
    QString TiempoTranscurrido = QStringLiteral("0h:00m:00s");  // "Tiempo Transcurrido:"
    int BarraMaximo = 0;
    int BarraPosicion = 0;
    TColorBarra ColorBarra;
    bool SalirHabilitado = false;    // "&Salir"
    bool DetenerHabilitado = true;   // "Detener Proceso"
    bool Visible = false;            // shown (not modal) by Inicializar

signals:
    // Any state above changed (for the employees' counters: by time, see above).
    void Cambio();

protected:
    // The employees' progress changed since it was last told.
    bool RefrescoPendiente() const { return FRefrescoPendiente; }
    // Tells the employees' progress when the interval has passed (true when it did).
    bool RefrescarPorTiempo();
    // Tells what is pending now, whatever the interval.
    void Refrescar();

private:
    vx::TDateTime Ahora() const;
    void MarcarInicioItem();
    void IniciarEmpleado();
    void TerminarEmpleado();
    void PasoDeColor();
    void MostrarTiempos();
    void AvanzarBarra();
    // Where an employee starts and ends: the model's clock when one was given, else a
    // monotonic one (the wall clock of the machine costs a zone lookup each time).
    vx::TDateTime InstanteEmpleado() const;

    TReloj FReloj;
    QElapsedTimer FDesdeRefresco;
    QElapsedTimer FMonotono;
    bool FRefrescoPendiente = false;
    // The employee being timed and the last one finished, for UltimoTiempo.
    vx::TDateTime FInicioEmpleado = 0;
    vx::TDateTime FDuracionEmpleado = -1;
};

// Headless progress for the batch runner: the same model, one line per event on `out`
// (items finished, messages, errors, the end); employees a line a few times a second, and
// the last one before the next message or the end. `out` must outlive this object.
class TProgresoConsola : public TProgreso
{
    Q_OBJECT
public:
    explicit TProgresoConsola(QTextStream& out, QObject* owner = nullptr, TReloj pReloj = {});

    void ItemActualTerminado() override;
    void EmpleadoActualTerminado() override;
    void EmpleadoActualTerminado(int pInRegActu) override;
    void MensajeDelProceso(const QString& Value) override;
    void UltimoError(const QString& Value) override;
    void Finalizar() override;
    // After Finalizar, how the work ended: a run that was not stopped counts every item to
    // its end; the bar turns green when it went well, red when not.
    void Concluir(bool pBoExito);

private:
    void Escribir(const QString& linea);
    void EscribirAvance();
    void EscribirAvancePendiente();
    QTextStream& FOut;
    QElapsedTimer FDesdeLinea;
    bool FLineaPendiente = false;
};
