// Employee selection of the main window: "Ver Selección", the employee statement of each
// kind, the parameters the query by example binds, the place names of each row and the
// grid's title.
#include "frontend/UNmPemag.h"

#include "engine/DMgEngin.h"
#include "frontend/genmg/DNmGenmg.h"
#include "host/Ugnproce.h"
#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "host/data/SDataSource.h"
#include "host/ui/VxControles.h"
#include "host/ui/VxDBQbe.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QToolButton>

namespace {

const QStringList kCamposCalculados = TDtmNmGenmg::CamposCalculadosEmpleados();

// Every row's place names are worked out once when the selection opens (each place asked of
// the server once): an address the server does not know stops the selection with its
// message, whatever rows the grid shows later.
void ComprobarLugares(SDataSet& pEmpleados)
{
    pEmpleados.CalcVisibleRows();
}

} // namespace

QString TFrmNmPemag::SentenciaEmpleados(const QString& pStTipo, bool pBoConGrupo)
{
    return TDtmNmGenmg::SentenciaEmpleados(pStTipo, pBoConGrupo);
}

QString TFrmNmPemag::TituloSeleccion(int pInRegistros)
{
    return QStringLiteral(" Selección de Empleados (%1 Reg.) ").arg(pInRegistros);
}

void TFrmNmPemag::SpdBtnVerSeleccionClick(QObject*)
{
    LblSeleccion->setText(TituloSeleccion(0));
    SpdBtnVerSeleccion->setChecked(true);
    SpdBtnVerDatos->setChecked(false);

    const QList<int> marcados = ItemsMarcados();
    const bool esSunat = TipoMagnetico() == QLatin1String("SUNAT");
    try {
        const TSesionCorrida sesion = SesionDeLaVentana();
        sesion.ValidarItems();
        sesion.ValidarNominas();
    } catch (const vx::EVxError&) {
        SpdBtnVerDatosClick(this);
        throw;
    }

    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
    corrida.EmptyDataSet();
    const TDataSetState estado = FilaParametros().State();
    if (estado == dsEdit || estado == dsInsert)
        DtmNmGenmg->CopiarDatos();
    for (int i : marcados) {
        const int codigo = FListCode->at(i).toInt();
        if (esSunat)
            DtmNmGenmg->InsertaRegistroMagnetico(corrida, codigo, ChckLstBxMagneticos->item(i)->text());
        else
            DtmNmGenmg->InsertaRegistroMagnetico(corrida, codigo, QString(), DtmMgEngine->QryNmCaban.get());
    }

    SClientDataSet& empleados = *DtmNmGenmg->QryEmpleados;
    empleados.Close();
    for (const QString& campo : kCamposCalculados)
        if (empleados.FieldDefs->IndexOf(campo) < 0)
            empleados.FieldDefs->AddCalculated(campo, ftString, campo == kCamposCalculados.first() ? 10 : 40);
    const bool conGrupo = !esSunat && VxCmbGprot->currentIndex() > 0;
    FStSentenciaEmpleados = SentenciaEmpleados(TipoMagnetico(), conGrupo);
    empleados.SetCommandText(FStSentenciaEmpleados);
    // The place names follow the row's own codes: worked out once per row, not at every move.
    empleados.CalcOncePerRow = true;
    empleados.SetFilter(QStringLiteral("cod_empl > 0"));
    empleados.SetFiltered(true);
    DtsEmpleados->SetDataSet(&empleados);
    VXDBQbe1->SetDataset(&empleados);
    VXDBQbe1->Kquery(FStSentenciaEmpleados);
    // Files list employees in code order on every engine; a contract's accounts in a fixed
    // order too.
    VXDBQbe1->Orden = TDtmNmGenmg::OrdenEmpleados();
    VXDBQbe1->Inicializar(gBoUsuaAudi);
    VXDBQbe1->OnDespuesDeAbrir = [this](SClientDataSet* ds) {
        TDtmNmGenmg::EtiquetasEmpleados(*ds);
        DBGrdSeleccion->Refrescar();
        ComprobarLugares(*ds);
        ActualizarTitulo();
    };

    AspectoGrilla(true);
    HabilitarParametros(false);
    VXDBQbe1->setEnabled(true);
    BitBtnAcepta->setEnabled(true);
    FStNominasSeleccionadas = DtmNmGenmg->CadenaDeNominaSeleccionados();
    FStSeleccionDe = ClaveSeleccion();
    FBoSeleccionDescartada = false;
}

void TFrmNmPemag::SetupParametrosEmpleados(SClientDataSet* pDataset)
{
    TParams& params = *pDataset->Params;
    TParam* fina = params.FindParam(QStringLiteral("FECFINA"));
    if (!fina)
        fina = params.CreateParam(ftDateTime, QStringLiteral("FECFINA"));
    TParam* inic = params.FindParam(QStringLiteral("FECINIC"));
    if (!inic)
        inic = params.CreateParam(ftDateTime, QStringLiteral("FECINIC"));
    fina->DataType = ftDateTime;
    inic->DataType = ftDateTime;

    SDataSet& fila = FilaParametros();
    const bool hayFila = fila.Active() && (fila.State() == dsInsert || !fila.IsEmpty());
    if (hayFila && !fila.FieldByName(QStringLiteral("fec_apli"))->IsNull()) {
        inic->SetValue(fila.FieldByName(QStringLiteral("fec_inic"))->Value());
        fina->SetValue(fila.FieldByName(QStringLiteral("fec_fina"))->Value());
    } else if (!DtmNmGenmg->FDatos.fec_apli.isNull()) {
        inic->SetValue(DtmNmGenmg->FDatos.fec_inic);
        fina->SetValue(DtmNmGenmg->FDatos.fec_fina);
    }

    const QString sentencia = pDataset->CommandText();
    if (sentencia.contains(QLatin1String(":PSM_COD_EMPR")) && !params.FindParam(QStringLiteral("PSM_COD_EMPR")))
        params.CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(Application()->Tag);
    if (sentencia.contains(QLatin1String(":PSM_COD_GPRO")) && !params.FindParam(QStringLiteral("PSM_COD_GPRO")))
        params.CreateParam(ftSmallint, QStringLiteral("PSM_COD_GPRO"))->SetAsString(VxCmbGprot->CodigoActual());
}

// The place names come from the server function "Localizacion"; each place is asked once
// per company, however many employees live there.
void TFrmNmPemag::CalcularCamposEmpleado(SDataSet* pDataset)
{
    DtmNmGenmg->CalcularLugares(pDataset, *DCOMCnction->AppServer());
}

void TFrmNmPemag::ActualizarTitulo()
{
    const SClientDataSet& empleados = *DtmNmGenmg->QryEmpleados;
    if (empleados.Active())
        LblSeleccion->setText(TituloSeleccion(empleados.RecordCount()));
}

void TFrmNmPemag::AspectoGrilla(bool pBoSeleccion)
{
    QPalette paleta = DBGrdSeleccion->palette();
    const QColor fondo = pBoSeleccion ? palette().color(QPalette::ToolTipBase) : palette().color(QPalette::Button);
    paleta.setColor(QPalette::Base, fondo);
    paleta.setColor(QPalette::Window, fondo);
    DBGrdSeleccion->setPalette(paleta);
    DBGrdSeleccion->setEnabled(pBoSeleccion);
}
