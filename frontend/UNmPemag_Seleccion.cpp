// Employee selection of the main window: "Ver Selección", the employee statement of each
// kind, the parameters the query by example binds, the place names of each row and the
// grid's title.
#include "frontend/UNmPemag.h"

#include "engine/DMgEngin.h"
#include "frontend/DNmGenmg.h"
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

const char* const kColumnasEmpleados =
    "SELECT c.cod_empr, c.cod_empl, e.nom_empl, e.ape_empl, e.tip_docu, c.nro_cont,\n"
    "       c.cod_tnom, n.nom_tnom, c.cod_cenp, c.cod_ccos, c.cod_arbo, c.ide_arbo,\n"
    "       c.cod_niv1, c.cod_niv2, c.cod_niv3, c.cod_niv4, c.cod_niv5, c.cod_niv6, c.cod_niv7,\n"
    "       c.rmt_nive, c.ind_acti, t.tip_enti, t.cod_enti, t.cla_cuen, t.nro_cuen, t.cod_sucu,\n"
    "       c.cod_gpro, e.DTO_RESI, e.MPI_RESI, e.LOC_RESI, e.PAI_RESI, e.DIR_RESI,\n"
    "       c.FEC_DEJA, c.FEC_INGR, c.TIP_RETE, c.TIP_CONT, t.tip_mone, c.COD_MDEJ,\n"
    "       e.REL_EMPL, c.SUE_BASI, e.FEC_NACI, e.PAI_NACI, e.SEX_EMPL, e.PRI_APEE, e.SDO_APEE,\n"
    "       e.PAI_EXTR, e.TEL_RESI, e.BOX_MAIL, e.PAI_EXPE, e.IND_DISC, c.COD_ESCA, c.TIP_CNFJ\n"
    "  FROM NM_CONTR c, NM_CUENT t, BI_EMPLE e, NM_TNOMI n\n"
    " WHERE c.cod_empr = t.cod_empr and c.cod_empl = t.cod_empl and c.nro_cont = t.nro_cont\n"
    "   and c.cod_empr = e.cod_empr and c.cod_empl = e.cod_empl\n"
    "   and c.cod_empr = n.cod_empr and c.cod_tnom = n.cod_tnom\n"
    "   and c.fec_ingr <= :FECFINA\n";

struct TFiltroTipo
{
    const char* Tipo;
    const char* FormaPago;   // condition on the contract's way of payment
    const char* Entidad;     // condition on the account's entity type
};

constexpr TFiltroTipo kFiltros[] = {
    {"BAN", "   and c.for_pago = 'G'\n", "   and ( t.tip_enti = 'BAN' or t.tip_enti = 'COR')\n"},
    {"AFC", "", "   and t.tip_enti = 'AFC'\n"},
    {"AFP", "   and c.for_pago <> 'E'\n", "   and t.tip_enti = 'AFP'\n"},
};

const QStringList kCamposCalculados = {QStringLiteral("DtfNmbEmpresa"), QStringLiteral("DtfNomDepartamento"),
                                       QStringLiteral("DtfNomMunicipio"), QStringLiteral("DtfNomLocalidad")};

} // namespace

QString TFrmNmPemag::SentenciaEmpleados(const QString& pStTipo, bool pBoConGrupo)
{
    QString sentencia = QString::fromLatin1(kColumnasEmpleados);
    if (pStTipo == QLatin1String("SUNAT")) {
        // The company is bound here too: without it the grid would list every company's
        // workers.
        sentencia += QStringLiteral(
            "   and t.tip_enti = 'EPS'\n"
            "   and t.cod_empr = :PSM_COD_EMPR\n"
            "   and ( c.ind_acti <> 'I' or c.fec_deja >= :FECINIC\n"
            "         or exists (select 1 from NM_ACUMU a\n"
            "                     where a.cod_empr = c.cod_empr and a.cod_empl = c.cod_empl\n"
            "                       and a.fec_acum between :FECINIC and :FECFINA) )\n");
        return sentencia;
    }
    sentencia += QStringLiteral("   and ( c.ind_acti <> 'I' or c.fec_deja >= :FECINIC )\n");
    for (const TFiltroTipo& f : kFiltros) {
        if (pStTipo != QLatin1String(f.Tipo))
            continue;
        sentencia += QLatin1String(f.FormaPago);
        sentencia += QStringLiteral("   and t.cod_empr = :PSM_COD_EMPR\n");
        sentencia += QLatin1String(f.Entidad);
    }
    if (pBoConGrupo)
        sentencia += QStringLiteral("   and c.cod_gpro = :PSM_COD_GPRO\n");
    return sentencia;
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
    if (marcados.isEmpty()) {
        SpdBtnVerDatosClick(this);
        throw vx::EVxError(QStringLiteral("No Existe Selección de Magneticos para proceso!!!!"));
    }
    bool algunaNomina = false;
    for (const auto& [casilla, campo] : CasillasNomina())
        algunaNomina = algunaNomina || casilla->isChecked();
    if (!esSunat && !algunaNomina) {
        SpdBtnVerDatosClick(this);
        throw vx::EVxError(QStringLiteral("Debe Seleccionar Al Menos Un Tipo de Nómina!!!"));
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
    empleados.SetFilter(QStringLiteral("cod_empl > 0"));
    empleados.SetFiltered(true);
    DtsEmpleados->SetDataSet(&empleados);
    VXDBQbe1->SetDataset(&empleados);
    VXDBQbe1->Kquery(FStSentenciaEmpleados);
    // Files list employees in code order on every engine; a contract's accounts in a fixed
    // order too.
    VXDBQbe1->Orden = QStringLiteral("cod_empl, nro_cont, tip_enti, cod_enti");
    VXDBQbe1->Inicializar(gBoUsuaAudi);
    VXDBQbe1->OnDespuesDeAbrir = [this](SClientDataSet*) { ActualizarTitulo(); };

    AspectoGrilla(true);
    HabilitarParametros(false);
    VXDBQbe1->setEnabled(true);
    BitBtnAcepta->setEnabled(true);
    FStNominasSeleccionadas = DtmNmGenmg->CadenaDeNominaSeleccionados();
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
    const QStringList nombres = {QStringLiteral("DtfNomDepartamento"), QStringLiteral("DtfNomMunicipio"),
                                 QStringLiteral("DtfNomLocalidad")};
    for (const QString& n : nombres)
        if (TField* f = pDataset->FindField(n))
            f->Clear();
    const QVariantList entrada = {pDataset->FieldByName(QStringLiteral("PAI_RESI"))->Value(),
                                  pDataset->FieldByName(QStringLiteral("DTO_RESI"))->Value(),
                                  pDataset->FieldByName(QStringLiteral("MPI_RESI"))->Value(),
                                  pDataset->FieldByName(QStringLiteral("LOC_RESI"))->Value()};
    QStringList clave;
    for (const QVariant& v : entrada)
        clave << (v.isNull() ? QStringLiteral("-") : v.toString());
    const QString llave = clave.join(QLatin1Char('|'));
    auto it = FCacheLocalizacion.constFind(llave);
    if (it == FCacheLocalizacion.constEnd()) {
        QVariantList salida;
        QString mensaje;
        if (DCOMCnction->AppServer()->ExecRemoteFunction(QStringLiteral("Localizacion"), entrada, salida, mensaje) == 0)
            throw vx::EVxError(mensaje);
        it = FCacheLocalizacion.insert(llave, salida);
    }
    for (int i = 0; i < nombres.size(); ++i)
        if (TField* f = pDataset->FindField(nombres.at(i)))
            f->SetValue(it->value(i + 1));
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
