// Posted rows, scripts and transactions.

#include "server/VxAppServer.h"

#include "server/VxAppServer_p.h"
#include "server/VxDriverApi.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVarLengthArray>

#include <iterator>

namespace vx {

namespace {

// The value given for a column, looked up without regard to case.
const QVariant* ValueOf(const QVariantHash& values, const QString& column)
{
    auto it = values.constFind(column);
    if (it != values.constEnd())
        return &it.value();
    for (auto i = values.constBegin(); i != values.constEnd(); ++i)
        if (i.key().compare(column, Qt::CaseInsensitive) == 0)
            return &i.value();
    return nullptr;
}

QString TableColumn(const QStringList& columns, const QString& name)
{
    for (const QString& c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

} // namespace

namespace {

// On PostgreSQL a failed statement spoils the open transaction; a savepoint keeps a refused
// row from taking the caller's other changes with it. A refusal names the table.
template <class Grabar>
void GrabarConSavepoint(TAppServer& server, const QString& table, Grabar&& grabar)
{
    const bool savepoint = server.InTransaction() && server.Dialect().FailedStatementAbortsTransaction();
    if (savepoint)
        server.Execute(QStringLiteral("SAVEPOINT vx_post"));
    try {
        grabar();
    } catch (const EDatabaseError& e) {
        if (savepoint)
            server.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT vx_post"));
        throw EDatabaseError(QStringLiteral("No se pudo grabar en %1: %2").arg(table, e.message()));
    }
    if (savepoint)
        server.Execute(QStringLiteral("RELEASE SAVEPOINT vx_post"));
}

} // namespace

QVariantHash TAppServer::ApplyUpdate(const QString& provider, UpdateKind kind, const QVariantHash& values,
                                     const QVariantHash& oldKey)
{
    const ProviderDef& def = Provider(provider);
    if (def.table.isEmpty())
        throw EDatabaseError(QStringLiteral("El proveedor «%1» es de solo lectura: no admite cambios.").arg(def.name));
    const QStringList& columns = d->ColumnsOf(def.table);
    const QStringList keys = def.keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (kind != UpdateKind::Insert && keys.isEmpty())
        throw EDatabaseError(QStringLiteral("El proveedor «%1» no tiene campos clave: no admite cambios.").arg(def.name));

    // Column names come from the table itself; values only ever as parameters.
    SqlParams params;
    auto bind = [&](const QVariant& value) {
        const QString name = QStringLiteral("V%1").arg(params.size());
        params << SqlParam{name, QMetaType::UnknownType, value};
        return QLatin1Char(':') + name;
    };
    QString sql;
    QStringList numbered;
    if (kind == UpdateKind::Insert) {
        QStringList names, markers;
        for (const QString& column : columns) {
            const QVariant* v = ValueOf(values, column);
            if (!v || v->isNull())
                continue; // the table's default applies
            names << column;
            markers << bind(*v);
        }
        if (names.isEmpty())
            throw EDatabaseError(QStringLiteral("No hay valores que grabar en %1.").arg(def.table));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(def.table, names.join(QLatin1String(", ")), markers.join(QLatin1String(", ")));
        // Keys left to the database (auto-numbered rows) come back to the client.
        for (const QString& key : keys) {
            const QString column = TableColumn(columns, key.trimmed());
            const QVariant* v = column.isEmpty() ? nullptr : ValueOf(values, column);
            if (!column.isEmpty() && (!v || v->isNull()))
                numbered << column;
        }
        if (!numbered.isEmpty())
            sql += QStringLiteral(" RETURNING ") + numbered.join(QLatin1String(", "));
    } else {
        QStringList where;
        for (const QString& key : keys) {
            const QString column = TableColumn(columns, key.trimmed());
            if (column.isEmpty())
                throw EDatabaseError(QStringLiteral("El campo clave %1 no existe en la tabla %2.").arg(key, def.table));
            const QVariant* v = ValueOf(oldKey, column);
            if (!v || v->isNull())
                where << column + QStringLiteral(" IS NULL");
            else
                where << column + QStringLiteral(" = ") + bind(*v);
        }
        if (kind == UpdateKind::Modify) {
            QStringList sets;
            for (const QString& column : columns) {
                const QVariant* v = ValueOf(values, column);
                if (v)
                    sets << column + QStringLiteral(" = ") + bind(*v);
            }
            if (sets.isEmpty())
                return {}; // nothing of this table changed
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(def.table, sets.join(QLatin1String(", ")), where.join(QLatin1String(" AND ")));
        } else {
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(def.table, where.join(QLatin1String(" AND ")));
        }
    }
    int affected = 0;
    QVariantHash given;
    GrabarConSavepoint(*this, def.table, [&] {
        if (numbered.isEmpty()) {
            affected = Execute(sql, params);
        } else {
            const RowSet rows = Query(sql, params);
            affected = int(rows.rows.size());
            for (int i = 0; i < rows.columns.size() && !rows.rows.isEmpty(); ++i)
                given.insert(numbered.value(i, rows.columns[i].name), rows.rows.first().value(i));
        }
    });
    if (kind != UpdateKind::Insert && affected == 0)
        throw EDatabaseError(QStringLiteral("El registro de %1 ya no existe o fue cambiado por otro usuario.").arg(def.table));
    return given;
}

// ---------------------------------------------------------------- rows of one shape

class TAppServer::InsertShape
{
public:
    QString table;
    QStringList tableColumns;
    QList<int> given;           // per table column: the position of its value, or -1
    QStringList keys;           // key fields as the provider names them
    struct Statement
    {
        QString sql;
        QList<int> positions;   // the value of each marker, in order
        QStringList numbered;   // keys left to the database
        mutable Impl::BoundStatement run; // found once, not by its text at every row
    };
    QHash<QByteArray, Statement> statements; // by which table columns have a value
    QHash<QByteArray, Impl::BoundStatement> together; // InsertRows: by those columns and the row count

    const Statement& For(const QByteArray& present);
    QByteArray Present(const QVariantList& values) const
    {
        const int n = int(tableColumns.size());
        QByteArray present(n, '0');
        for (int c = 0; c < n; ++c) {
            const int at = given[c];
            if (at >= 0 && at < values.size() && !values[at].isNull())
                present[c] = '1';
        }
        return present;
    }
    // Whether a row has values in the same columns, without building its Present.
    bool SamePresence(const QVariantList& values, const QByteArray& present) const
    {
        const int n = int(tableColumns.size());
        for (int c = 0; c < n; ++c) {
            const int at = given[c];
            const bool has = at >= 0 && at < values.size() && !values[at].isNull();
            if (has != (present[c] == '1'))
                return false;
        }
        return true;
    }
};

std::shared_ptr<TAppServer::InsertShape> TAppServer::PrepareInsert(const QString& provider, const QStringList& columns)
{
    const ProviderDef& def = Provider(provider);
    if (def.table.isEmpty())
        throw EDatabaseError(QStringLiteral("El proveedor «%1» es de solo lectura: no admite cambios.").arg(def.name));
    auto shape = std::make_shared<InsertShape>();
    shape->table = def.table;
    shape->tableColumns = d->ColumnsOf(def.table);
    shape->keys = def.keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // As ValueOf: the same name first, then one that differs only in case.
    for (const QString& column : std::as_const(shape->tableColumns)) {
        int at = int(columns.indexOf(column));
        for (int i = 0; at < 0 && i < columns.size(); ++i)
            if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
                at = i;
        shape->given << at;
    }
    return shape;
}

// The text ApplyUpdate writes for a row with values in the given columns, built once.
const TAppServer::InsertShape::Statement& TAppServer::InsertShape::For(const QByteArray& present)
{
    auto statement = statements.constFind(present);
    if (statement != statements.constEnd())
        return *statement;
    Statement s;
    QStringList names, markers;
    for (int c = 0; c < tableColumns.size(); ++c) {
        if (present[c] != '1')
            continue;
        names << tableColumns[c];
        markers << QStringLiteral(":V%1").arg(s.positions.size());
        s.positions << given[c];
    }
    if (names.isEmpty())
        throw EDatabaseError(QStringLiteral("No hay valores que grabar en %1.").arg(table));
    s.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QLatin1String(", ")), markers.join(QLatin1String(", ")));
    for (const QString& key : std::as_const(keys)) {
        const QString column = TableColumn(tableColumns, key.trimmed());
        if (!column.isEmpty() && present[tableColumns.indexOf(column)] != '1')
            s.numbered << column;
    }
    if (!s.numbered.isEmpty())
        s.sql += QStringLiteral(" RETURNING ") + s.numbered.join(QLatin1String(", "));
    s.run.sql = s.sql;
    return *statements.insert(present, s);
}

QVariantHash TAppServer::InsertRow(InsertShape& shape, const QVariantList& values)
{
    const InsertShape::Statement* statement = &shape.For(shape.Present(values));
    QVariantHash given;
    GrabarConSavepoint(*this, shape.table, [&] {
        if (statement->numbered.isEmpty()) {
            const std::shared_ptr<PreparedQuery> entry = d->StatementFor(statement->run);
            d->markerValues.resize(statement->positions.size());
            for (qsizetype i = 0; i < statement->positions.size(); ++i)
                d->markerValues[i] = &values[statement->positions[i]];
            d->RunMarkers(*entry);
        } else {
            SqlParams params;
            for (int at : statement->positions)
                params << SqlParam{QStringLiteral("V%1").arg(params.size()), QMetaType::UnknownType, values[at]};
            const RowSet rows = Query(statement->sql, params);
            for (int i = 0; i < rows.columns.size() && !rows.rows.isEmpty(); ++i)
                given.insert(statement->numbered.value(i, rows.columns[i].name), rows.rows.first().value(i));
        }
    });
    return given;
}

bool TAppServer::InsertRows(InsertShape& shape, const QList<QVariantList>& rows)
{
    if (rows.isEmpty())
        return true;
    if (rows.size() == 1) {
        InsertRow(shape, rows.first());
        return true;
    }
    const QByteArray present = shape.Present(rows.first());
    for (const QVariantList& row : rows)
        if (!shape.SamePresence(row, present))
            return false;
    // The one-row statement says which columns go and whether keys are numbered.
    const InsertShape::Statement* one = &shape.For(present);
    if (!one->numbered.isEmpty())
        return false;
    const int perRow = int(one->positions.size());
    if (perRow == 0 || perRow * rows.size() > 900)
        return false;
    const QByteArray key = present + QByteArray::number(rows.size());
    auto text = shape.together.find(key);
    if (text == shape.together.end()) {
        const qsizetype values = one->sql.indexOf(QLatin1String(" VALUES ("));
        QString sql = one->sql.left(values) + QStringLiteral(" VALUES ");
        for (int r = 0; r < rows.size(); ++r) {
            QStringList markers;
            for (int i = 0; i < perRow; ++i)
                markers << QStringLiteral(":V%1").arg(r * perRow + i);
            sql += (r ? QStringLiteral(", (") : QStringLiteral("(")) + markers.join(QLatin1String(", ")) +
                   QLatin1Char(')');
        }
        text = shape.together.insert(key, Impl::BoundStatement{sql, {}});
    }
    Impl::BoundStatement& run = *text;
    GrabarConSavepoint(*this, shape.table, [&] {
        const std::shared_ptr<PreparedQuery> entry = d->StatementFor(run);
        d->markerValues.resize(size_t(perRow) * size_t(rows.size()));
        size_t i = 0;
        for (const QVariantList& row : rows)
            for (int at : one->positions)
                d->markerValues[i++] = &row[at];
        d->RunMarkers(*entry);
    });
    return true;
}

namespace {

// The UTF-8 of the texts bound last: rows of one kind repeat the same few texts (user,
// state, contract, dates), and SQLite would otherwise translate each from UTF-16 at every
// step. The text stored is the same either way.
class TextosUtf8
{
public:
    // False for a text with surrogates: SQLite's own translation of those may differ.
    bool Of(const QString& text, QByteArray& utf8)
    {
        // Rows built from the same values share their texts' storage: that is found first
        // (counted storage kept here cannot change under it; raw data is not counted).
        for (const Entry& e : entries)
            if (e.text.constData() == text.constData() && e.text.size() == text.size() &&
                e.text.capacity() != 0) {
                utf8 = e.utf8;
                return true;
            }
        for (const Entry& e : entries)
            if (e.text.size() == text.size() && e.text == text && !e.text.isNull()) {
                utf8 = e.utf8;
                return true;
            }
        for (QChar c : text)
            if (c.isSurrogate())
                return false;
        Entry& e = entries[next];
        next = (next + 1) % int(std::size(entries));
        e.text = text;
        e.utf8 = text.toUtf8();
        utf8 = e.utf8;
        return true;
    }

private:
    struct Entry
    {
        QString text;
        QByteArray utf8;
    };
    Entry entries[16];
    int next = 0;
};

// The value a marker is bound as, where it is not already what the binding makes of it: an
// integer, a real or a non-null text goes as it is.
bool BoundAsItIs(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return !v.isNull();
    case QMetaType::QString: return !v.isNull() && !static_cast<const QString*>(v.constData())->isNull();
    default: return false;
    }
}

// Binds and steps the statement Qt's driver prepared, as its exec would (the same value
// for each kind), without its per-value bookkeeping. False, with the statement reset and
// nothing written, when the row must go through the driver: a value of another kind, a
// statement with result columns, or one the database refuses (the driver then reports the
// refusal in its own words).
template <class Convert>
bool RunOnSqlite(QSqlQuery& query, const std::vector<const QVariant*>& values, Convert&& convert, int& affected)
{
    thread_local TextosUtf8 textos;
    // The texts bound stay alive until the step is done.
    QVarLengthArray<QByteArray, 24> vivos;
    const TSqliteApi* w = SqliteApi();
    if (!w || !query.result())
        return false;
    sqlite3_stmt* stmt = SqliteStatement(query.result()->handle());
    if (!stmt || w->sqlite3_column_count(stmt) != 0 || w->sqlite3_reset(stmt) != SQLITE_OK)
        return false;
    const int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        const QVariant* given = values[i];
        if (given->isNull()) {
            if (w->sqlite3_bind_null(stmt, i + 1) != SQLITE_OK) {
                w->sqlite3_reset(stmt);
                return false;
            }
            continue;
        }
        // The kind read once.
        int type = given->typeId();
        QVariant converted;
        if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::Double &&
            type != QMetaType::QString) {
            converted = convert(*given, i);
            given = &converted;
            type = converted.isNull() ? QMetaType::UnknownType : converted.typeId();
        }
        const QVariant& v = *given;
        int rc = SQLITE_OK;
        switch (type) {
        case QMetaType::Int: rc = w->sqlite3_bind_int(stmt, i + 1, *static_cast<const int*>(v.constData())); break;
        case QMetaType::LongLong: rc = w->sqlite3_bind_int64(stmt, i + 1, *static_cast<const qint64*>(v.constData())); break;
        case QMetaType::Double: rc = w->sqlite3_bind_double(stmt, i + 1, *static_cast<const double*>(v.constData())); break;
        case QMetaType::QString: {
            const QString* text = static_cast<const QString*>(v.constData());
            QByteArray utf8;
            if (text->isNull()) {
                rc = w->sqlite3_bind_null(stmt, i + 1);
            } else if (text->size() <= 64 && textos.Of(*text, utf8)) {
                vivos.append(utf8);
                rc = w->sqlite3_bind_text(stmt, i + 1, vivos.back().constData(), int(vivos.back().size()), SQLITE_STATIC);
            } else {
                // A converted text lives only for this value: SQLite keeps its own copy.
                rc = w->sqlite3_bind_text16(stmt, i + 1, text->unicode(), int(text->size() * sizeof(QChar)),
                                           given == &converted ? SQLITE_TRANSIENT : SQLITE_STATIC);
            }
            break;
        }
        case QMetaType::UnknownType: rc = w->sqlite3_bind_null(stmt, i + 1); break;
        default: rc = -1; break;
        }
        if (rc != SQLITE_OK) {
            w->sqlite3_reset(stmt);
            return false;
        }
    }
    if (w->sqlite3_step(stmt) != SQLITE_DONE) {
        w->sqlite3_reset(stmt); // a refused row leaves nothing behind
        return false;
    }
    affected = w->sqlite3_changes(w->sqlite3_db_handle(stmt));
    w->sqlite3_reset(stmt);
    return true;
}

} // namespace

