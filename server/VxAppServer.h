#pragma once
// The application server: the one object through which the module reaches its data.
// It runs over Qt SQL on SQLite (embedded default) or PostgreSQL (shared installation),
// serves named providers (server/ProviderDef.h), posts changes to a provider's table, and
// answers the late-bound methods EjecutarSQL, BuscarFechaServidor, ExecRemoteFunction and
// DiviPol. Values always travel as bound parameters.

#include "host/runtime/VxRuntime.h"
#include "server/ProviderDef.h"
#include "server/VxDatabaseError.h"
#include "server/VxSqlDialect.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace vx {

// A named, typed value for a statement; bound by name (":NAME", case-insensitive).
struct SqlParam
{
    QString name;
    QMetaType::Type type = QMetaType::UnknownType; // UnknownType: the value's own type
    QVariant value;                                  // null QVariant: SQL NULL
};
using SqlParams = QList<SqlParam>;

struct ColumnInfo
{
    QString name;                                   // as the statement names it
    QMetaType::Type type = QMetaType::QString;      // Int, LongLong, Double, QString, QDateTime, Bool...
    int size = 0;                                    // text width when known, else 0
};

// The rows of a query: column descriptions and one value list per row, in column order.
struct RowSet
{
    QList<ColumnInfo> columns;
    QList<QVariantList> rows;
    int IndexOf(const QString& column) const; // case-insensitive; -1 when absent
};

// A value of a row as a reader that keeps repeated values once hands it over: `entry` is the
// reader's number for the value when it keeps it for the whole reading (the same number is
// the same value, and the value is the reader's: copy it), 0 when it does not (the value may
// be taken). A null value has no QVariant (nullptr).
struct ReadCell
{
    QVariant* value = nullptr;
    quint32 entry = 0;
};

// Takes a query's result as it is read, so that a large selection is never held whole:
// the columns, then each row in order, then the columns again once the last row is read.
// It must not run statements on the server that feeds it.
class RowReceiver
{
public:
    virtual ~RowReceiver() = default;
    // True: the rows a reader can hand over as cells come to Cells instead of Row.
    virtual bool TakesCells() const { return false; }
    // A row's cells in column order, typed as Row's values are (for TakesCells).
    virtual void Cells(ReadCell* cells) { (void)cells; }
    // Before the first row. A column whose type only its values can tell (a SQLite
    // expression) has UnknownType here.
    virtual void Begin(const QList<ColumnInfo>& columns) = 0;
    // A row's values in column order, already of their column's type, except in the
    // columns whose type was unknown at Begin: those come as read.
    virtual void Row(QVariantList&& values) = 0;
    // After the last row: every column with its type. The values of the columns in
    // fromValues came as read and take their type through ReadValueAs.
    virtual void End(const QList<ColumnInfo>& columns, const QList<int>& fromValues) = 0;
};

// A value as read, made of the column's type (a text date becomes a date-time, numbers
// take the column's kind); a value of another kind stays as it is.
QVariant ReadValueAs(const QVariant& value, QMetaType::Type type);

// How a posted change reaches a provider's table.
enum class UpdateKind { Insert, Modify, Delete };

// A server function for ExecRemoteFunction: answers go into salida from index 1; returns
// 1 on success, 0 with a Spanish message on failure.
class TAppServer;
using ServerFunction = std::function<int(TAppServer& server, const QVariantList& entrada,
                                         QVariantList& salida, QString& mensaje)>;

class TAppServer : public QObject
{
    Q_OBJECT
public:
    explicit TAppServer(QObject* parent = nullptr);
    ~TAppServer() override;

    // The embedded default database: MapPath(suite::DatabaseFile()).
    static QString DefaultAddress();

