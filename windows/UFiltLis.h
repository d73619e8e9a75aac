#pragma once
// TFrmFiltList: "Propiedades de Listado", the options of the listing of a run. Its rules are
// the engine's (engine/UFiltLis_Reglas.h); the window only shows them.

#include "engine/UFiltLis_Reglas.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TFrmFiltList : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFiltList(const QString& pStTipoMagnetico, QWidget* parent = nullptr);

    TOpcionesListado Opciones() const { return FOpciones; }

    // The dialog's answers in a data map: "mensaje", "filtrar" (0..2), "listado" (0 detailed,
    // 1 general), "cheques", "excel".
    static QVariantMap DatosDeOpciones(const TOpcionesListado& pOpciones);
    static TOpcionesListado OpcionesDeDatos(const QVariantMap& pDatos);
    // Registers the windowed answer of "TFrmFiltList" (data "tipo": the kind code).
    static void RegistrarDialogo();

    QLineEdit* EdtMensaje = nullptr;
    QRadioButton* RbCorriente = nullptr;
    QRadioButton* RbAhorros = nullptr;
    QRadioButton* RbAmbas = nullptr;
    QRadioButton* RbDetallado = nullptr;
    QRadioButton* RbGeneral = nullptr;
    QCheckBox* ChkCheques = nullptr;
    QCheckBox* ChkExcel = nullptr;

private:
    void Mostrar();
    void Leer();
    TOpcionesListado FOpciones;
    bool FMostrando = false;
};
