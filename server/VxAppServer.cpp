#include "server/VxAppServer.h"

#include "server/VxAppServer_p.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace vx {

namespace {

QAtomicInt gConnectionCounter;

bool IsIdentifier(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(text).hasMatch();
}

QString SqliteFile(const QString& address)
{
    if (address.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return address.mid(7);
    return address;
}

bool IsPostgresAddress(const QString& address)
{
    return address.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

} // namespace

int RowSet::IndexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TAppServer::TAppServer(QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->connection = QStringLiteral("vx_appserver_%1").arg(gConnectionCounter.fetchAndAddRelaxed(1));
    d->RegisterBuiltinFunctions(*this);
}

TAppServer::~TAppServer()
{
    Close();
}

QString TAppServer::DefaultAddress()
{
    return MapPath(QStringLiteral("C:\\Vexora\\Datos\\vexora.db"));
}

QSqlDatabase TAppServer::Impl::Db() const
{
    return QSqlDatabase::database(connection, false);
}

bool TAppServer::Impl::IsSqlite() const
{
    return dialect && dialect->Tag() == QLatin1String("SQLITE");
}

QString TAppServer::Impl::Clean(const QString& message) const
{
    QString text = message;
    const QString password = qEnvironmentVariable("PGPASSWORD");
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("****"));
    static const QRegularExpression inUrl(QStringLiteral("(://[^:/@\\s]*):[^@\\s]*@"));
    text.replace(inUrl, QStringLiteral("\\1:****@"));
    static const QRegularExpression inConninfo(QStringLiteral("password\\s*=\\s*\\S+"),
                                               QRegularExpression::CaseInsensitiveOption);
    text.replace(inConninfo, QStringLiteral("password=****"));
    return text;
}

void TAppServer::Open(const QString& address)
{
    Close();
    const QString target = address.trimmed().isEmpty() ? DefaultAddress() : address.trimmed();
    if (IsPostgresAddress(target)) {
        const QUrl url(target);
        if (!url.password().isEmpty())
            throw EDatabaseError(QStringLiteral("La dirección de la base de datos no debe llevar la contraseña: "
                                                "use PGPASSWORD o el archivo de contraseñas (~/.pgpass)."));
        const QUrlQuery query(url);
        QString host = url.host();
        if (query.hasQueryItem(QStringLiteral("host")))
            host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
        const QString schema = query.queryItemValue(QStringLiteral("schema"));
        if (!schema.isEmpty() && !IsIdentifier(schema))
            throw EDatabaseError(QStringLiteral("Nombre de esquema no válido en la dirección: %1").arg(schema));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d->connection);
        db.setHostName(host);
        if (url.port() > 0)
            db.setPort(url.port());
        db.setDatabaseName(url.path().mid(1));
        db.setUserName(url.userName());
        d->dialect = SqlDialect::Create(QStringLiteral("PG"));
        d->address = url.toString(QUrl::RemovePassword);
        if (!db.open()) {
            const QString error = d->Clean(db.lastError().text());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d->connection);
            d->dialect.reset();
            throw EDatabaseError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(d->address, error));
        }
        Execute(QStringLiteral("SET client_min_messages TO WARNING"));
        UseLocalTimeZone();
        if (!schema.isEmpty())
            Execute(QStringLiteral("SET search_path TO \"%1\"").arg(schema.toLower()));
        return;
    }
    const QString file = SqliteFile(target);
    if (file != QLatin1String(":memory:"))
        QDir().mkpath(QFileInfo(file).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connection);
    db.setDatabaseName(file);
    // Several processes may share the file: wait for a lock rather than fail at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    d->dialect = SqlDialect::Create(QStringLiteral("SQLITE"));
    d->address = QStringLiteral("sqlite:") + file;
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->connection);
        d->dialect.reset();
        throw EDatabaseError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(file, error));
    }
    Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    Query(QStringLiteral("PRAGMA journal_mode = WAL"));
}

// The server's date and time (BuscarFechaServidor, audit times) is this process's wall
// clock on both engines: the PostgreSQL session takes the local time zone instead of the
// database server's own. A zone the server does not know leaves the session as it was.
void TAppServer::UseLocalTimeZone()
{
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (zone.isEmpty())
        return;
    try {
        Query(QStringLiteral("SELECT set_config('TimeZone', :ZONA, false)"),
              {{QStringLiteral("ZONA"), QMetaType::QString, zone}});
    } catch (const EDatabaseError&) {
    }
}

void TAppServer::Close()
{
    if (!d->dialect)
        return;
    d->prepared.clear();
    d->direct.reset();
    d->tableColumns.clear();
    {
        QSqlDatabase db = d->Db();
        if (db.isOpen() && d->transactionDepth > 0)
            db.rollback();
        db.close();
    }
    d->transactionDepth = 0;
    d->rollbackOnly = false;
    QSqlDatabase::removeDatabase(d->connection);
    d->dialect.reset();
}

bool TAppServer::IsOpen() const
{
    return d->dialect && d->Db().isOpen();
}

QString TAppServer::Address() const
{
    return d->address;
}