// Found by its text and made ready for RunMarkers: a name may stand at several markers, its
// value is the one of its first appearance.
std::shared_ptr<PreparedQuery> TAppServer::Impl::StatementFor(BoundStatement& statement)
{
    if (!dialect)
        throw EDatabaseError(QStringLiteral("El servidor de aplicaciones no está conectado a una base de datos."));
    if (reading)
        throw EDatabaseError(QStringLiteral("No se puede ejecutar una sentencia mientras se leen las filas de otra."));
    // A statement kept from another server is found again here, on this one's connection.
    std::shared_ptr<PreparedQuery> entry = statement.owner == this ? statement.query.lock() : nullptr;
    if (entry)
        return entry;
    entry = prepared.value(statement.sql);
    if (!entry)
        entry = Prepare(statement.sql, ToPositional(dialect->Expand(statement.sql)));
    if (entry->distinct < 0) {
        QStringList distinct;
        entry->valueOf.clear();
        for (const QString& name : std::as_const(entry->names)) {
            int at = int(distinct.indexOf(name));
            if (at < 0) {
                at = int(distinct.size());
                distinct << name;
            }
            entry->valueOf << at;
        }
        entry->distinct = int(distinct.size());
    }
    statement.query = entry;
    statement.owner = this;
    return entry;
}

