/*
 * Lets the user set the options of a listing and hands them back to the caller as a data map.
 * FOpciones holds the state: the constructor fills it for the kind code, and Mostrar copies it to
 * the controls. The listing class and the Excel box go through the engine's rules as soon as they
 * change, while Leer collects the remaining answers on OK. RegistrarDialogo ties this to the UI
 * seam, running the window and merging its answers into the request's data.
 */
#include "windows/UFiltLis.h"

#include "session/VxUi.h"
#include "ui/VxUiGui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmFiltList::TFrmFiltList(const QString& pStTipoMagnetico, QWidget* parent)
    : QDialog(parent), FOpciones(OpcionesInicialesListado(pStTipoMagnetico))
{
    setWindowTitle(QStringLiteral("Propiedades de Listado"));
    EdtMensaje = new QLineEdit(this);

    // Radio buttons exclude each other among siblings of one parent, so a separate group box for
    // each set keeps the filter choice independent of the listing class.
    auto* grupoFiltro = new QGroupBox(QStringLiteral("Filtrar"), this);
    RbCorriente = new QRadioButton(QStringLiteral("Cuenta Corriente"), grupoFiltro);
    RbAhorros = new QRadioButton(QStringLiteral("Cuenta de Ahorros"), grupoFiltro);
    RbAmbas = new QRadioButton(QStringLiteral("Ambas"), grupoFiltro);
    auto* capaFiltro = new QVBoxLayout(grupoFiltro);
    for (QRadioButton* r : {RbCorriente, RbAhorros, RbAmbas})
        capaFiltro->addWidget(r);

    auto* grupoListado = new QGroupBox(QStringLiteral("Listado"), this);
    RbDetallado = new QRadioButton(QStringLiteral("Detallado"), grupoListado);
    RbGeneral = new QRadioButton(QStringLiteral("General"), grupoListado);
    auto* capaListado = new QVBoxLayout(grupoListado);
    capaListado->addWidget(RbDetallado);
    capaListado->addWidget(RbGeneral);
    // Set once here and not refreshed by Mostrar: whether the listing class may be chosen depends
    // on the kind code alone.
    grupoListado->setEnabled(FOpciones.ListadoHabilitado);

    ChkCheques = new QCheckBox(QStringLiteral("Incluir Cheques"), this);
    ChkExcel = new QCheckBox(QStringLiteral("Exportar Excel"), this);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Mensaje"), EdtMensaje);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(grupoFiltro);
    grupos->addWidget(grupoListado);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(formulario);
    capa->addLayout(grupos);
    capa->addWidget(ChkCheques);
    capa->addWidget(ChkExcel);
    capa->addWidget(botones);

    // The first fill comes before the connections, so loading the initial options runs no handler.
    Mostrar();
    // toggled also fires for the button that loses the mark, hence the test on marcado. FMostrando
    // drops the signals that Mostrar itself causes, which would otherwise call it again.
    connect(RbDetallado, &QRadioButton::toggled, this, [this](bool marcado) {
        if (FMostrando || !marcado)
            return;
        ElegirClaseListado(FOpciones, TClaseListado::Detallado);
        Mostrar();
    });
    connect(RbGeneral, &QRadioButton::toggled, this, [this](bool marcado) {
        if (FMostrando || !marcado)
            return;
        ElegirClaseListado(FOpciones, TClaseListado::General);
        Mostrar();
    });
    connect(ChkExcel, &QCheckBox::toggled, this, [this](bool marcado) {
        if (FMostrando)
            return;
        MarcarExportarExcel(FOpciones, marcado);
        Mostrar();
    });
    connect(botones, &QDialogButtonBox::accepted, this, [this] {
        Leer();
        accept();
    });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Copies FOpciones to the controls with FMostrando raised, so the handlers ignore these changes.
// EdtMensaje is not written, so typed text survives a refresh.
void TFrmFiltList::Mostrar()
{
    FMostrando = true;
    // Qt ignores setChecked(false) on the marked button of an exclusive set; the call with true is
    // what clears it. Going from RbCorriente to RbAmbas, the first call does nothing and the third
    // moves the mark.
    RbCorriente->setChecked(FOpciones.Filtrar == TFiltroListado::CuentaCorriente);
    RbAhorros->setChecked(FOpciones.Filtrar == TFiltroListado::CuentaAhorros);
    RbAmbas->setChecked(FOpciones.Filtrar == TFiltroListado::Ambas);
    RbDetallado->setChecked(FOpciones.Listado == TClaseListado::Detallado);
    RbGeneral->setChecked(FOpciones.Listado == TClaseListado::General);
    ChkExcel->setEnabled(FOpciones.ExcelHabilitado);
    ChkExcel->setChecked(FOpciones.ExportarExcel);
    ChkCheques->setEnabled(FOpciones.ChequesHabilitado);
    ChkCheques->setChecked(FOpciones.IncluirCheques);
    FMostrando = false;
}

// Listado and ExportarExcel are not read here because their handlers already keep them in
// FOpciones.
void TFrmFiltList::Leer()
{
    FOpciones.Mensaje = EdtMensaje->text();
    FOpciones.Filtrar = RbCorriente->isChecked() ? TFiltroListado::CuentaCorriente
                        : RbAhorros->isChecked() ? TFiltroListado::CuentaAhorros
                                                 : TFiltroListado::Ambas;
    // A box that is ticked but disabled counts as not ticked.
    FOpciones.IncluirCheques = ChkCheques->isChecked() && FOpciones.ChequesHabilitado;
}

QVariantMap TFrmFiltList::DatosDeOpciones(const TOpcionesListado& o)
{
    return {{QStringLiteral("mensaje"), o.Mensaje},
            {QStringLiteral("filtrar"), int(o.Filtrar)},
            {QStringLiteral("listado"), int(o.Listado)},
            {QStringLiteral("cheques"), o.IncluirCheques},
            {QStringLiteral("excel"), o.ExportarExcel}};
}

// The reverse of DatosDeOpciones, tolerant of bad data: a missing "filtrar" gives 2, while 7 is
// cut to 2 and -3 to 0. Any "listado" other than 1 means Detallado. The enabling flags do not
// travel in the map.
TOpcionesListado TFrmFiltList::OpcionesDeDatos(const QVariantMap& d)
{
    TOpcionesListado o;
    o.Mensaje = d.value(QStringLiteral("mensaje")).toString();
    o.Filtrar = TFiltroListado(qBound(0, d.value(QStringLiteral("filtrar"), 2).toInt(), 2));
    o.Listado = d.value(QStringLiteral("listado")).toInt() == 1 ? TClaseListado::General : TClaseListado::Detallado;
    o.IncluirCheques = d.value(QStringLiteral("cheques")).toBool();
    o.ExportarExcel = d.value(QStringLiteral("excel")).toBool();
    return o;
}

void TFrmFiltList::RegistrarDialogo()
{
    vx::RegistrarDialogo(QStringLiteral("TFrmFiltList"), [](const vx::UiRequest&, QVariantMap& data) {
        TFrmFiltList dialogo(data.value(QStringLiteral("tipo")).toString());
        if (dialogo.exec() != QDialog::Accepted)
            return int(vx::mrCancel);
        // Overwrites the answer keys and leaves the others, such as "tipo", in place. On cancel
        // the data stays as it came.
        data.insert(DatosDeOpciones(dialogo.Opciones()));
        return int(vx::mrOk);
    });
}
