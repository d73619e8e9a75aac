#pragma once
// Direct database connection and direct query, for the general library's logs and counters.
// DriverName: "SQLITE" and "PG" run here; "MSSQL" and "ORA" name the suite's servers, which
// this installation cannot open (EDatabaseError). An SDatabase opens DatabaseName (an
// address as vx::TAppServer::Open takes it) or shares an open server (SetAppServer).

#include "data/SDataSet.h"
#include "server/VxAppServer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class SDatabase : public QObject
{
    Q_OBJECT
public:
    explicit SDatabase(QObject* owner = nullptr);
    ~SDatabase() override;

    QString DriverName;      // "SQLITE", "PG", "MSSQL", "ORA"; set from the server when shared
    QString DatabaseName;    // address; empty: SDCOMConnection::DefaultAddress()
    QStringList Params;      // "NAME=VALUE" items, kept for the suite's shape

    void Open();
    void Close();
    bool Connected() const;
    void SetConnected(bool connected) { connected ? Open() : Close(); }
    void SetAppServer(vx::TAppServer* server); // not owned; DriverName follows its dialect
    vx::TAppServer* AppServer();               // opens when needed

    // Runs a statement with :NAME parameters bound from params (by name); affected rows.
    int ExecSQL(const QString& sql, const vx::SqlParams& params = {});
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

private:
    vx::TAppServer* m_borrowed = nullptr;
    std::unique_ptr<vx::TAppServer> m_own;
    int m_transactions = 0;
};

// A query on an SDatabase: SQL lines with :NAME parameters, Open for a result to navigate,
// ExecSQL for other statements. Rows edited in an open result stay in memory.
class SQuery : public SDataSet
{
    Q_OBJECT
public:
    explicit SQuery(QObject* owner = nullptr);
    ~SQuery() override;

    SDatabase* Database = nullptr;
    QStringList SQL;
    QString Text() const { return SQL.join(QLatin1Char('\n')); }
    // Parameters: when none was created in code they are taken from the statement's :NAME
    // markers (untyped) on first use.
    TParams* const Params;
    TParam* ParamByName(const QString& name) { return Params->ParamByName(name); }
    int ExecSQL();          // affected rows
    int RowsAffected() const { return m_rowsAffected; }

protected:
    vx::RowSet FetchRows() override;
    bool HasSource() const override { return true; }
    QVariantHash ApplyRow(TUpdateKind kind, const QVariantHash& values, const QVariantHash& oldValues) override;

private:
    vx::TAppServer& Server() const;
    std::unique_ptr<TParams> m_params;
    QString m_paramsText; // the statement the parameter list was taken from
    int m_rowsAffected = 0;
};
