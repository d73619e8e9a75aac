/*
 * Runs SQL on a server that is either borrowed through SetAppServer or opened and owned here; a
 * borrowed one takes precedence. Both ExecSQL methods and the query's row fetch reach it through
 * AppServer(), which opens the connection on demand, so Open need not be called first.
 * Transactions are counted, and closing or destroying the database rolls back those still open. A
 * query brings its parameter list up to date with its text before it runs, unless code built the
 * list.
 */
#include "data/SDatabase.h"

#include "data/SDCOMConnection.h"

using vx::EDatabaseError;

// ---------------------------------------------------------------- SDatabase

SDatabase::SDatabase(QObject* owner) : QObject(owner)
{
}

SDatabase::~SDatabase()
{
    while (m_transactions > 0)
        Rollback();
}

void SDatabase::Open()
{
    if (Connected())
        return;
    // A borrowed server is never opened or replaced here; its owner must open it.
    if (m_borrowed)
        throw EDatabaseError(QStringLiteral("La base de datos compartida no está abierta."));
    const QString driver = DriverName.trimmed().toUpper();
    if (driver == QLatin1String("MSSQL") || driver == QLatin1String("ORA"))
        throw EDatabaseError(QStringLiteral("El controlador de base de datos %1 no está disponible en esta instalación; "
                                            "use SQLITE o PG.").arg(DriverName));
    // Kept in a local until the driver check passes: on a mismatch the exception frees the new
    // server and m_own stays as it was.
    auto server = std::make_unique<vx::TAppServer>();
    server->Open(DatabaseName.trimmed().isEmpty() ? SDCOMConnection::DefaultAddress() : DatabaseName);
    const QString engine = server->Dialect().Tag();
    if (!driver.isEmpty() && driver != engine)
        throw EDatabaseError(QStringLiteral("El controlador %1 no corresponde a la base de datos %2.")
                                 .arg(DriverName, server->Address()));
    DriverName = engine;
    m_own = std::move(server);
}

void SDatabase::Close()
{
    while (m_transactions > 0)
        Rollback();
    m_own.reset();
}

bool SDatabase::Connected() const
{
    if (m_borrowed)
        return m_borrowed->IsOpen();
    return m_own && m_own->IsOpen();
}

void SDatabase::SetAppServer(vx::TAppServer* server)
{
    // Must run before m_borrowed changes, so that pending transactions roll back on the server
    // where they began.
    Close();
    m_borrowed = server;
    if (server && server->IsOpen())
        DriverName = server->Dialect().Tag();
}

vx::TAppServer* SDatabase::AppServer()
{
    if (!Connected())
        Open();
    return m_borrowed ? m_borrowed : m_own.get();
}

int SDatabase::ExecSQL(const QString& sql, const vx::SqlParams& params)
{
    return AppServer()->Execute(sql, params);
}

void SDatabase::StartTransaction()
{
    AppServer()->BeginTransaction();
    ++m_transactions;
}

void SDatabase::Commit()
{
    if (m_transactions == 0)
        throw EDatabaseError(QStringLiteral("No hay una transacción abierta en la base de datos."));
    --m_transactions;
    AppServer()->CommitTransaction();
}

void SDatabase::Rollback()
{
    if (m_transactions == 0)
        return;
    // Counted down even when no server is open, or the loops in Close and the destructor would not
    // end.
    --m_transactions;
    // Never opens a connection only to roll back (also called from the destructor).
    vx::TAppServer* server = m_borrowed ? m_borrowed : m_own.get();
    if (server && server->IsOpen())
        server->RollbackTransaction();
}

bool SDatabase::InTransaction() const
{
    return m_transactions > 0;
}

// ---------------------------------------------------------------- SQuery

SQuery::SQuery(QObject* owner) : SDataSet(owner), Params(new TParams)
{
    m_params.reset(Params);
    // The first function fills the list and remembers the text it came from; the second reports
    // the list stale once the SQL differs.
    Params->SetFetcher(
        [this](TParams& params) {
            m_paramsText = Text();
            for (const QString& name : vx::StatementParamNames(m_paramsText))
                params.CreateParam(ftUnknown, name);
        },
        [this] { return Text() != m_paramsText; });
}

SQuery::~SQuery() = default;

vx::TAppServer& SQuery::Server() const
{
    if (!Database)
        throw EDatabaseError(QStringLiteral("%1: no tiene asignada la base de datos.").arg(Name()));
    return *Database->AppServer();
}

vx::RowSet SQuery::FetchRows()
{
    // Called for its side effect: Count fetches the list when needed, which ToSqlParams does not.
    Params->Count();
    return Server().Query(Text(), Params->ToSqlParams());
}

int SQuery::ExecSQL()
{
    Params->Count();
    m_rowsAffected = Server().Execute(Text(), Params->ToSqlParams());
    return m_rowsAffected;
}

// Rows changed in a direct query's result stay in memory (a cache to be written later with
// statements of its own).
QVariantHash SQuery::ApplyRow(TUpdateKind, const QVariantHash&, const QVariantHash&)
{
    return {};
}
