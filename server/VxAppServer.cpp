#include "server/VxAppServer.h"

#include "server/VxAppServer_p.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace vx {

namespace {

QAtomicInt gConnectionCounter;

bool IsIdentifier(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(text).hasMatch();
}

const QString kMascara = QStringLiteral("****");
const QString kMemoria = QStringLiteral(":memory:");

// The user info of "scheme://user:secret@host/...": the text after "://" up to the last "@"
// before the first "/", "?" or "#" that follows the first "@" (a password typed without
// percent-encoding may itself hold "@", "/" or "?"). {-1, -1} when there is none.
std::pair<qsizetype, qsizetype> UserInfo(const QString& address)
{
    const qsizetype separador = address.indexOf(QLatin1String("://"));
    if (separador < 0)
        return {-1, -1};
    const qsizetype inicio = separador + 3;
    const qsizetype primera = address.indexOf(QLatin1Char('@'), inicio);
    if (primera < 0)
        return {-1, -1};
    qsizetype fin = address.size();
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = address.indexOf(c, primera);
        if (i >= 0 && i < fin)
            fin = i;
    }
    return {inicio, address.lastIndexOf(QLatin1Char('@'), fin - 1)};
}

// A "password" parameter in any case, also percent-encoded ("pass%77ord="), in a URL's query
// or in keyword=value form.
bool HasPasswordParameter(const QString& address)
{
    static const QRegularExpression parametro(QStringLiteral("(?:^|[?&;\\s])\\s*password\\s*="),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString decodificada = QUrl::fromPercentEncoding(address.toUtf8());
    return parametro.match(address).hasMatch() || parametro.match(decodificada).hasMatch();
}

bool HasPassword(const QString& address)
{
    const auto [inicio, fin] = UserInfo(address);
    if (inicio >= 0) {
        const qsizetype dosPuntos = address.indexOf(QLatin1Char(':'), inicio);
        if (dosPuntos >= 0 && dosPuntos + 1 < fin)
            return true;
    }
    return HasPasswordParameter(address) || !QUrl(address).password().isEmpty();
}

bool IsPresent(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() || info.isSymLink();
}

// A SQLite database file begins with its 16-byte header text.
bool IsSqliteFile(const QString& file)
{
    QFile f(file);
    if (QFileInfo(file).isDir() || !f.open(QIODevice::ReadOnly))
        return true; // the open says what is wrong with it
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

QString MensajeYaExiste(const QString& shown)
{
    return QStringLiteral("La base de datos \"%1\" ya existe; no se modificó.").arg(shown);
}

// Removes a SQLite file under construction with its journal files.
void RemoveSqliteFiles(const QString& file)
{
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(sufijo));
}

// The tables the module's schema creates, upper-case.
QStringList SchemaTables()
{
    QFile file(QStringLiteral(":/server/sql/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("No se encontró el guion :/server/sql/schema.sql."));
    static const QRegularExpression tabla(
        QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tablas;
    auto it = tabla.globalMatch(QString::fromUtf8(file.readAll()));
    while (it.hasNext())
        tablas << it.next().captured(1).toUpper();
    return tablas;
}

} // namespace

DatabaseAddress ParseAddress(const QString& address)
{
    const QString text = address.trimmed();
    // First of all: the refusal of a password must not show the address that holds it.
    if (HasPassword(text))
        throw EDatabaseError(QStringLiteral("La dirección de la base de datos no debe llevar la contraseña: "
                                            "use PGPASSWORD o el archivo de contraseñas (~/.pgpass)."));
    // A line end or another control character left inside (a lone CR in Conexiones.ini, a
    // NUL) names no database anyone meant: it would open or create a file of that name.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            throw EDatabaseError(QStringLiteral("La dirección de la base de datos lleva un carácter de control "
                                                "(U+%1); revise Conexiones.ini o --db.")
                                     .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch m = esquema.match(text);
    const QString nombre = m.hasMatch() ? m.captured(1).toLower() : QString();
    DatabaseAddress parsed;
    if (nombre == QLatin1String("sqlite")) {
        parsed.file = text.mid(m.capturedLength());
    } else if ((nombre == QLatin1String("postgresql") || nombre == QLatin1String("postgres"))
               && text.mid(m.capturedLength()).startsWith(QLatin1String("//"))) {
        parsed.engine = DatabaseAddress::Engine::PostgreSQL;
        return parsed;
    } else if (nombre.size() == 1 && (text.mid(2, 1) == QLatin1String("\\") || text.mid(2, 1) == QLatin1String("/"))) {
        parsed.file = text; // a drive letter: a path in the suite's form
    } else if (m.hasMatch() || text.contains(QLatin1String("://"))) {
        throw EDatabaseError(QStringLiteral("La dirección de la base de datos \"%1\" no es de un tipo conocido: "
                                            "use sqlite:<archivo>, la ruta de un archivo o "
                                            "postgresql://usuario@servidor:puerto/base.")
                                 .arg(MaskedAddress(text)));
    } else {
        parsed.file = text;
    }
    if (parsed.file.isEmpty())
        throw EDatabaseError(QStringLiteral("La dirección de la base de datos \"%1\" no nombra ningún archivo.").arg(text));
    if (parsed.file != kMemoria)
        parsed.file = MapPath(parsed.file);
    return parsed;
}

QString MaskedAddress(const QString& address)
{
    QString masked = address;
    const auto [inicio, fin] = UserInfo(masked);
    if (inicio >= 0) {
        const qsizetype dosPuntos = masked.indexOf(QLatin1Char(':'), inicio);
        if (dosPuntos >= 0 && dosPuntos + 1 < fin)
            masked.replace(dosPuntos + 1, fin - dosPuntos - 1, kMascara);
    }
    const qsizetype pregunta = masked.indexOf(QLatin1Char('?'));
    if (pregunta < 0)
        return masked;
    static const QRegularExpression separador(QStringLiteral("[&;]"));
    QStringList partes = masked.mid(pregunta + 1).split(separador);
    QStringList separadores;
    for (auto it = separador.globalMatch(masked.mid(pregunta + 1)); it.hasNext();)
        separadores << it.next().captured(0);
    QString consulta;
    for (int i = 0; i < partes.size(); ++i) {
        const qsizetype igual = partes[i].indexOf(QLatin1Char('='));
        if (igual >= 0) {
            const QString clave = QUrl::fromPercentEncoding(partes[i].left(igual).toUtf8()).trimmed();
            if (clave.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
                partes[i] = partes[i].left(igual + 1) + kMascara;
        }
        consulta += partes[i] + (i < separadores.size() ? separadores[i] : QString());
    }
    return masked.left(pregunta + 1) + consulta;
}

QString MaskAddressIn(const QString& text, const QString& address)
{
    if (address.isEmpty())
        return text;
    QString masked = text;
    return masked.replace(address, MaskedAddress(address));
}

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
    return MapPath(suite::DatabaseFile());
}

QSqlDatabase TAppServer::Impl::Db() const
{
    return QSqlDatabase::database(connection, false);
}

QString TAppServer::Impl::Clean(const QString& message) const
{
    // No search for the session's password in the text: a short one would mask pieces of
    // unrelated words. Passwords never enter an address, and the driver does not echo them.
    QString text = message;
    static const QRegularExpression inUrl(QStringLiteral("(://[^:/@\\s]*):[^@\\s]*@"));
    text.replace(inUrl, QStringLiteral("\\1:****@"));
    static const QRegularExpression inConninfo(QStringLiteral("password\\s*=\\s*\\S+"),
                                               QRegularExpression::CaseInsensitiveOption);
    text.replace(inConninfo, QStringLiteral("password=****"));
    return text;
}

void TAppServer::Open(const QString& address, OpenMode mode)
{
    Close();
    const QString target = address.trimmed().isEmpty() ? DefaultAddress() : address.trimmed();
    const DatabaseAddress parsed = ParseAddress(target);
    if (parsed.engine == DatabaseAddress::Engine::PostgreSQL) {
        const QUrl url(target);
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
        AddMissingColumns();
        return;
    }
    const QString file = parsed.file;
    const bool existing = mode == OpenMode::ExistingOnly && file != kMemoria;
    if (existing && !QFileInfo::exists(file))
        throw EDatabaseError(QStringLiteral("No existe la base de datos \"%1\".").arg(file));
    if (mode != OpenMode::EmptyFile && file != kMemoria && QFileInfo::exists(file) && !IsSqliteFile(file))
        // SQLite would take an empty or foreign file for a new database and write into it.
        throw EDatabaseError(QStringLiteral("El archivo \"%1\" no es una base de datos de Vexora; no se modificó.").arg(file));
    if (!existing && file != kMemoria)
        QDir().mkpath(QFileInfo(file).absolutePath());
    IgnoreFileSizeSignal(); // a file-size limit is an error of the database, not the end of the process
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connection);
    // Several processes may share the file: wait for a lock rather than fail at once.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    if (existing) {
        // SQLite's "mode=rw" opens for writing but never creates: a file removed after the
        // check above fails the open instead of coming back empty.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        db.setDatabaseName(file);
    }
    db.setConnectOptions(options);
    d->dialect = SqlDialect::Create(QStringLiteral("SQLITE"));
    d->address = QStringLiteral("sqlite:") + file;
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->connection);
        d->dialect.reset();
        throw EDatabaseError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(file, error));
    }
    if (file != kMemoria) {
        d->openFile = file;
        RegisterOpenDatabase(file);
    }
    Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    Query(QStringLiteral("PRAGMA journal_mode = WAL"));
    AddMissingColumns();
}

