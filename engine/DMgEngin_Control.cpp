/*
 * Records the outcome of each employee of a run and later answers why one was left out.
 * GrabarControl converts the values and queues them in FPendientes; the dataset FCdsCntmg is
 * filled from that queue, in the same order, when CdsCntmg or LocalizarControl is called. Code
 * that reads FCdsCntmg directly has to call PasarFilasPendientes first or it misses the queued
 * rows. LimpiarTablaDeControl starts a new set by dropping both the queue and the table's rows.
 */
#include "engine/DMgEngin_Control.h"

#include "engine/DMgEngin_Campo.h"

#include "session/VxUi.h"
#include "data/SClientDataSet.h"

#include <QVariantList>

#include <exception>

namespace {

// LocalizarControl passes its values in this same order, employee code and then contract. The
// company is not part of the key.
const QString kClaveControl = QStringLiteral("cod_empl;nro_cont");

// One row per employee: the names are looked up once per table and selection.
TCampoPorNombre kEmpleadoEmpr{"cod_empr"}, kEmpleadoEmpl{"cod_empl"}, kEmpleadoCont{"nro_cont"};
TCampoPorNombre kControlEmpr{"cod_empr"}, kControlEmpl{"cod_empl"}, kControlCont{"nro_cont"},
    kControlEstado{"est_liqu"}, kControlObservacion{"obs_erva"};
// What a failed conversion names, as a field assignment would.
const QString kQueEmpr = QStringLiteral("el campo cod_empr"), kQueEmpl = QStringLiteral("el campo cod_empl"),
              kQueCont = QStringLiteral("el campo nro_cont");

} // namespace

TMgControl::TMgControl()
    : QryNoInclud(std::make_unique<SClientDataSet>()), FCdsCntmg(std::make_unique<SClientDataSet>())
{
    FCdsCntmg->setObjectName(QStringLiteral("CdsCntmg"));
    FCdsCntmg->FieldDefs->Add(QStringLiteral("cod_empr"), ftSmallint);
    FCdsCntmg->FieldDefs->Add(QStringLiteral("cod_empl"), ftFloat);
    FCdsCntmg->FieldDefs->Add(QStringLiteral("nro_cont"), ftString, 12);
    FCdsCntmg->FieldDefs->Add(QStringLiteral("est_liqu"), ftString, 1);
    FCdsCntmg->FieldDefs->Add(QStringLiteral("obs_erva"), ftString, 250);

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
    // Rows still queued belong to the earlier set; if they stayed, the next read would insert them
    // into the emptied table.
    FPendientes.clear();
    if (!FCdsCntmg->Active())
        FCdsCntmg->CreateDataSet();
    FCdsCntmg->EmptyDataSet();
}

// The row is read and put into the table's types now, so a selection that cannot give it
// fails here, as an insert would; what goes into the table later cannot fail.
void TMgControl::GrabarControl(const SClientDataSet& pEmpleados, QChar pChEstadoDeLiquidacion,
                               const QString& pStObservaciones)
{
    try {
        // The table has to exist here because its fields give the types the values are converted
        // to.
        if (!FCdsCntmg->Active())
            FCdsCntmg->CreateDataSet();
        const SClientDataSet& control = *FCdsCntmg;
        // The target type comes from the table's own field, so changing a FieldDefs type in the
        // constructor also changes this conversion.
        const auto convertir = [&](TCampoPorNombre& destino, TCampoPorNombre& origen, const QString& que) {
            return ConvertToFieldType(origen.De(pEmpleados)->Value(), destino.De(control)->DataType(), que);
        };
        const QVariant empresa = convertir(kControlEmpr, kEmpleadoEmpr, kQueEmpr);
        const QVariant empleado = convertir(kControlEmpl, kEmpleadoEmpl, kQueEmpl);
        const QVariant contrato = convertir(kControlCont, kEmpleadoCont, kQueCont);
        TFilaControl fila;
        // toInt on a null gives 0, so the flag is what keeps a null company apart from company 0.
        // The employee and contract flags do the same.
        fila.ConEmpresa = !empresa.isNull();
        fila.Empresa = empresa.toInt();
        fila.ConEmpleado = !empleado.isNull();
        fila.Empleado = empleado.toDouble();
        fila.ConContrato = !contrato.isNull();
        fila.Contrato = contrato.toString();
        fila.Estado = pChEstadoDeLiquidacion;
        fila.Observacion = pStObservaciones;
        // Queued as the last step, so a conversion that throws leaves no partial row behind.
        FPendientes.push_back(std::move(fila));
    } catch (const std::exception&) {
        // The run goes on without the row.
        vx::MessageDlg(QStringLiteral("Error al insertar Empleado en Control"), vx::MsgKind::Error,
                       vx::mbOK);
    }
}

