#pragma once
// The client dataset: rows of an application-server provider (ProviderName on RemoteServer)
// or, without a provider, a local in-memory table whose fields are defined in code
// (FieldDefs->Add, then CreateDataSet). A posted change reaches the provider's table at
// once; a refusal is an EDatabaseError of the post, or goes to OnReconcileError when set.

#include "data/SDataSet.h"

#include <QString>
#include <QStringList>

class SDCOMConnection;

class SClientDataSet : public SDataSet
{
    Q_OBJECT
public:
    explicit SClientDataSet(QObject* owner = nullptr);
    ~SClientDataSet() override;

    QString ProviderName;
    SDCOMConnection* RemoteServer = nullptr;
    // Parameters in declared order; taken from the provider when none was set in code.
    TParams* const Params;
    TParam* ParamByName(const QString& name) { return Params->ParamByName(name); }
    // Reloads the parameter list from the provider (values kept by name).
    void FetchParams();
    // The client's own statement (when the provider accepts one): SQL lines, mirrored in
    // CommandText. Empty: the provider's statement.
    QStringList SQL;
    QString CommandText() const { return SQL.join(QLatin1Char('\n')); }
    void SetCommandText(const QString& text);
    // The rows Open would load, for the current parameters and statement, without loading
    // them: for a caller that only reads them once into a table of its own.
    vx::RowSet FetchAll() { return FetchRows(); }
    // The same rows handed to the receiver as they are read: for a caller that keeps them in
    // its own form and should not hold them all twice.
    void FetchEach(vx::RowReceiver& receiver) { StreamRows(receiver); }
    // Kept for the suite's shape; not used.
    int Company = 0;
    bool SAuditFields = false;

protected:
    vx::RowSet FetchRows() override;
    void StreamRows(vx::RowReceiver& receiver) override;
    bool HasSource() const override { return !ProviderName.isEmpty(); }
    QVariantHash ApplyRow(TUpdateKind kind, const QVariantHash& values, const QVariantHash& oldValues) override;

private:
    vx::TAppServer& Server() const; // EDatabaseError when not connected
    void FillParams(TParams& params);
    QString ParamsSource() const; // provider and statement the parameters depend on
    std::unique_ptr<TParams> m_params;
    QString m_paramsSource;       // what the parameter list was taken from
};