void TAppServer::AddMissingColumns()
{
    QFile file(QStringLiteral(":/server/sql/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString esquema = QString::fromUtf8(file.readAll());
    for (const char* nombre : {"NM_CABAN"}) {
        const QString tabla = QString::fromLatin1(nombre);
        QStringList presentes;
        try {
            presentes = d->ColumnsOf(tabla);
        } catch (const EDatabaseError&) {
            continue;   // not created yet: the schema script makes it whole
        }
        const QRegularExpression cuerpo(QStringLiteral("CREATE TABLE %1 \\(([^;]*)\\);").arg(tabla));
        const QRegularExpressionMatch m = cuerpo.match(esquema);
        if (!m.hasMatch())
            continue;
        bool agregadas = false;
        for (const QString& linea : m.captured(1).split(QLatin1Char('\n'))) {
            QString columna = linea.trimmed();
            if (columna.endsWith(QLatin1Char(',')))
                columna.chop(1);
            const QString nombreColumna = columna.section(QLatin1Char(' '), 0, 0);
            if (columna.isEmpty() || columna.startsWith(QLatin1String("--")) || columna.startsWith(QLatin1String("PRIMARY")) ||
                columna.contains(QLatin1String("NOT NULL")) || columna.contains(QLatin1Char('{')) ||
                presentes.contains(nombreColumna, Qt::CaseInsensitive))
                continue;
            // Names and types come from the module's own schema script, never from outside.
            // A user who may not alter the table still opens the database: what reads the
            // column says so then.
            try {
                Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(tabla, columna));
            } catch (const EDatabaseError&) {
                break;
            }
            agregadas = true;
        }
        if (agregadas) {
            d->tableColumns.clear();
            d->prepared.clear();
        }
    }
}

void TAppServer::CreateDatabase(const QString& address, bool demo)
{
    Close();
    const QString target = address.trimmed().isEmpty() ? DefaultAddress() : address.trimmed();
    const DatabaseAddress parsed = ParseAddress(target);
    if (parsed.engine == DatabaseAddress::Engine::PostgreSQL) {
        Open(target);
        UnitOfWork work(*this);
        // A second creation at the same time waits here, then finds the first one's tables.
        Query(QStringLiteral("SELECT pg_advisory_xact_lock(:CLAVE)"),
              {{QStringLiteral("CLAVE"), QMetaType::LongLong, qlonglong(0x56584442)}});
        const QStringList modulo = SchemaTables();
        const RowSet presentes = Query(QStringLiteral(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"));
        for (const QVariantList& fila : presentes.rows)
            if (modulo.contains(fila.value(0).toString().toUpper()))
                throw EDatabaseError(MensajeYaExiste(MaskedAddress(target)));
        CreateSchema();
        if (demo)
            LoadDemo();
        work.Commit();
        return;
    }
    const auto cargar = [&] {
        UnitOfWork work(*this);
        CreateSchema();
        if (demo)
            LoadDemo();
        work.Commit();
    };
    if (parsed.file == kMemoria) {
        Open(target);
        cargar();
        return;
    }
    const QString file = QFileInfo(parsed.file).absoluteFilePath();
    if (IsPresent(file))
        throw EDatabaseError(MensajeYaExiste(file));
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        throw EDatabaseError(QStringLiteral("No se pudo crear la carpeta \"%1\".").arg(folder));
    // The new file is the output writer's temporary beside the final one (the rename stays on
    // one file system, the name is ours alone); SQLite fills it, then it is published whole.
    // An init killed before its end left its temporary (and SQLite's files beside it); the
    // one of an init still at work holds its temporary's flock and stays.
    RemoveStaleTemporaries(folder, QFileInfo(file).fileName());
    QString temporal;
    int retenido = -1;
    try {
        temporal = CreateTemporaryBeside(file, &retenido);
    } catch (const EVxError& e) {
        throw EDatabaseError(e.message());
    }
    // Closed only once SQLite is done with the file: closing a descriptor of a file drops
    // the POSIX locks SQLite holds on it.
    const auto soltar = qScopeGuard([&retenido] {
        if (retenido >= 0)
            ::close(retenido);
        retenido = -1;
    });
    try {
        Open(QStringLiteral("sqlite:") + temporal, OpenMode::EmptyFile);
        cargar();
        // Folds the write-ahead log into the file: once closed, the file alone is the database.
        Query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Close();
        const int error = PublishWithoutReplacing(temporal, file);
        if (error == EEXIST)
            throw EDatabaseError(MensajeYaExiste(file));
        if (error != 0)
            throw EDatabaseError(QStringLiteral("No se pudo poner la base de datos en \"%1\": %2")
                                     .arg(file, QString::fromLocal8Bit(std::strerror(error))));
    } catch (...) {
        Close();
        RemoveSqliteFiles(temporal);
        throw;
    }
    ::close(retenido);
    retenido = -1;
    Open(QStringLiteral("sqlite:") + file, OpenMode::ExistingOnly);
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
    d->pgStatements = {};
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
    if (!d->openFile.isEmpty())
        UnregisterOpenDatabase(d->openFile);
    d->openFile.clear();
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

std::shared_ptr<PreparedQuery> TAppServer::Impl::Prepare(const QString& sql, const PositionalSql& positional)
{
    auto entry = std::make_shared<PreparedQuery>(Db());
    entry->query.setForwardOnly(true);
    entry->query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!entry->query.prepare(positional.sql))
        throw EDatabaseError(Clean(entry->query.lastError().text()));
    entry->names = positional.names;
    if (prepared.size() > 200)
        prepared.clear();
    prepared.insert(sql, entry);
    return entry;
}

QSqlQuery& TAppServer::Impl::Run(const QString& sql, const SqlParams& params)
{
    if (!dialect)
        throw EDatabaseError(QStringLiteral("El servidor de aplicaciones no está conectado a una base de datos."));
    // The query being read may be a cached one, and PostgreSQL drops a result still being
    // read when the connection runs another statement: nothing runs under a reading.
    if (reading)
        throw EDatabaseError(QStringLiteral("No se puede ejecutar una sentencia mientras se leen las filas de otra."));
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
        entry = Prepare(sql, positional);
    }
    QSqlQuery* query = &entry->query;
    const QVariantList values = MarkerValues(entry->names, params, *dialect);
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values[i]);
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
    RowSet rows = ReadRows(query, *d->dialect);
    query.finish();
    return rows;
}

QVariantList MarkerValues(const QStringList& names, const SqlParams& params, const SqlDialect& dialect)
{
    QHash<QString, const SqlParam*> byName;
    for (const SqlParam& p : params)
        byName.insert(p.name.toUpper(), &p);
    QVariantList values;
    values.reserve(names.size());
    for (const QString& name : names) {
        const SqlParam* p = byName.value(name, nullptr);
        if (!p)
            throw EDatabaseError(QStringLiteral("Falta el valor del parámetro :%1 de la sentencia.").arg(name));
        values << BindableValue(p->value, p->type, dialect, p->name);
    }
    return values;
}

void TAppServer::Query(const QString& sql, const SqlParams& params, RowReceiver& receiver)
{
    // PostgreSQL's rows are read with libpq itself: Qt's driver would make a variant of every
    // value and hand them over one call at a time.
    if (d->dialect && d->dialect->QtDriver() == QLatin1String("QPSQL")) {
        if (d->reading)
            throw EDatabaseError(QStringLiteral("No se puede ejecutar una sentencia mientras se leen las filas de otra."));
        const PositionalSql positional = ToPositional(d->dialect->Expand(sql));
        const QVariantList values = MarkerValues(positional.names, params, *d->dialect);
        struct Reading
        {
            bool& reading;
            ~Reading() { reading = false; }
        } done{d->reading};
        d->reading = true;
        try {
            if (ReadPgRows(d->Db(), d->pgStatements, positional, values, receiver))
                return;
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(d->Clean(e.message()));
        }
        d->reading = false;
    }
    QSqlQuery& query = d->Run(sql, params);
    struct Done
    {
        QSqlQuery& query;
        bool& reading;
        ~Done()
        {
            reading = false;
            query.finish();
        }
    } done{query, d->reading};
    d->reading = true;
    ReadRows(query, *d->dialect, receiver);
}

int TAppServer::Execute(const QString& sql, const SqlParams& params)
{
    QSqlQuery& query = d->Run(sql, params);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

namespace {

// The statement a provider runs and its parameters typed by the provider's declarations.
QString ProviderStatement(const ProviderDef& def, const SqlParams& params, const QString& clientSql, SqlParams& typed)
{
    QString sql = def.sql;
    if (!clientSql.trimmed().isEmpty()) {
        if (!def.acceptsClientSql)
            throw EDatabaseError(QStringLiteral("El proveedor «%1» no acepta sentencias del cliente.").arg(def.name));
        sql = clientSql;
    }
    // Declared types of the provider apply to parameters given without one.
    typed = params;
    for (SqlParam& p : typed) {
        if (p.type != QMetaType::UnknownType)
            continue;
        for (const ParamDef& pd : def.params)
            if (pd.name.compare(p.name, Qt::CaseInsensitive) == 0)
                p.type = pd.type;
    }
    return sql;
}

EDatabaseError ProviderError(const ProviderDef& def, const EDatabaseError& e)
{
    return EDatabaseError(QStringLiteral("Error al abrir el proveedor «%1»: %2").arg(def.name, e.message()));
}

} // namespace

RowSet TAppServer::OpenProvider(const QString& provider, const SqlParams& params, const QString& clientSql)
{
    const ProviderDef& def = Provider(provider);
    SqlParams typed;
    const QString sql = ProviderStatement(def, params, clientSql, typed);
    try {
        return Query(sql, typed);
    } catch (const EDatabaseError& e) {
        throw ProviderError(def, e);
    }
}

void TAppServer::OpenProvider(const QString& provider, const SqlParams& params, const QString& clientSql,
                              RowReceiver& receiver)
{
    const ProviderDef& def = Provider(provider);
    SqlParams typed;
    const QString sql = ProviderStatement(def, params, clientSql, typed);
    try {
        Query(sql, typed, receiver);
    } catch (const EDatabaseError& e) {
        throw ProviderError(def, e);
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