void TMgControl::PasarFilasPendientes()
{
    if (FPendientes.empty())
        return;
    std::deque<TFilaControl> filas;
    // The queue is emptied before the first insert: a row that fails is reported once and not
    // tried again at the next read.
    filas.swap(FPendientes);
    SClientDataSet& control = *FCdsCntmg;
    for (const TFilaControl& f : filas) {
        try {
            control.Append();
            // An empty QVariant writes back the null that the flag remembers.
            kControlEmpr.De(control)->SetValue(f.ConEmpresa ? QVariant(f.Empresa) : QVariant());
            kControlEmpl.De(control)->SetValue(f.ConEmpleado ? QVariant(f.Empleado) : QVariant());
            kControlCont.De(control)->SetValue(f.ConContrato ? QVariant(f.Contrato) : QVariant());
            kControlEstado.De(control)->SetAsString(QString(f.Estado));
            kControlObservacion.De(control)->SetAsString(f.Observacion);
            control.Post();
        } catch (const std::exception&) {
            // A half-built row must not stay behind.
            if (control.State() == dsInsert || control.State() == dsEdit)
                control.Cancel();
            vx::MessageDlg(QStringLiteral("Error al insertar Empleado en Control"), vx::MsgKind::Error,
                           vx::mbOK);
        }
    }
}

SClientDataSet& TMgControl::CdsCntmg()
{
    // Rows recorded after this call reach the returned table only at the next call of CdsCntmg or
    // LocalizarControl, so a kept reference can lag behind.
    PasarFilasPendientes();
    return *FCdsCntmg;
}

bool TMgControl::LocalizarControl(double pCodEmpl, const QString& pNroCont)
{
    PasarFilasPendientes();
    if (!FCdsCntmg->Active())
        return false;
    // A match also moves the table's cursor, and ObservacionNoIncluido then reads its fields from
    // that row.
    return FCdsCntmg->Locate(kClaveControl, QVariantList{pCodEmpl, pNroCont});
}

QString TMgControl::ObservacionNoIncluido(double pCodEmpl, const QString& pNroCont,
                                          const QString& pStObservacionDefecto)
{
    if (!LocalizarControl(pCodEmpl, pNroCont))
        return pStObservacionDefecto;
    // Only an exact "N" goes on to the stored error; another state, an empty one included, gives
    // "NI".
    if (FCdsCntmg->FieldByName(QStringLiteral("est_liqu"))->AsString() != QStringLiteral("N"))
        return QStringLiteral("NI");
    // An "N" row with a blank observation gives an empty string, not the default text.
    return FCdsCntmg->FieldByName(QStringLiteral("obs_erva"))->AsString().trimmed();
}

QString TMgControl::ObservacionNoIncluido(const QString& pStObservacionDefecto)
{
    // The code travels as a double because cod_empl is an ftFloat column in the control table.
    return ObservacionNoIncluido(double(QryNoInclud->FieldByName(QStringLiteral("cod_empl"))->AsFloat()),
                                 QryNoInclud->FieldByName(QStringLiteral("nro_cont"))->AsString(),
                                 pStObservacionDefecto);
}

// Counts without moving the queue, which keeps it const: 40 rows in the table and 3 queued give
// 43.
int TMgControl::RegistrosDeControl() const
{
    // The table has no filter: its rows and those still to go into it.
    return (FCdsCntmg->Active() ? FCdsCntmg->RecordCount() : 0) + int(FPendientes.size());
}