int TAppServer::Impl::RunBound(const QString& sql, const QVariantList& values)
{
    BoundStatement statement{sql, {}};
    return RunBound(statement, values);
}

int TAppServer::Impl::RunBound(BoundStatement& statement, const QVariantList& values)
{
    const std::shared_ptr<PreparedQuery> entry = StatementFor(statement);
    if (entry->distinct != values.size())
        throw EDatabaseError(QStringLiteral("La sentencia tiene %1 parámetros y se recibieron %2 valores.")
                                 .arg(entry->distinct)
                                 .arg(values.size()));
    markerValues.resize(entry->names.size());
    for (qsizetype i = 0; i < entry->names.size(); ++i)
        markerValues[i] = &values[entry->valueOf[i]];
    return RunMarkers(*entry);
}

int TAppServer::Impl::RunMarkers(PreparedQuery& entry)
{
    // Only a value of another kind (a date-time, a date, a flag, a null) goes through the
    // general conversion; a date-time on SQLite is one of the few texts bound last.
    const bool sqlite = dialect->TypesByDeclaration();
    const auto convert = [&](const QVariant& v, int i) {
        if (sqlite && v.typeId() == QMetaType::QDateTime)
            return QVariant(DateText(v.toDateTime()));
        return BindableValue(v, QMetaType::UnknownType, *dialect, entry.names[i]);
    };
    QSqlQuery& query = entry.query;
    int affected = 0;
    if (sqlite && RunOnSqlite(query, markerValues, convert, affected))
        return affected;
    for (int i = 0; i < int(markerValues.size()); ++i) {
        const QVariant& v = *markerValues[i];
        if (BoundAsItIs(v))
            query.bindValue(i, v);
        else
            query.bindValue(i, convert(v, i));
    }
    if (!query.exec()) {
        // The statement stays prepared (see Run).
        const QString error = Clean(query.lastError().text());
        query.finish();
        throw EDatabaseError(error);
    }
    affected = query.numRowsAffected();
    query.finish();
    return affected;
}

