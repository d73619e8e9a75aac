#pragma once
// TFrmNoInclud: "Selección de Comparación", the four criteria of the not-included report.
// The statement they make is the engine's (engine/UNoInclud_Reglas.h).

#include "engine/UNoInclud_Reglas.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;

class TFrmNoInclud : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNoInclud(const QString& pStTipEnti, QWidget* parent = nullptr);

    TCriteriosNoIncluidos Criterios() const;

    // "activos", "consignacion", "entidad", "activa" (booleans).
    static QVariantMap DatosDeCriterios(const TCriteriosNoIncluidos& pCriterios);
    static TCriteriosNoIncluidos CriteriosDeDatos(const QVariantMap& pDatos);
    // Registers the windowed answer of "TFrmNoInclud" (data "tip_enti").
    static void RegistrarDialogo();

    QCheckBox* ChkActivos = nullptr;
    QCheckBox* ChkConsignacion = nullptr;
    QCheckBox* ChkEntidad = nullptr;
    QCheckBox* ChkCuentaActiva = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
