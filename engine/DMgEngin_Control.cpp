#include "engine/DMgEngin_Control.h"

#include "engine/DMgEngin_Campo.h"

#include "host/VxUi.h"
#include "host/data/SClientDataSet.h"

#include <QVariantList>

#include <exception>

namespace {

const QString kClaveControl = QStringLiteral("cod_empl;nro_cont");

// One row per employee: the names are looked up once per table and selection.
TCampoPorNombre kEmpleadoEmpr{"cod_empr"}, kEmpleadoEmpl{"cod_empl"}, kEmpleadoCont{"nro_cont"};
TCampoPorNombre kControlEmpr{"cod_empr"}, kControlEmpl{"cod_empl"}, kControlCont{"nro_cont"},
    kControlEstado{"est_liqu"}, kControlObservacion{"obs_erva"};

} // namespace

TMgControl::TMgControl()
    : CdsCntmg(std::make_unique<SClientDataSet>()), QryNoInclud(std::make_unique<SClientDataSet>())
{
    CdsCntmg->setObjectName(QStringLiteral("CdsCntmg"));
    CdsCntmg->FieldDefs->Add(QStringLiteral("cod_empr"), ftSmallint);
    CdsCntmg->FieldDefs->Add(QStringLiteral("cod_empl"), ftFloat);
    CdsCntmg->FieldDefs->Add(QStringLiteral("nro_cont"), ftString, 12);
    CdsCntmg->FieldDefs->Add(QStringLiteral("est_liqu"), ftString, 1);
    CdsCntmg->FieldDefs->Add(QStringLiteral("obs_erva"), ftString, 250);

    QryNoInclud->setObjectName(QStringLiteral("QryNoInclud"));
    QryNoInclud->ProviderName = QStringLiteral("DtsPNoInclud");
    QryNoInclud->SetFilter(QStringLiteral("cod_empr > 0"));
    QryNoInclud->SetFiltered(true);
}

TMgControl::~TMgControl() = default;

void TMgControl::ConectarControl(SDCOMConnection* pConexion)
{
    QryNoInclud->RemoteServer = pConexion;
}

void TMgControl::LimpiarTablaDeControl()
{
    if (!CdsCntmg->Active())
        CdsCntmg->CreateDataSet();
    CdsCntmg->EmptyDataSet();
}

void TMgControl::GrabarControl(const SClientDataSet& pEmpleados, QChar pChEstadoDeLiquidacion,
                               const QString& pStObservaciones)
{
    try {
        if (!CdsCntmg->Active())
            CdsCntmg->CreateDataSet();
        CdsCntmg->Append();
        const SClientDataSet& control = *CdsCntmg;
        kControlEmpr.De(control)->SetValue(kEmpleadoEmpr.De(pEmpleados)->Value());
        kControlEmpl.De(control)->SetValue(kEmpleadoEmpl.De(pEmpleados)->Value());
        kControlCont.De(control)->SetValue(kEmpleadoCont.De(pEmpleados)->Value());
        kControlEstado.De(control)->SetAsString(QString(pChEstadoDeLiquidacion));
        kControlObservacion.De(control)->SetAsString(pStObservaciones);
        CdsCntmg->Post();
    } catch (const std::exception&) {
        // A half-built row must not stay behind; the run goes on.
        if (CdsCntmg->State() == dsInsert || CdsCntmg->State() == dsEdit)
            CdsCntmg->Cancel();
        vx::MessageDlg(QStringLiteral("Error al insertar Empleado en Control"), vx::MsgKind::Error,
                       vx::mbOK);
    }
}

bool TMgControl::LocalizarControl(double pCodEmpl, const QString& pNroCont)
{
    if (!CdsCntmg->Active())
        return false;
    return CdsCntmg->Locate(kClaveControl, QVariantList{pCodEmpl, pNroCont});
}

QString TMgControl::ObservacionNoIncluido(double pCodEmpl, const QString& pNroCont,
                                          const QString& pStObservacionDefecto)
{
    if (!LocalizarControl(pCodEmpl, pNroCont))
        return pStObservacionDefecto;
    if (CdsCntmg->FieldByName(QStringLiteral("est_liqu"))->AsString() != QStringLiteral("N"))
        return QStringLiteral("NI");
    return CdsCntmg->FieldByName(QStringLiteral("obs_erva"))->AsString().trimmed();
}

QString TMgControl::ObservacionNoIncluido(const QString& pStObservacionDefecto)
{
    return ObservacionNoIncluido(double(QryNoInclud->FieldByName(QStringLiteral("cod_empl"))->AsFloat()),
                                 QryNoInclud->FieldByName(QStringLiteral("nro_cont"))->AsString(),
                                 pStObservacionDefecto);
}

int TMgControl::RegistrosDeControl() const
{
    return CdsCntmg->Active() ? CdsCntmg->RecordCount() : 0;
}