    // Opens "sqlite:<file>", a plain file path, or
    // "postgresql://user@host:port/db?host=<socket dir>&schema=<search path>" (see
    // ParseAddress: an address with a password or of another kind is refused).
    // The PostgreSQL password comes from PGPASSWORD or ~/.pgpass, never from the address.
    // ExistingOnly never creates a SQLite file: a missing one fails the open.
    // EDatabaseError when the database cannot be opened (message without any password).
    // A SQLite file that exists must be a SQLite database (an empty or foreign file is refused
    // untouched) unless it is EmptyFile: the empty file the caller made for a new database.
    enum class OpenMode { CreateIfMissing, ExistingOnly, EmptyFile };
    void Open(const QString& address, OpenMode mode = OpenMode::CreateIfMissing);
    // Creates the module's database at the address, with the schema and, when demo is set,
    // the demo company, and leaves this server open on it. All of it or nothing: a SQLite
    // file is built under a temporary name in its folder and renamed into place only when
    // complete (a process killed half-way leaves no file under the address's name); on
    // PostgreSQL it is one transaction. A database that already exists (the file, or any of
    // the module's tables in the schema) is an EDatabaseError, and nothing is changed.
    void CreateDatabase(const QString& address, bool demo);
    void Close();
    bool IsOpen() const;
    QString Address() const;            // the address as opened, password removed
    const SqlDialect& Dialect() const;  // EDatabaseError when not open
    QSqlDatabase Database() const;      // this server's own named connection

    // Providers: the catalogue plus the ones registered here (a registered one replaces a
    // catalogue entry of the same name).
    void RegisterProvider(const ProviderDef& def);
    const ProviderDef* FindProvider(const QString& name) const; // case-insensitive; nullptr
    const ProviderDef& Provider(const QString& name) const;     // EDatabaseError when unknown

    // Runs a provider's statement (or the client's own text when the provider accepts it)
    // with the given parameters, bound by name. EDatabaseError on any failure.
    RowSet OpenProvider(const QString& provider, const SqlParams& params,
                        const QString& clientSql = QString());
    // The same, each row handed to the receiver as it is read. A failure, also one met
    // after some rows were handed over, is the same EDatabaseError.
    void OpenProvider(const QString& provider, const SqlParams& params, const QString& clientSql,
                      RowReceiver& receiver);

    // Writes one row to the provider's table. `values` holds the row's columns on Insert
    // (null values are left to the table's defaults) and the changed columns on Modify;
    // columns the table lacks are ignored. `oldKey` holds at least the key fields' values
    // before the change (Modify, Delete). Inside a transaction on PostgreSQL a refused row
    // does not spoil the transaction. Returns, for an Insert, the key columns that the
    // database numbered itself (given null); otherwise nothing.
    // A refusal (constraint, no row matched, read-only provider) is an EDatabaseError.
    QVariantHash ApplyUpdate(const QString& provider, UpdateKind kind, const QVariantHash& values,
                             const QVariantHash& oldKey);

    // New rows of one shape, for callers that write many (ApplyUpdate builds its statement
    // anew for every row): PrepareInsert names the columns once (the value at position i of
    // each row goes to columns[i], matched without regard to case; columns the table lacks
    // are ignored), InsertRow writes one row exactly as ApplyUpdate's Insert would: the same
    // statement, the same numbered keys returned, the same refusals. The statement of each set
    // of non-null values is built once and stays prepared. PrepareInsert fails as ApplyUpdate
    // does for an unknown or read-only provider.
    class InsertShape;
    std::shared_ptr<InsertShape> PrepareInsert(const QString& provider, const QStringList& columns);
    QVariantHash InsertRow(InsertShape& shape, const QVariantList& values);
    // Several rows of one shape in one statement, all or none: true when written; false,
    // with nothing written, when they cannot go together (their non-null columns differ, keys
    // are left to the database, too many values); EDatabaseError, with nothing written,
    // when the database refuses any of them (the caller may write them one by one to learn
    // which).
    bool InsertRows(InsertShape& shape, const QList<QVariantList>& rows);

