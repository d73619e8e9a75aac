// The main window's enabling rules: the file kind, the check list of definitions or
// structures, "Seleccionar Todo" and "Ver Datos".
#include "frontend/UNmPemag.h"

#include "engine/DMgEngin.h"
#include "frontend/genmg/DNmGenmg.h"
#include "host/Ugnproce.h"
#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "host/ui/VxControles.h"
#include "host/ui/VxDBQbe.h"
#include "run/USesionCorrida.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

void TFrmNmPemag::RGTipoMagneticoClick(QObject*)
{
    SDataSet& fila = FilaParametros();
    FBoMostrando = true;
    if (fila.Active()) {
        if (fila.State() == dsEdit || fila.State() == dsInsert)
            fila.Cancel();
        if (!fila.IsEmpty())
            fila.Delete();
    }

    const int indice = qBound(0, RGTipoMagnetico->ItemIndex(), 3);
    const QString tipo = TSesionCorrida::CodigosTipos().at(indice);
    const bool esSunat = tipo == QLatin1String("SUNAT");
    DtmNmGenmg->FStTipoMagnetico = tipo;
    const QList<QPair<QCheckBox*, QString>> casillas = CasillasNomina();
    for (int i = 0; i < casillas.size(); ++i) {
        casillas.at(i).first->setEnabled(TSesionCorrida::NominaPermitida(tipo, TSesionCorrida::LetrasNomina().at(i)));
        casillas.at(i).first->setChecked(false);
    }
    VxCmbGprot->setEnabled(tipo == QLatin1String("BAN") || tipo == QLatin1String("AFP"));

    RdGrpProcesoSunat->setVisible(esSunat);
    RdGrpProcesoSunat->setEnabled(esSunat);
    PnlGrupoPrototipos->setVisible(!esSunat);
    if (!esSunat) {
        VxCmbGprot->setCurrentIndex(VxCmbGprot->count() > 0 ? 0 : -1);
        RGFuenteDatos->setEnabled(true);
    }

    chkTodos->setChecked(false);
    EdtFecApli->setEnabled(!esSunat);
    VxFecApli->setEnabled(!esSunat);
    BitBtnAcepta->setEnabled(esSunat);
    BtnListado->setEnabled(!esSunat);
    FBoMostrando = false;

    DescartarSeleccionAjena();
    LlenarListaMagneticos();
    if (esSunat && fila.Active())
        fila.Append();
    MostrarParametros();
}

void TFrmNmPemag::RdGrpProcesoSunatClick(QObject*)
{
    DescartarSeleccionAjena();
    LlenarListaMagneticos();
}

QString TFrmNmPemag::ClaveSeleccion() const
{
    const QString tipo = TipoMagnetico();
    return tipo == QLatin1String("SUNAT") ? tipo + QLatin1Char('|') + QString::number(RdGrpProcesoSunat->ItemIndex())
                                          : tipo;
}

// The employees chosen for one kind of file are not another kind's: a run never takes them.
void TFrmNmPemag::DescartarSeleccionAjena()
{
    if (FStSeleccionDe.isEmpty() || FStSeleccionDe == ClaveSeleccion())
        return;
    DtmNmGenmg->QryEmpleados->Close();
    FStSeleccionDe.clear();
    FBoSeleccionDescartada = true;
    LblSeleccion->setText(TituloSeleccion(0));
}

void TFrmNmPemag::LlenarListaMagneticos()
{
    const QSignalBlocker bloqueo(ChckLstBxMagneticos);
    ChckLstBxMagneticos->clear();
    FListCode->clear();
    if (TipoMagnetico() == QLatin1String("SUNAT"))
        LlenarListaSunat();
    else
        LlenarListaDefiniciones();
}

// Two columns for the definitions, one for the structures: the list flows top to bottom
// and wraps into a second column when the items do not fit.
void TFrmNmPemag::LlenarListaDefiniciones()
{
    const int indice = qBound(0, RGTipoMagnetico->ItemIndex(), 3);
    const QList<TItemCorrida> items =
        ItemsDelTipo(*DtmMgEngine, DCOMCnction, Application()->Tag, TSesionCorrida::CodigosTipos().at(indice), QString());
    ChckLstBxMagneticos->setFlow(QListView::TopToBottom);
    ChckLstBxMagneticos->setWrapping(true);
    ChckLstBxMagneticos->setProperty("Columns", 2);
    for (const TItemCorrida& definicion : items) {
        auto* item = new QListWidgetItem(definicion.Nombre, ChckLstBxMagneticos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        FListCode->append(definicion.Codigo);
    }
}

void TFrmNmPemag::LlenarListaSunat()
{
    ChckLstBxMagneticos->setFlow(QListView::TopToBottom);
    ChckLstBxMagneticos->setWrapping(false);
    ChckLstBxMagneticos->setProperty("Columns", 1);
    const QString proceso = RdGrpProcesoSunat->ItemIndex() == 1 ? QStringLiteral("P") : QStringLiteral("T");
    for (const TItemCorrida& estructura : ItemsDelTipo(*DtmMgEngine, DCOMCnction, Application()->Tag, QStringLiteral("SUNAT"), proceso)) {
        auto* item = new QListWidgetItem(QStringLiteral("%1.%2").arg(estructura.Codigo, estructura.Nombre),
                                         ChckLstBxMagneticos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        FListCode->append(estructura.Codigo);
    }
}

QList<int> TFrmNmPemag::ItemsMarcados() const
{
    QList<int> marcados;
    for (int i = 0; i < ChckLstBxMagneticos->count(); ++i)
        if (ChckLstBxMagneticos->item(i)->checkState() == Qt::Checked)
            marcados << i;
    return marcados;
}

void TFrmNmPemag::chkTodosMouseDown()
{
    FBoClickConRaton = true;
}

// Only a click begun with the mouse acts: a change made by the program (or the keyboard)
// leaves the ticks alone.
void TFrmNmPemag::chkTodosClick(QObject*)
{
    if (!FBoClickConRaton)
        return;
    FBoClickConRaton = false;
    const QSignalBlocker bloqueo(ChckLstBxMagneticos);
    const Qt::CheckState estado = chkTodos->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < ChckLstBxMagneticos->count(); ++i)
        ChckLstBxMagneticos->item(i)->setCheckState(estado);
}

void TFrmNmPemag::ChckLstBxMagneticosClick(QObject*)
{
    if (ItemsMarcados().size() < ChckLstBxMagneticos->count())
        chkTodos->setChecked(false);
}

void TFrmNmPemag::SpdBtnVerDatosClick(QObject*)
{
    SpdBtnVerSeleccion->setChecked(false);
    SpdBtnVerDatos->setChecked(true);
    AspectoGrilla(false);
    HabilitarParametros(true);
    VXDBQbe1->setEnabled(false);
    BitBtnAcepta->setEnabled(false);
    for (QPushButton* b : {BtnErrores, BtnNoIncluidos, BtnRegistro})
        b->setEnabled(false);
    // Back to the data view the ticks, the period and the payroll boxes stay as typed.
    const TValoresVentana valores = TomarValores();
    RGTipoMagneticoClick(this);
    DevolverValores(valores);
}
