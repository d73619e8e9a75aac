/*
 * Ties the dataset to a provider of an application server: opening reads the provider's rows and a
 * posted change goes back through ApplyUpdate. The parameter list fills itself through a callback
 * and counts as stale once the provider name or the statement differs from the pair it was filled
 * for. Both ways of reading touch that list before turning it into SQL parameters. Server calls go
 * through Server(), which connects on demand.
 */
#include "data/SClientDataSet.h"

#include "data/SDCOMConnection.h"

using vx::EDatabaseError;

SClientDataSet::SClientDataSet(QObject* owner) : SDataSet(owner), Params(new TParams)
{
    // m_params owns the object; the public Params is a plain pointer to the same list.
    m_params.reset(Params);
    Params->SetFetcher([this](TParams& params) { FillParams(params); },
                       [this] { return ParamsSource() != m_paramsSource; });
}

SClientDataSet::~SClientDataSet() = default;

void SClientDataSet::SetCommandText(const QString& text)
{
    SQL = text.split(QLatin1Char('\n'));
}

void SClientDataSet::FetchParams()
{
    Params->Refetch();
}

// The provider's declared parameters; with a client statement, the statement's own
// markers, typed like the provider's parameter of the same name when there is one.
QString SClientDataSet::ParamsSource() const
{
    // The separator keeps pairs apart: without it "AB" with "C" and "A" with "BC" would look like
    // the same source.
    return ProviderName + QChar(0x1f) + CommandText();
}

void SClientDataSet::FillParams(TParams& params)
{
    // Recorded before the early return, so a list left empty for lack of a provider or connection
    // also counts as taken from this source.
    m_paramsSource = ParamsSource();
    if (ProviderName.isEmpty() || !RemoteServer)
        return;
    const vx::ProviderDef& def = Server().Provider(ProviderName);
    const QString text = CommandText();
    if (text.trimmed().isEmpty()) {
        for (const vx::ParamDef& p : def.params)
            params.CreateParam(FieldTypeOf(p.type), p.name);
        return;
    }
    for (const QString& name : vx::StatementParamNames(text)) {
        // A marker the provider does not declare keeps ftUnknown.
        TFieldType type = ftUnknown;
        for (const vx::ParamDef& p : def.params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                type = FieldTypeOf(p.type);
        params.CreateParam(type, name);
    }
}

vx::TAppServer& SClientDataSet::Server() const
{
    if (!RemoteServer)
        throw EDatabaseError(QStringLiteral("%1: no tiene asignada la conexión al servidor de aplicaciones.").arg(Name()));
    return *RemoteServer->AppServer();
}

vx::RowSet SClientDataSet::FetchRows()
{
    Params->Count(); // fills the list from the provider when the code set none
    return Server().OpenProvider(ProviderName, Params->ToSqlParams(), CommandText());
}

void SClientDataSet::StreamRows(vx::RowReceiver& receiver)
{
    Params->Count();
    Server().OpenProvider(ProviderName, Params->ToSqlParams(), CommandText(), receiver);
}

QVariantHash SClientDataSet::ApplyRow(TUpdateKind kind, const QVariantHash& values, const QVariantHash& oldValues)
{
    // Whatever is neither an insert nor a modification is sent as a delete.
    const vx::UpdateKind serverKind = kind == ukInsert   ? vx::UpdateKind::Insert
                                    : kind == ukModify ? vx::UpdateKind::Modify
                                                       : vx::UpdateKind::Delete;
    return Server().ApplyUpdate(ProviderName, serverKind, values, oldValues);
}