const SqlDialect& TAppServer::Dialect() const
{
    if (!d->dialect)
        throw EDatabaseError(QStringLiteral("El servidor de aplicaciones no está conectado a una base de datos."));
    return *d->dialect;
}

QSqlDatabase TAppServer::Database() const
{
    return d->Db();
}

void TAppServer::RegisterProvider(const ProviderDef& def)
{
    d->registered.insert(def.name.toUpper(), def);
}

const ProviderDef* TAppServer::FindProvider(const QString& name) const
{
    const QString key = name.toUpper();
    auto it = d->registered.constFind(key);
    if (it != d->registered.constEnd())
        return &it.value();
    static const QHash<QString, const ProviderDef*> catalog = [] {
        QHash<QString, const ProviderDef*> index;
        for (const ProviderDef& def : ProviderCatalog())
            index.insert(def.name.toUpper(), &def);
        return index;
    }();
    return catalog.value(key, nullptr);
}

const ProviderDef& TAppServer::Provider(const QString& name) const
{
    const ProviderDef* def = FindProvider(name);
    if (!def)
        throw EDatabaseError(QStringLiteral("El proveedor de datos «%1» no existe en el servidor de aplicaciones.").arg(name));
    return *def;
}

QSqlQuery& TAppServer::Impl::Run(const QString& sql, const SqlParams& params)
{
    if (!dialect)
        throw EDatabaseError(QStringLiteral("El servidor de aplicaciones no está conectado a una base de datos."));
    std::shared_ptr<PreparedQuery> entry = prepared.value(sql);
    if (!entry) {
        const PositionalSql positional = ToPositional(dialect->Expand(sql));
        if (positional.names.isEmpty()) {
            // Without parameters the text runs as it is: PostgreSQL prepares only queries
            // and data changes, not SET, SAVEPOINT or DDL.
            direct = std::make_shared<PreparedQuery>(Db());
            direct->query.setForwardOnly(true);
            direct->query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
            if (!direct->query.exec(positional.sql))
                throw EDatabaseError(Clean(direct->query.lastError().text()));
            return direct->query;
        }
        entry = std::make_shared<PreparedQuery>(Db());
        entry->query.setForwardOnly(true);
        entry->query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!entry->query.prepare(positional.sql))
            throw EDatabaseError(Clean(entry->query.lastError().text()));
        entry->names = positional.names;
        if (prepared.size() > 200)
            prepared.clear();
        prepared.insert(sql, entry);
    }
    QSqlQuery* query = &entry->query;
    const QStringList& names = entry->names;
    QHash<QString, const SqlParam*> byName;
    for (const SqlParam& p : params)
        byName.insert(p.name.toUpper(), &p);
    for (int i = 0; i < names.size(); ++i) {
        const SqlParam* p = byName.value(names[i], nullptr);
        if (!p)
            throw EDatabaseError(QStringLiteral("Falta el valor del parámetro :%1 de la sentencia.").arg(names[i]));
        query->bindValue(i, BindableValue(p->value, p->type, IsSqlite(), p->name));
    }
    if (!query->exec()) {
        // The statement stays prepared: dropping it here would ask PostgreSQL to free it
        // inside a transaction the failure has just spoilt.
        const QString error = Clean(query->lastError().text());
        query->finish();
        throw EDatabaseError(error);
    }
    return *query;
}

RowSet TAppServer::Query(const QString& sql, const SqlParams& params)
{
    QSqlQuery& query = d->Run(sql, params);
    RowSet rows = ReadRows(query, d->IsSqlite());
    query.finish();
    return rows;
}

int TAppServer::Execute(const QString& sql, const SqlParams& params)
{
    QSqlQuery& query = d->Run(sql, params);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

RowSet TAppServer::OpenProvider(const QString& provider, const SqlParams& params, const QString& clientSql)
{
    const ProviderDef& def = Provider(provider);
    QString sql = def.sql;
    if (!clientSql.trimmed().isEmpty()) {
        if (!def.acceptsClientSql)
            throw EDatabaseError(QStringLiteral("El proveedor «%1» no acepta sentencias del cliente.").arg(def.name));
        sql = clientSql;
    }
    // Declared types of the provider apply to parameters given without one.
    SqlParams typed = params;
    for (SqlParam& p : typed) {
        if (p.type != QMetaType::UnknownType)
            continue;
        for (const ParamDef& pd : def.params)
            if (pd.name.compare(p.name, Qt::CaseInsensitive) == 0)
                p.type = pd.type;
    }
    try {
        return Query(sql, typed);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Error al abrir el proveedor «%1»: %2").arg(def.name, e.message()));
    }
}

const QStringList& TAppServer::Impl::ColumnsOf(const QString& table)
{
    const QString key = table.toUpper();
    auto it = tableColumns.find(key);
    if (it != tableColumns.end())
        return it.value();
    if (!IsIdentifier(table))
        throw EDatabaseError(QStringLiteral("Nombre de tabla no válido: %1").arg(table));
    QSqlQuery& query = Run(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), {});
    QStringList columns;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    query.finish();
    return tableColumns.insert(key, columns).value();
}

} // namespace vx
