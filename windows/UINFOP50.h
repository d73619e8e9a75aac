#pragma once
// TFrmInfoP50: the progress window. It shows the state of a progress model (TProgreso):
// the item, its number " de " the total, the coloured bar, the message, the last error and
// the error count, the item time and the elapsed time. The running operation talks to the
// model; the window only follows it and offers "Detener Proceso", "&Salir" and
// "&Ver Detalles".

#include "engine/Progreso.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;


class TFrmInfoP50 : public QDialog
{
    Q_OBJECT
public:
    // Shows `modelo` (owned); by default a TProgreso on the machine's clock.
    explicit TFrmInfoP50(QWidget* parent = nullptr, std::unique_ptr<TProgreso> modelo = {});
    ~TFrmInfoP50() override;

    TProgreso& Progreso() const { return *FProgreso; }

    // Buttons.
    void BtnDetenerClick();
    void BtnSalirClick();
    void BtnVerDetallesClick();

    // Copies the model's state into the controls (runs on every change the model tells: the
    // employees' counters a few times a second, see Progreso.h); a control is touched only
    // when what it shows changed.
    void Mostrar();

    QLabel* LblItem = nullptr;             // item being processed
    QLabel* LblNumeroItem = nullptr;       // "n de total"
    QProgressBar* PrgBarra = nullptr;
    QLabel* LblMensaje = nullptr;          // value of "Mensaje del Proceso:"
    QLabel* LblUltimoError = nullptr;      // value of "Último Error:"
    QLabel* LblNumeroErrores = nullptr;    // value of "Número de errores producidos:"
    QGroupBox* GrpEstadisticas = nullptr;  // " Estadísticas "
    QLabel* LblUltimoTiempo = nullptr;     // value of "Último tiempo Registrado:"
    QLabel* LblTiempoTranscurrido = nullptr;
    QWidget* PnlDetalleErrores = nullptr;  // first detail panel (message, errors)
    QWidget* PnlDetalleTiempos = nullptr;  // second detail panel (times)
    QPushButton* BtnDetener = nullptr;     // "Detener Proceso"
    QPushButton* BtnSalir = nullptr;       // "&Salir"
    QPushButton* BtnVerDetalles = nullptr; // "&Ver Detalles"

private:
    void CrearControles();
    void AplicarDetalles();

    std::unique_ptr<TProgreso> FProgreso;
    bool FDetallesMostrados = true;
    TColorBarra FColorMostrado;
    bool FColorAplicado = false;
    int FErroresMostrados = -1;
};
