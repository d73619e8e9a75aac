#pragma once
// Inner parts of TAppServer shared by its units.

#include "server/VxAppServer.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <memory>
#include <vector>

namespace vx {

// A statement with its :NAME markers turned into "?" and the name of each marker in order.
struct PositionalSql
{
    QString sql;
    QStringList names; // upper case, one per "?"
};
PositionalSql ToPositional(const QString& sql);

// Value as the engine takes it for a declared type; EDatabaseError naming the parameter.
QVariant BindableValue(const QVariant& value, QMetaType::Type type, const SqlDialect& dialect, const QString& name);

// Reads every row of an executed query. SQLite reports declared types only loosely: they are
// taken from the column declarations where the engine gives them, else from the values.
RowSet ReadRows(QSqlQuery& query, const SqlDialect& dialect);
// The same rows, each handed to the receiver as it is read.
void ReadRows(QSqlQuery& query, const SqlDialect& dialect, RowReceiver& receiver);
// The statements ReadPgRows prepared on a connection, by their text.
struct PgStatement;
struct PgStatements
{
    QHash<QByteArray, std::shared_ptr<PgStatement>> byText;
    int named = 0; // the last number given to a statement's name on the connection
};
// The same rows of a PostgreSQL query run through libpq on the connection of `db`, as they
// come, with the columns and values ReadRows makes of Qt's driver. `values` are the
// statement's values by position of its markers, as BindableValue makes them. False, with
// the statement at most prepared, when it is not a plain query or a column or value is of a
// kind only the driver reads or sends alike. EDatabaseError with the server's text on
// failure.
bool ReadPgRows(const QSqlDatabase& db, PgStatements& kept, const PositionalSql& statement,
                const QVariantList& values, RowReceiver& receiver);

// The statement's values by position of its markers, bound by name as the engine takes them;
// EDatabaseError for a missing one.
QVariantList MarkerValues(const QStringList& names, const SqlParams& params, const SqlDialect& dialect);

struct PreparedQuery
{
    explicit PreparedQuery(const QSqlDatabase& db) : query(db) {}
    QSqlQuery query;
    QStringList names; // parameter name of each "?"
    QList<int> valueOf; // RunBound: per "?", which of the distinct names it is
    int distinct = -1;  // RunBound: how many distinct names; -1 until first run
};

struct TAppServer::Impl
{
    QString connection;                 // unique per server
    QString address;                    // without password
    QString openFile;                   // the SQLite file while open (no output may replace it)
    std::unique_ptr<SqlDialect> dialect;
    QHash<QString, ProviderDef> registered;   // upper-case name
    QHash<QString, ServerFunction> functions; // upper-case name
    QHash<QString, QStringList> tableColumns; // upper-case table: its columns
    QHash<QString, std::shared_ptr<PreparedQuery>> prepared; // statement text: prepared query
    std::shared_ptr<PreparedQuery> direct;                    // the last statement run unprepared
    PgStatements pgStatements;                                // PostgreSQL's read past the driver
    int transactionDepth = 0;
    bool rollbackOnly = false;
    bool reading = false; // a receiver is being handed rows
    // RunBound's own: the value of each marker, and the texts of the last date-times bound.
    std::vector<const QVariant*> markerValues;
    struct DateTextCache
    {
        QDate date;
        QTime time;
        QString text;
    };
    DateTextCache dateTexts[4];
    int nextDateText = 0;

    QSqlDatabase Db() const;
    // Expands, binds by name, runs; EDatabaseError with the engine's text on failure.
    QSqlQuery& Run(const QString& sql, const SqlParams& params);
    // The same with the values by position of the statement's parameters, for a data
    // change: the affected rows.
    int RunBound(const QString& sql, const QVariantList& values);
    // A statement a caller runs again and again, found by its text once: the handle holds it
    // until the server lets it go (closing, a script, a full cache), then finds it again.
    struct BoundStatement
    {
        QString sql;
        std::weak_ptr<PreparedQuery> query;
        const Impl* owner = nullptr; // the server the kept query belongs to
    };
    std::shared_ptr<PreparedQuery> StatementFor(BoundStatement& statement);
    int RunBound(BoundStatement& statement, const QVariantList& values);
    // The same run with the statement found and markerValues holding each marker's value.
    int RunMarkers(PreparedQuery& entry);
    // Prepares a statement once and keeps it under its text (a bounded cache).
    std::shared_ptr<PreparedQuery> Prepare(const QString& sql, const PositionalSql& positional);
    QString DateText(const QDateTime& value);
    QString Clean(const QString& message) const; // never a password in a message
    const QStringList& ColumnsOf(const QString& table);
    void RegisterBuiltinFunctions(TAppServer& server);
};

} // namespace vx