// The text a date-time is bound as on SQLite: a history row carries the same few date-times
// over and over. The text depends on the date and time of day alone.
QString TAppServer::Impl::DateText(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    for (DateTextCache& c : dateTexts)
        if (c.date == date && c.time == time && !c.text.isNull())
            return c.text;
    DateTextCache& c = dateTexts[nextDateText];
    nextDateText = (nextDateText + 1) % int(std::size(dateTexts));
    c.date = date;
    c.time = time;
    c.text = BindableValue(value, QMetaType::UnknownType, *dialect, QString()).toString();
    return c.text;
}

class TAppServer::RowStatement
{
public:
    Impl::BoundStatement run;
};

std::shared_ptr<TAppServer::RowStatement> TAppServer::PrepareRow(const QString& sql)
{
    auto statement = std::make_shared<RowStatement>();
    statement->run.sql = sql;
    return statement;
}

int TAppServer::ExecuteRow(const QString& sql, const QVariantList& values)
{
    RowStatement statement;
    statement.run.sql = sql;
    return ExecuteRow(statement, values);
}

int TAppServer::ExecuteRow(RowStatement& statement, const QVariantList& values)
{
    const bool savepoint = InTransaction() && Dialect().FailedStatementAbortsTransaction();
    if (savepoint)
        Execute(QStringLiteral("SAVEPOINT vx_row"));
    int affected = 0;
    try {
        affected = d->RunBound(statement.run, values);
    } catch (const EDatabaseError&) {
        if (savepoint)
            Execute(QStringLiteral("ROLLBACK TO SAVEPOINT vx_row"));
        throw;
    }
    if (savepoint)
        Execute(QStringLiteral("RELEASE SAVEPOINT vx_row"));
    return affected;
}