    // A data change run again and again: the values by position, in order of each
    // parameter name's first appearance, bound to the statement prepared the first time.
    // Inside a transaction on PostgreSQL a refused statement takes only itself back. The
    // affected rows; EDatabaseError on failure (also for a wrong number of values).
    int ExecuteRow(const QString& sql, const QVariantList& values);
    // The same with the statement kept by the caller, not looked up by its text at every row;
    // PrepareRow checks nothing, the first run does.
    class RowStatement;
    std::shared_ptr<RowStatement> PrepareRow(const QString& sql);
    int ExecuteRow(RowStatement& statement, const QVariantList& values);

    // Direct statements for the platform layer: dialect sections are expanded, parameters
    // bound by name. EDatabaseError on failure.
    RowSet Query(const QString& sql, const SqlParams& params = {});
    void Query(const QString& sql, const SqlParams& params, RowReceiver& receiver);
    int Execute(const QString& sql, const SqlParams& params = {}); // affected rows

    // Late-bound methods of the server object.
    // sentencia[0]: a statement with :NAME parameters; then the values in order of each
    // name's first appearance. Returns 1 when it ran (resultado: a SELECT's rows as a list
    // of variant lists, else the affected row count), else 0 with the server's text.
    int EjecutarSQL(const QVariantList& sentencia, QVariant& resultado, QString& mensaje);
    TDateTime BuscarFechaServidor();
    int ExecRemoteFunction(const QString& nombre, const QVariantList& entrada,
                           QVariantList& salida, QString& mensaje);
    // Names of a political division: codigos = {country, department, municipality,
    // locality} (trailing codes may be missing); nombres gets, from index 1, the names of
    // the department, municipality and locality given. 1 on success, 0 with a message.
    int DiviPol(const QVariantList& codigos, QVariantList& nombres, QString& mensaje);
    void RegisterFunction(const QString& nombre, ServerFunction function);

    // Scripts: statements separated by ";" at a line's end, "--" comments, dialect sections
    // expanded first; all in one transaction. EDatabaseError naming the failing statement.
    void RunScript(const QString& script);
    void RunScriptResource(const QString& resource); // ":/server/sql/schema.sql"
    void CreateSchema();                               // ":/server/sql/schema.sql"
    // A database made before a nullable column was added to a definition table gets it,
    // empty, when it is opened (NOT NULL columns never come this way).
    void AddMissingColumns();
    void LoadDemo();                                   // ":/server/demo/demo.sql"

    // Transactions (see UnitOfWork). Nested begins are counted; only the outermost commits.
    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    bool InTransaction() const;

private:
    void UseLocalTimeZone();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Rolls back in its destructor unless committed.
class UnitOfWork
{
public:
    explicit UnitOfWork(TAppServer& server);
    ~UnitOfWork();
    void Commit();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

private:
    TAppServer& m_server;
    bool m_done = false;
};

// What a database address names. Accepted: "sqlite:<file>", a plain file path (suite paths
// "C:\\Vexora\\..." mapped), ":memory:", and "postgresql://" or "postgres://" URLs.
struct DatabaseAddress
{
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString file; // SQLite: the file as it will be opened
};
// EDatabaseError (Spanish, never holding the password) for an address that carries a
// password (user info "user:secret@" or a "password" parameter, in any case, also
// percent-encoded), and for any other scheme ("mysql://x", "odbc:x").
DatabaseAddress ParseAddress(const QString& address);
// The address as it may be shown: a password in its user info or parameters is "****".
QString MaskedAddress(const QString& address);
// The text with every occurrence of exactly this address replaced by its masked form.
QString MaskAddressIn(const QString& text, const QString& address);

// Splits a script into statements (";" at a line's end; "--" comment lines dropped).
QStringList SplitScript(const QString& script);

// Named parameters of a statement in order of first appearance (quoted texts and "::"
// casts are not parameters).
QStringList StatementParamNames(const QString& sql);

} // namespace vx
