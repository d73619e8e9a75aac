#pragma once
// "Generador de Formatos de Fecha": composes the server-date format from its parts with a
// live example; OK saves it in the settings file, Cancel leaves the file alone.

#include "engine/UFmtFech_Reglas.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class TVxRadioGroup;

class TFrmFmtFecha : public QDialog
{
    Q_OBJECT
public:
    // Builds the controls and loads them from the settings file (FormShow).
    explicit TFrmFmtFecha(QWidget* parent = nullptr);

    // Handlers, public so that tests drive the dialog without clicks.
    void FormShow();                  // fields from the file, controls from the fields
    void ChkImprimirClick();          // any of the three check boxes
    void RgOrdenClick();
    void RgDiasClick();
    void RgMesesClick();
    void RgAnosClick();
    void RgPrimerSeparadorClick();
    void RgSegundoSeparadorClick();
    void EdtPrimerSeparadorChange();
    void EdtSegundoSeparadorChange();
    void BtnAceptarClick();           // writes every field, then closes with OK
    void BtnCancelarClick();          // closes, writing nothing

    // Registers this window as the windowed answer of dialog "TFrmFmtFecha".
    static void RegistrarDialogo();

    TFormatoFecha FFormatoFecha;

    QCheckBox* ChkDia = nullptr;      // "Día"
    QCheckBox* ChkMes = nullptr;      // "Mes"
    QCheckBox* ChkAno = nullptr;      // "Año"
    TVxRadioGroup* RgOrden = nullptr;
    TVxRadioGroup* RgDias = nullptr;
    TVxRadioGroup* RgMeses = nullptr;
    TVxRadioGroup* RgAnos = nullptr;
    TVxRadioGroup* RgPrimerSeparador = nullptr;
    TVxRadioGroup* RgSegundoSeparador = nullptr;
    QLineEdit* EdtPrimerSeparador = nullptr;
    QLineEdit* EdtSegundoSeparador = nullptr;
    QLineEdit* EdtEjemplo = nullptr;  // read-only

private:
    void CrearControles();
    void MostrarSeparador(const QString& separador, TVxRadioGroup* grupo, QLineEdit* texto);
    QString LeerSeparador(TVxRadioGroup* grupo, QLineEdit* texto);
    void Rearmar(); // ArmarFormato and refresh the example
};

// Opens the dialog modally through the UI seam (dialog "TFrmFmtFecha"); returns the
// ModalResult.
int MostrarFormatoFechaServidor(QWidget* parent);