QStringList SplitScript(const QString& script)
{
    QStringList statements;
    QString current;
    bool inQuote = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Drop a "--" comment that is not inside a quoted text.
        bool quote = inQuote;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == QLatin1Char('\''))
                quote = !quote;
            else if (!quote && line[i] == QLatin1Char('-') && i + 1 < line.size() && line[i + 1] == QLatin1Char('-')) {
                line.truncate(i);
                break;
            }
        }
        inQuote = quote;
        if (line.trimmed().isEmpty())
            continue;
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += line;
        const QString right = line.trimmed();
        if (!inQuote && right.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void TAppServer::RunScript(const QString& script)
{
    const QStringList statements = SplitScript(Dialect().Expand(script));
    UnitOfWork work(*this);
    auto runOne = [&](int i) {
        try {
            Execute(statements[i]);
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(QStringLiteral("Error en la sentencia %1 del guion: %2\n%3")
                                     .arg(i + 1)
                                     .arg(e.message(), statements[i].left(300)));
        }
    };
    if (!Dialect().RunsStatementBatches()) {
        for (int i = 0; i < statements.size(); ++i)
            runOne(i);
    } else {
        // PostgreSQL takes many statements in one round trip; a failing batch is run again
        // one statement at a time to name the statement that fails.
        const int batch = 100;
        for (int from = 0; from < statements.size(); from += batch) {
            const QStringList part = statements.mid(from, batch);
            Execute(QStringLiteral("SAVEPOINT vx_script"));
            QSqlQuery query(Database());
            if (query.exec(part.join(QStringLiteral(";\n")))) {
                query.finish();
                Execute(QStringLiteral("RELEASE SAVEPOINT vx_script"));
                continue;
            }
            query.finish();
            Execute(QStringLiteral("ROLLBACK TO SAVEPOINT vx_script"));
            for (int i = from; i < from + part.size(); ++i)
                runOne(i);
        }
    }
    work.Commit();
    d->tableColumns.clear();
    d->prepared.clear(); // the schema may have changed under cached statements
    d->pgStatements.byText.clear();
}

void TAppServer::RunScriptResource(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("No se encontró el guion %1.").arg(resource));
    RunScript(QString::fromUtf8(file.readAll()));
}

