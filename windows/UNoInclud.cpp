/*
 * Asks which of four criteria the not-included comparison should apply and carries the answer back
 * as a map of booleans. The entity type in the request selects the checkbox texts. The registered
 * callback runs the dialog modally and, on acceptance, adds the answers to the caller's map, from
 * which CriteriosDeDatos rebuilds the criteria.
 */
#include "windows/UNoInclud.h"

#include "session/VxUi.h"
#include "ui/VxUiGui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmNoInclud::TFrmNoInclud(const QString& pStTipEnti, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Selección de Comparación"));
    const QStringList textos = TextosCriteriosNoIncluidos(pStTipEnti);
    auto* capa = new QVBoxLayout(this);
    QCheckBox** casillas[] = {&ChkActivos, &ChkConsignacion, &ChkEntidad, &ChkCuentaActiva};
    // The texts are matched to the boxes by position, so the list must hold at least four, in the
    // order of casillas.
    for (int i = 0; i < 4; ++i) {
        *casillas[i] = new QCheckBox(textos.at(i), this);
        capa->addWidget(*casillas[i]);
    }
    auto* botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    capa->addWidget(botones);
}

void TFrmNoInclud::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every show ticks all four boxes again, discarding earlier choices. Before the first show
    // they are unticked, so Criterios would return four false values.
    for (QCheckBox* c : {ChkActivos, ChkConsignacion, ChkEntidad, ChkCuentaActiva})
        c->setChecked(true);
}

TCriteriosNoIncluidos TFrmNoInclud::Criterios() const
{
    // Filled by position: the order must follow the fields of TCriteriosNoIncluidos, here and in
    // CriteriosDeDatos.
    return {ChkActivos->isChecked(), ChkConsignacion->isChecked(), ChkEntidad->isChecked(),
            ChkCuentaActiva->isChecked()};
}

QVariantMap TFrmNoInclud::DatosDeCriterios(const TCriteriosNoIncluidos& c)
{
    return {{QStringLiteral("activos"), c.ActivosOPensionados},
            {QStringLiteral("consignacion"), c.PagoPorConsignacion},
            {QStringLiteral("entidad"), c.CuentaEnLaEntidad},
            {QStringLiteral("activa"), c.CuentaActivaAlAbono}};
}

TCriteriosNoIncluidos TFrmNoInclud::CriteriosDeDatos(const QVariantMap& d)
{
    // A missing key counts as true, matching the dialog's initial ticks. A map holding just
    // "activos" = false gives false, true, true, true.
    return {d.value(QStringLiteral("activos"), true).toBool(),
            d.value(QStringLiteral("consignacion"), true).toBool(),
            d.value(QStringLiteral("entidad"), true).toBool(),
            d.value(QStringLiteral("activa"), true).toBool()};
}

void TFrmNoInclud::RegistrarDialogo()
{
    vx::RegistrarDialogo(QStringLiteral("TFrmNoInclud"), [](const vx::UiRequest&, QVariantMap& data) {
        TFrmNoInclud dialogo(data.value(QStringLiteral("tip_enti")).toString());
        if (dialogo.exec() != QDialog::Accepted)
            return int(vx::mrCancel);
        // Merges the four keys into the map, leaving "tip_enti" in place; a cancelled dialog
        // leaves the map as it was.
        data.insert(DatosDeCriterios(dialogo.Criterios()));
        return int(vx::mrOk);
    });
}