void TAppServer::CreateSchema()
{
    RunScriptResource(QStringLiteral(":/server/sql/schema.sql"));
}

void TAppServer::LoadDemo()
{
    RunScriptResource(QStringLiteral(":/server/demo/demo.sql"));
}

void TAppServer::BeginTransaction()
{
    if (d->transactionDepth == 0) {
        if (!Database().transaction())
            throw EDatabaseError(QStringLiteral("No se pudo iniciar la transacción: %1")
                                     .arg(d->Clean(Database().lastError().text())));
        d->rollbackOnly = false;
    }
    ++d->transactionDepth;
}

void TAppServer::CommitTransaction()
{
    if (d->transactionDepth == 0)
        throw EDatabaseError(QStringLiteral("No hay una transacción que confirmar."));
    if (--d->transactionDepth > 0)
        return;
    QSqlDatabase db = Database();
    if (d->rollbackOnly) {
        db.rollback();
        throw EDatabaseError(QStringLiteral("La transacción fue deshecha por un error anterior."));
    }
    if (!db.commit()) {
        const QString error = d->Clean(db.lastError().text());
        db.rollback();
        throw EDatabaseError(QStringLiteral("No se pudo confirmar la transacción: %1").arg(error));
    }
}

void TAppServer::RollbackTransaction()
{
    if (d->transactionDepth == 0)
        return;
    if (--d->transactionDepth > 0) {
        d->rollbackOnly = true; // an inner unit failed: the outer one cannot commit
        return;
    }
    Database().rollback();
}

bool TAppServer::InTransaction() const
{
    return d->transactionDepth > 0;
}

UnitOfWork::UnitOfWork(TAppServer& server) : m_server(server)
{
    m_server.BeginTransaction();
}

UnitOfWork::~UnitOfWork()
{
    if (!m_done)
        m_server.RollbackTransaction();
}

void UnitOfWork::Commit()
{
    m_done = true;
    m_server.CommitTransaction();
}

} // namespace vx
