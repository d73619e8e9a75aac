// Statement text: named markers, values as the engines bind them, rows as read.

#include "server/VxAppServer_p.h"
#include "server/VxDriverApi.h"

#include <QDateTime>
#include <QHash>
#include <cstring>
#include <limits>
#include <vector>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSqlDriver>
#include <QTimeZone>

namespace vx {

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Walks a statement, calling onMarker for each :NAME outside quotes and comments; other
// text goes to onText.
template <typename Text, typename Marker>
void ScanStatement(const QString& sql, Text onText, Marker onMarker)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    qsizetype plain = 0;
    auto flush = [&](qsizetype upTo) {
        if (upTo > plain)
            onText(QStringView(sql).mid(plain, upTo - plain));
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = sql.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1; // a doubled quote simply reopens the literal
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) { // a cast, "::text"
                i += 2;
                continue;
            }
            if (i + 1 < n && IsNameStart(sql[i + 1])) {
                qsizetype end = i + 1;
                while (end < n && IsNameChar(sql[end]))
                    ++end;
                flush(i);
                onMarker(sql.mid(i + 1, end - i - 1));
                i = end;
                plain = end;
                continue;
            }
        }
        ++i;
    }
    flush(n);
}

QString SqliteDateText(const QDateTime& dt)
{
    // Dates are kept as 'YYYY-MM-DD' and times as 'YYYY-MM-DD HH:MM:SS' text; a midnight
    // value compares equal to a date column only in the short form.
    const QTime t = dt.time();
    if (t == QTime(0, 0))
        return dt.date().toString(Qt::ISODate);
    if (t.msec() != 0)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

QDateTime ParseDateTimeTextPattern(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6}))?)?)?$"));
    const auto m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int msec = 0;
    if (m.capturedLength(7) > 0)
        msec = QString(m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

// `n` ASCII digits of t from `at`, or -1.
int Digits(QStringView t, qsizetype at, int n)
{
    if (at + n > t.size())
        return -1;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = t[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

// 'YYYY-MM-DD', optionally ' HH:MM', ':SS' and '.f' to '.ffffff' ('T' for the blank too).
// The common ASCII forms are read by hand; anything else takes the pattern.
QDateTime ParseDateTimeText(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    const int y = Digits(t, 0, 4), mo = Digits(t, 5, 2), d = Digits(t, 8, 2);
    if (y < 0 || mo < 0 || d < 0 || t[4] != u'-' || t[7] != u'-')
        return ParseDateTimeTextPattern(text);
    int h = 0, mi = 0, sec = 0, msec = 0;
    qsizetype at = 10;
    if (at < t.size()) {
        if (t[at] != u' ' && t[at] != u'T')
            return ParseDateTimeTextPattern(text);
        h = Digits(t, at + 1, 2);
        mi = Digits(t, at + 4, 2);
        if (h < 0 || mi < 0 || t[at + 3] != u':')
            return ParseDateTimeTextPattern(text);
        at += 6;
        if (at < t.size()) {
            sec = Digits(t, at + 1, 2);
            if (sec < 0 || t[at] != u':')
                return ParseDateTimeTextPattern(text);
            at += 3;
            if (at < t.size()) {
                if (t[at] != u'.')
                    return ParseDateTimeTextPattern(text);
                const qsizetype digits = t.size() - at - 1;
                if (digits < 1 || digits > 6 || Digits(t, at + 1, int(digits)) < 0)
                    return ParseDateTimeTextPattern(text);
                // Milliseconds: the first three digits, padded with zeros.
                for (int i = 0; i < 3; ++i)
                    msec = msec * 10 + (i < digits ? t[at + 1 + i].unicode() - u'0' : 0);
            }
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, msec);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QDateTime ToDateTimeValue(const QVariant& value, bool& ok)
{
    ok = true;
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return ToQDateTime(value.toDouble());
    case QMetaType::QString: {
        const QDateTime dt = ParseDateTimeText(value.toString());
        ok = dt.isValid();
        return dt;
    }
    default:
        ok = false;
        return QDateTime();
    }
}

QMetaType::Type TypeFromDeclaration(const QString& declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return QMetaType::UnknownType;
    if (t == QLatin1String("SMALLINT"))
        return QMetaType::Int;
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT"))
        return QMetaType::Int;
    if (t == QLatin1String("BIGINT"))
        return QMetaType::LongLong;
    if (t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL"))
        || t == QLatin1String("REAL") || t.startsWith(QLatin1String("DOUBLE")) || t == QLatin1String("FLOAT"))
        return QMetaType::Double;
    if (t == QLatin1String("DATE"))
        return QMetaType::QDate;
    if (t.startsWith(QLatin1String("TIMESTAMP")) || t == QLatin1String("DATETIME"))
        return QMetaType::QDateTime;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BOOL"))
        return QMetaType::Bool;
    if (t == QLatin1String("BLOB"))
        return QMetaType::QByteArray;
    return QMetaType::QString;
}

int DeclaredSize(const QString& declared)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QVariant ConvertRead(const QVariant& v, QMetaType::Type type)
{
    if (v.isNull())
        return QVariant();
    switch (type) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        if (v.typeId() == QMetaType::QString) {
            const QDateTime dt = ParseDateTimeText(v.toString());
            return dt.isValid() ? QVariant(dt) : v;
        }
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return v;
    case QMetaType::Int:
        return v.typeId() == QMetaType::Int ? v : QVariant(v.toInt());
    case QMetaType::LongLong:
        return v.typeId() == QMetaType::LongLong ? v : QVariant(v.toLongLong());
    case QMetaType::Double:
        return v.typeId() == QMetaType::Double ? v : QVariant(v.toDouble());
    case QMetaType::Bool:
        return QVariant(v.toBool());
    default:
        return v;
    }
}

} // namespace

PositionalSql ToPositional(const QString& sql)
{
    PositionalSql out;
    out.sql.reserve(sql.size());
    ScanStatement(
        sql, [&](QStringView text) { out.sql += text; },
        [&](const QString& name) {
            out.sql += QLatin1Char('?');
            out.names << name.toUpper();
        });
    return out;
}

QStringList StatementParamNames(const QString& sql)
{
    QStringList names;
    ScanStatement(
        sql, [](QStringView) {},
        [&](const QString& name) {
            bool seen = false;
            for (const QString& n : names)
                seen = seen || n.compare(name, Qt::CaseInsensitive) == 0;
            if (!seen)
                names << name;
        });
    return names;
}

QVariant BindableValue(const QVariant& value, QMetaType::Type type, const SqlDialect& dialect, const QString& name)
{
    auto refuse = [&]() -> EDatabaseError {
        return EDatabaseError(QStringLiteral("El valor «%1» no corresponde al tipo del parámetro %2.")
                                  .arg(value.toString(), name));
    };
    if (value.isNull()) {
        if (type == QMetaType::UnknownType)
            return QVariant(QMetaType::fromType<QString>());
        return QVariant(QMetaType(type));
    }
    QVariant v = value;
    bool ok = true;
    switch (type) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        if (v.typeId() == QMetaType::QString) {
            v = v.toString().trimmed().toLongLong(&ok);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            ok = d == std::floor(d);
            v = qint64(d);
        } else {
            v = v.toLongLong(&ok);
        }
        if (!ok)
            throw refuse();
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        v = v.toString().trimmed().isEmpty() && v.typeId() == QMetaType::QString ? QVariant() : QVariant(v.toDouble(&ok));
        if (!ok)
            throw refuse();
        break;
    case QMetaType::QString:
        if (v.typeId() != QMetaType::QString)
            v = v.toString();
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = ToDateTimeValue(v, ok);
        if (!ok)
            throw refuse();
        v = type == QMetaType::QDate ? QVariant(dt.date()) : QVariant(dt);
        break;
    }
    default:
        break;
    }
    if (dialect.TypesByDeclaration()) {
        if (v.typeId() == QMetaType::QDateTime)
            return SqliteDateText(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        if (v.typeId() == QMetaType::Bool)
            return int(v.toBool());
    }
    return v;
}

namespace {


// The rows of an executed SQLite statement, straight from the statement: Qt's driver would
// copy every value into its own row cache first. After exec the driver has stepped to the
// first row and only read it, so the statement stands on it (or has none). The values are
// those the driver gives (integers as qint64, reals as double, texts, blobs), with a null
// as an invalid QVariant, which is what reading makes of the driver's null anyway, each
// then made of its column's type.
// Texts of a column that repeat (codes, kinds, names of a few values) are looked up by their
// stored UTF-8 bytes before any conversion and share one copy, so a large selection holds
// each once; a column of dates turns each distinct text into a local date-time (a time-zone
// lookup) once. A column whose texts turn out mostly distinct stops being looked up; one of
// mostly distinct dates starts again.
struct PoolEntry
{
    QVariant value;
    quint32 entry = 0; // its number for the receivers, never given twice in a reading
    int kind = 0;      // SQLite's storage class of a number
};

struct ColumnPool
{
    QHash<QByteArrayView, PoolEntry> texts; // keys view the bytes kept in `keys`
    std::vector<QByteArray> keys;
    QHash<qint64, PoolEntry> numbers;       // by their 64 bits
    qint64 looked = 0;
    bool active = true;
    // Numbers in runs (a key repeated on consecutive rows) are mostly distinct all the same:
    // only the lookups past the row before count for them, and they are kept by the thousand.
    qint64 numbersLooked = 0;
    bool numbersActive = true;
    quint32 next = 1;
    // Most columns repeat the value of the row before (one kind, one date, one company):
    // it is compared before any hashing. Reset by every insertion (a node may move).
    const PoolEntry* lastText = nullptr;
    QByteArrayView lastKey;
    const PoolEntry* lastNumber = nullptr;
    qint64 lastBits = 0;

    const PoolEntry* FindText(QByteArrayView bytes)
    {
        ++looked;
        if (lastText && lastKey.size() == bytes.size()
            && std::memcmp(lastKey.data(), bytes.data(), size_t(bytes.size())) == 0)
            return lastText;
        const auto it = texts.constFind(bytes);
        if (it == texts.constEnd())
            return nullptr;
        lastText = &it.value();
        lastKey = it.key();
        return lastText;
    }
    const PoolEntry* FindNumber(int kind, qint64 bits)
    {
        const PoolEntry* e = lastNumber && lastBits == bits ? lastNumber : nullptr;
        if (!e) {
            ++numbersLooked;
            const auto it = numbers.constFind(bits);
            if (it == numbers.constEnd())
                return nullptr;
            e = &it.value();
            lastNumber = e;
            lastBits = bits;
        }
        return e->kind == kind ? e : nullptr;
    }
    void ClearTexts()
    {
        texts.clear();
        keys.clear();
        lastText = nullptr;
    }
    void Stop()
    {
        active = false;
        ClearTexts();
    }
    void StopNumbers()
    {
        numbersActive = false;
        numbers.clear();
        lastNumber = nullptr;
    }
    bool NumbersDistinct() const
    {
        return numbers.size() >= 4096 || (numbersLooked >= 256 && numbers.size() * 2 > numbersLooked);
    }
    // Past half distinct values after a while, a column keeps no more.
    bool MostlyDistinct(qsizetype entries) const { return looked >= 256 && entries * 2 > looked; }
    PoolEntry* InsertText(QByteArray&& bytes, QVariant&& value)
    {
        keys.push_back(std::move(bytes)); // the bytes stay where they are when the vector grows
        const auto it = texts.insert(QByteArrayView(keys.back()), PoolEntry{std::move(value), next++, 0});
        lastText = &it.value();
        lastKey = it.key();
        return &it.value();
    }
    PoolEntry* InsertNumber(int kind, qint64 bits, QVariant&& value)
    {
        const auto it = numbers.insert(bits, PoolEntry{std::move(value), next++, kind});
        lastNumber = &it.value();
        lastBits = bits;
        return &it.value();
    }
};

// The text as the driver would give it: UTF-16 from SQLite, read by hand when it is ASCII.
QString SqliteText(const TSqliteApi& s, sqlite3_stmt* stmt, int i, QByteArrayView utf8)
{
    for (const char c : utf8)
        if (uchar(c) >= 0x80) {
            const void* text = s.sqlite3_column_text16(stmt, i);
            return QString(static_cast<const QChar*>(text), s.sqlite3_column_bytes16(stmt, i) / 2);
        }
    return QString::fromLatin1(utf8.data(), utf8.size());
}

// A number as the driver gives it, made of its column's type.
QVariant SqliteNumber(int kind, qint64 bits, QMetaType::Type type)
{
    QVariant v;
    if (kind == SQLITE_INTEGER) {
        if (type == QMetaType::Int && bits >= std::numeric_limits<int>::min() && bits <= std::numeric_limits<int>::max())
            return QVariant(int(bits));
        if (type == QMetaType::Double)
            return QVariant(double(bits));
        v = QVariant(bits);
    } else {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        v = QVariant(d);
    }
    if (type == QMetaType::UnknownType || v.typeId() == int(type))
        return v;
    return ConvertRead(v, type);
}

// One column of a row: the value of its column's type, as ReadRows's conversions make it.
// `type` is UnknownType for a column typed by its values: those stay as read. Repeated
// values come from the column's pool (the cell names its entry); others are made in `own`.
// Texts of a column that repeat (codes, kinds, names of a few values) are looked up by their
// stored UTF-8 bytes before any conversion and share one copy, so a large selection holds
// each once; a column of dates turns each distinct text into a local date-time (a time-zone
// lookup) once. A column whose values turn out mostly distinct stops being looked up; one of
// mostly distinct dates starts again.
void SqliteCell(const TSqliteApi& s, sqlite3_stmt* stmt, int i, QMetaType::Type type, ColumnPool& pool, QVariant& own,
                ReadCell& cell)
{
    const int kind = s.sqlite3_column_type(stmt, i);
    cell = {&own, 0};
    switch (kind) {
    case SQLITE_NULL: cell = {nullptr, 0}; return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        qint64 bits;
        if (kind == SQLITE_INTEGER) {
            bits = s.sqlite3_column_int64(stmt, i);
        } else {
            const double d = s.sqlite3_column_double(stmt, i);
            std::memcpy(&bits, &d, sizeof d);
        }
        if (!pool.numbersActive) {
            own = SqliteNumber(kind, bits, type);
            return;
        }
        if (const PoolEntry* seen = pool.FindNumber(kind, bits)) {
            cell = {const_cast<QVariant*>(&seen->value), seen->entry};
            return;
        }
        QVariant value = SqliteNumber(kind, bits, type);
        if (pool.NumbersDistinct()) {
            pool.StopNumbers();
            own = std::move(value);
            return;
        }
        if (pool.numbers.contains(bits)) { // the same bits of the other storage class
            own = std::move(value);
            return;
        }
        PoolEntry* entry = pool.InsertNumber(kind, bits, std::move(value));
        cell = {&entry->value, entry->entry};
        return;
    }
    case SQLITE_BLOB: {
        const char* data = static_cast<const char*>(s.sqlite3_column_blob(stmt, i));
        own = QVariant(QByteArray(data, s.sqlite3_column_bytes(stmt, i)));
        if (type != QMetaType::UnknownType && own.typeId() != int(type))
            own = ConvertRead(own, type);
        return;
    }
    default: {
        const char* text = reinterpret_cast<const char*>(s.sqlite3_column_text(stmt, i));
        const QByteArrayView bytes(text, s.sqlite3_column_bytes(stmt, i));
        if (pool.active)
            if (const PoolEntry* seen = pool.FindText(bytes)) {
                cell = {const_cast<QVariant*>(&seen->value), seen->entry};
                return;
            }
        const bool date = type == QMetaType::QDateTime;
        // Copied first: the UTF-16 conversion of a non-ASCII text frees these bytes.
        QByteArray key = pool.active ? QByteArray(bytes.data(), bytes.size()) : QByteArray();
        QVariant value(SqliteText(s, stmt, i, bytes));
        if (date) {
            value = ConvertRead(value, type);
        } else if (type != QMetaType::UnknownType && type != QMetaType::QString) {
            own = ConvertRead(value, type); // a number or flag written as text: not pooled
            return;
        }
        if (!pool.active) {
            own = std::move(value);
            return;
        }
        if (date && pool.texts.size() >= 4096) {
            pool.ClearTexts();
        } else if (!date && pool.MostlyDistinct(pool.texts.size())) {
            pool.Stop();
            own = std::move(value);
            return;
        }
        PoolEntry* entry = pool.InsertText(std::move(key), std::move(value));
        cell = {&entry->value, entry->entry};
        return;
    }
    }
}

// A column without declaration (an expression) is of the type its values are: seen so far ): all whole numbers, all numbers, all date texts, else texts.
struct ValueKinds
{
    bool any = false, allInt = true, allNumber = true, allDate = true;

    void See(const QVariant& v)
    {
        if (v.isNull() || (!allInt && !allNumber && !allDate))
            return;
        any = true;
        const int id = v.typeId();
        const bool isInt = id == QMetaType::LongLong || id == QMetaType::Int;
        allInt = allInt && isInt;
        allNumber = allNumber && (isInt || id == QMetaType::Double);
        allDate = allDate && id == QMetaType::QString && ParseDateTimeText(v.toString()).isValid();
    }
    QMetaType::Type Type(QMetaType::Type reported) const
    {
        if (!any)
            return reported == QMetaType::UnknownType ? QMetaType::QString : reported;
        if (allInt)
            return QMetaType::LongLong;
        if (allNumber)
            return QMetaType::Double;
        if (allDate)
            return QMetaType::QDateTime;
        return QMetaType::QString;
    }
};

QMetaType::Type DatasetType(QMetaType::Type type)
{
    if (type == QMetaType::QDate)
        return QMetaType::QDateTime; // one date kind for the datasets
    if (type == QMetaType::Short)
        return QMetaType::Int;
    return type;
}

// Collects a result whole, for the callers that want it so.
class RowSetReceiver final : public RowReceiver
{
public:
    explicit RowSetReceiver(RowSet& rows) : m_rows(rows) {}
    void Begin(const QList<ColumnInfo>& columns) override { m_rows.columns = columns; }
    void Row(QVariantList&& values) override { m_rows.rows.append(std::move(values)); }
    void End(const QList<ColumnInfo>& columns, const QList<int>& fromValues) override
    {
        m_rows.columns = columns;
        for (int i : fromValues) {
            const QMetaType::Type type = columns[i].type;
            for (QVariantList& row : m_rows.rows)
                row[i] = ConvertRead(row[i], type);
        }
    }

private:
    RowSet& m_rows;
};

} // namespace

QVariant ReadValueAs(const QVariant& value, QMetaType::Type type)
{
    return ConvertRead(value, type);
}

RowSet ReadRows(QSqlQuery& query, const SqlDialect& dialect)
{
    RowSet rows;
    RowSetReceiver receiver(rows);
    ReadRows(query, dialect, receiver);
    return rows;
}

void ReadRows(QSqlQuery& query, const SqlDialect& dialect, RowReceiver& receiver)
{
    const bool byDeclaration = dialect.TypesByDeclaration();
    QList<ColumnInfo> columns;
    const QSqlRecord record = query.record();
    const int count = record.count();
    QList<QString> declared(count);
    if (byDeclaration) {
        const TSqliteApi* api = SqliteApi();
        sqlite3_stmt* stmt = api ? SqliteStatement(query.result()->handle()) : nullptr;
        for (int i = 0; stmt && i < count; ++i)
            declared[i] = QString::fromUtf8(api->sqlite3_column_decltype(stmt, i));
    }
    QList<int> fromValues;
    for (int i = 0; i < count; ++i) {
        const QSqlField field = record.field(i);
        ColumnInfo column;
        column.name = field.name();
        // PostgreSQL folds unquoted names to lower case; the schema writes them upper case,
        // as SQLite reports them.
        if (dialect.FoldsNamesToLowerCase() && column.name == column.name.toLower())
            column.name = column.name.toUpper();
        column.type = byDeclaration ? TypeFromDeclaration(declared[i])
                             : QMetaType::Type(field.metaType().id());
        column.size = byDeclaration ? DeclaredSize(declared[i]) : qMax(0, field.length());
        if (byDeclaration && declared[i].isEmpty()) {
            column.type = QMetaType::UnknownType;
            fromValues << i;
        } else {
            column.type = DatasetType(column.type);
        }
        columns << column;
    }
    receiver.Begin(columns);

    std::vector<ValueKinds> kinds(count);
    std::vector<bool> byValues(count, false);
    for (int i : std::as_const(fromValues))
        byValues[i] = true;
    // A column of dates holds few distinct ones: each text is turned into a local date-time
    // (a time-zone lookup) once. Bounded: a column of mostly distinct dates starts again.
    std::vector<QHash<QString, QVariant>> dates(count);
    std::vector<QHash<qint64, QVariant>> days(count);
    const TSqliteApi* direct = byDeclaration ? SqliteApi() : nullptr;
    sqlite3_stmt* stmt = direct && query.isSelect() ? SqliteStatement(query.result()->handle()) : nullptr;
    if (!stmt)
        direct = nullptr;
    const auto give = [&](QVariantList&& row) {
        for (int i = 0; i < count; ++i) {
            QVariant& v = row[i];
            if (byValues[i]) {
                kinds[i].See(v);
                continue;
            }
            const QMetaType::Type type = columns[i].type;
            // Drivers hand some kinds over in a neighbouring type (PostgreSQL's int8 as
            // unsigned): every value takes its column's type so that rows compare alike.
            if (type == QMetaType::QDateTime && v.typeId() == QMetaType::QString) {
                QHash<QString, QVariant>& seen = dates[i];
                const QString text = v.toString();
                auto it = seen.constFind(text);
                if (it == seen.constEnd()) {
                    if (seen.size() >= 4096)
                        seen.clear();
                    it = seen.insert(text, ConvertRead(v, type));
                }
                v = it.value();
                continue;
            }
            // PostgreSQL's dates come as QDate: each day becomes a local midnight once.
            if (type == QMetaType::QDateTime && v.typeId() == QMetaType::QDate) {
                QHash<qint64, QVariant>& seen = days[i];
                const qint64 day = static_cast<const QDate*>(v.constData())->toJulianDay();
                auto it = seen.constFind(day);
                if (it == seen.constEnd()) {
                    if (seen.size() >= 4096)
                        seen.clear();
                    it = seen.insert(day, ConvertRead(v, type));
                }
                v = it.value();
                continue;
            }
            v = ConvertRead(v, type);
        }
        receiver.Row(std::move(row));
    };
    if (stmt) {
        if (direct->sqlite3_data_count(stmt) > 0) {
            std::vector<ColumnPool> pools(count);
            std::vector<QMetaType::Type> types(count);
            for (int i = 0; i < count; ++i)
                types[i] = byValues[i] ? QMetaType::UnknownType : columns[i].type;
            const bool asCells = receiver.TakesCells();
            const bool anyByValues = !fromValues.isEmpty();
            std::vector<QVariant> own(count);
            std::vector<ReadCell> cells(count);
            QVariant none;
            // A receiver that takes the values out of the list (not the list) leaves it to be
            // filled again: one list for the whole reading.
            QVariantList row;
            for (;;) {
                for (int i = 0; i < count; ++i)
                    SqliteCell(*direct, stmt, i, types[i], pools[i], own[i], cells[i]);
                if (anyByValues)
                    for (int i : std::as_const(fromValues))
                        kinds[i].See(cells[i].value ? *cells[i].value : none);
                if (asCells) {
                    receiver.Cells(cells.data());
                } else {
                    if (row.size() != count)
                        row = QVariantList(count);
                    QVariant* values = row.data();
                    for (int i = 0; i < count; ++i) {
                        const ReadCell& cell = cells[i];
                        if (!cell.value)
                            values[i] = QVariant();
                        else if (cell.entry)
                            values[i] = *cell.value;
                        else
                            values[i] = std::move(*cell.value);
                    }
                    receiver.Row(std::move(row));
                }
                const int rc = direct->sqlite3_step(stmt);
                if (rc == SQLITE_DONE)
                    break;
                if (rc != SQLITE_ROW)
                    throw EDatabaseError(QString::fromUtf8(direct->sqlite3_errmsg(direct->sqlite3_db_handle(stmt))));
            }
        }
    } else {
        while (query.next()) {
            QVariantList row;
            row.reserve(count);
            for (int i = 0; i < count; ++i)
                row << query.value(i);
            give(std::move(row));
        }
        // A statement that fails after some rows (PostgreSQL hands them over one by one)
        // ends the rows with an error, not with the rows so far.
        if (query.lastError().isValid())
            throw EDatabaseError(query.lastError().text());
    }
    for (int i : std::as_const(fromValues))
        columns[i].type = DatasetType(kinds[i].Type(QMetaType::Type(record.field(i).metaType().id())));
    receiver.End(columns, fromValues);
}

namespace {

// Type numbers of PostgreSQL's built-in types (pg_type), as the driver sorts them.
enum PgType : Oid {
    kPgBool = 16, kPgBytea = 17, kPgInt8 = 20, kPgInt2 = 21, kPgInt4 = 23, kPgRegproc = 24, kPgOid = 26,
    kPgXid = 28, kPgCid = 29, kPgFloat4 = 700, kPgFloat8 = 701, kPgAbstime = 702, kPgReltime = 703,
    kPgDate = 1082, kPgTime = 1083, kPgTimestamp = 1114, kPgTimestampTz = 1184, kPgTimeTz = 1266,
    kPgNumeric = 1700
};

// The type the driver gives a column of `oid`; UnknownType for the kinds read here only
// through the driver (bytes, times of day, the old time kinds, unsigned numbers).
QMetaType::Type PgColumnType(Oid oid)
{
    switch (oid) {
    case kPgBool: return QMetaType::Bool;
    case kPgInt8: return QMetaType::LongLong;
    case kPgInt2:
    case kPgInt4: return QMetaType::Int;
    case kPgFloat4:
    case kPgFloat8:
    case kPgNumeric: return QMetaType::Double;
    case kPgDate: return QMetaType::QDate;
    case kPgTimestamp:
    case kPgTimestampTz: return QMetaType::QDateTime;
    case kPgBytea:
    case kPgRegproc:
    case kPgOid:
    case kPgXid:
    case kPgCid:
    case kPgAbstime:
    case kPgReltime:
    case kPgTime:
    case kPgTimeTz: return QMetaType::UnknownType;
    default: return QMetaType::QString;
    }
}

// A column's width as the driver reports it (varchar's declared length, numeric's precision).
int PgColumnSize(const PGresult* r, int i)
{
    int length = LibPq()->PQfsize(r, i);
    const int modifier = LibPq()->PQfmod(r, i);
    constexpr int kHeader = 4; // the length word PostgreSQL counts in a type's modifier
    switch (LibPq()->PQftype(r, i)) {
    case kPgTimestamp:
    case kPgTimestampTz: break;
    case kPgNumeric:
        if (modifier != -1)
            length = modifier >> 16;
        break;
    default:
        if (length == -1 && modifier >= kHeader)
            length = modifier - kHeader;
    }
    return qMax(0, length);
}

// A value's text as the driver turns it into its column's kind (`kind` from PgColumnType).
QVariant PgValue(const char* text, int length, QMetaType::Type kind)
{
    switch (kind) {
    case QMetaType::Bool: return QVariant(text[0] == 't');
    case QMetaType::Int: return QVariant(int(std::strtol(text, nullptr, 10)));
    case QMetaType::LongLong: return QVariant(QByteArrayView(text, length).toLongLong());
    case QMetaType::Double: {
        bool ok = false;
        const double d = QByteArrayView(text, length).toDouble(&ok);
        if (ok)
            return QVariant(d);
        if (qstricmp(text, "NaN") == 0)
            return QVariant(qQNaN());
        if (qstricmp(text, "Infinity") == 0)
            return QVariant(qInf());
        if (qstricmp(text, "-Infinity") == 0)
            return QVariant(-qInf());
        return QVariant();
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case QMetaType::QDateTime: {
        // A time with zone ("+09", "-05") becomes this process's local time.
        const QDateTime dt = QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        return QVariant(dt.isValid() ? dt.toLocalTime() : dt);
    }
    default: return QVariant(QString::fromUtf8(text, length));
    }
}

// The text PostgreSQL reads a bound value from, as the driver would send it: the value is
// coerced to the marker's type `oid` as the driver's literal is. False for a value sent
// alike only through the driver.
bool PgParameterText(const QSqlDriver& driver, const QVariant& value, Oid oid, const QByteArray& sessionZone,
                     QByteArray& text)
{
    switch (value.typeId()) {
    case QMetaType::QString: text = value.toString().toUtf8(); return true;
    case QMetaType::QDate: text = value.toDate().toString(Qt::ISODate).toLatin1(); return true;
    case QMetaType::Bool: // the driver's TRUE/FALSE read as text would be "true"/"false"
        text = value.toBool() ? "t" : "f";
        return oid == kPgBool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double: {
        // The driver writes a number as a bare literal; a quoted one (not a number) it
        // writes otherwise.
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        text = driver.formatValue(field).toLatin1();
        return !text.isEmpty() && !text.contains('\'');
    }
    case QMetaType::QDateTime: {
        // The driver sends an instant (a time with zone): the server turns it into the
        // marker's date or time in the session's zone, which is this process's own when the
        // server knows it.
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return false;
        if (oid == kPgTimestampTz) {
            text = dt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1();
            return true;
        }
        if ((oid != kPgTimestamp && oid != kPgDate) || sessionZone != QTimeZone::systemTimeZoneId())
            return false;
        const QDateTime local = dt.toLocalTime();
        text = oid == kPgDate ? local.date().toString(Qt::ISODate).toLatin1()
                              : local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        return true;
    }
    default: return false;
    }
}

// "?" markers outside quotes and comments become $1, $2...: the driver's numbering.
QByteArray PgNumberedMarkers(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int next = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close + 1;
            out += QStringView(sql).mid(i, end - i);
            i = end - 1;
        } else if (c == u'?') {
            out += u'$' + QString::number(++next);
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

// True when the statement's first word (past blanks and opening brackets) is SELECT or VALUES.
bool PgPlainQuery(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && (sql[i].isSpace() || sql[i] == u'('))
        ++i;
    qsizetype end = i;
    while (end < sql.size() && sql[end].isLetter())
        ++end;
    const QStringView word = QStringView(sql).mid(i, end - i);
    return word.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
           word.compare(QLatin1String("VALUES"), Qt::CaseInsensitive) == 0;
}

// Frees a libpq result on every way out.
struct PgResult
{
    PGresult* r = nullptr;
    explicit PgResult(PGresult* result = nullptr) : r(result) {}
    ~PgResult()
    {
        if (r)
            LibPq()->PQclear(r);
    }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    void Reset(PGresult* result)
    {
        if (r)
            LibPq()->PQclear(r);
        r = result;
    }
};

QString PgError(PGconn* conn, const PGresult* r)
{
    const char* message = r ? LibPq()->PQresultErrorMessage(r) : nullptr;
    if (!message || !*message)
        message = LibPq()->PQerrorMessage(conn);
    return QString::fromUtf8(message).trimmed();
}

} // namespace

struct PgStatement
{
    QByteArray name; // empty: read only through the driver
    std::vector<QMetaType::Type> kinds;
    QList<ColumnInfo> columns;
    std::vector<Oid> params;
};

bool ReadPgRows(const QSqlDatabase& db, PgStatements& kept, const PositionalSql& statement,
                const QVariantList& values, RowReceiver& receiver)
{
    if (!LibPq())
        return false;
    const TLibPq& pq = *LibPq();
    const QSqlDriver* driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    if (!conn || pq.PQstatus(conn) != CONNECTION_OK)
        return false;
    // The driver leaves the end of its last statement's results unread; it drops them itself
    // before it sends the next one, and so does this.
    if (pq.PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        while (PGresult* r = pq.PQgetResult(conn))
            pq.PQclear(r);
    if (pq.PQtransactionStatus(conn) == PQTRANS_ACTIVE || pq.PQisBusy(conn))
        return false;

    // A plain query; anything else (a WITH that may change data, a command) goes through the
    // driver.
    if (!PgPlainQuery(statement.sql))
        return false;
    const QByteArray sql = PgNumberedMarkers(statement.sql);
    const int nParams = int(values.size());
    // Each text is prepared and described once per connection under a name of its own, as
    // the driver keeps its statements: a reading is then one round trip to the server.
    std::shared_ptr<PgStatement> shape = kept.byText.value(sql);
    if (!shape) {
        if (kept.byText.size() > 200)
            kept.byText.clear(); // the server keeps the dropped ones until the connection ends
        auto made = std::make_shared<PgStatement>();
        const QByteArray name = QByteArrayLiteral("vx_filas_") + QByteArray::number(++kept.named);
        PgResult prepared(pq.PQprepare(conn, name.constData(), sql.constData(), nParams, nullptr));
        if (pq.PQresultStatus(prepared.r) != PGRES_COMMAND_OK)
            throw EDatabaseError(PgError(conn, prepared.r));
        PgResult described(pq.PQdescribePrepared(conn, name.constData()));
        if (pq.PQresultStatus(described.r) != PGRES_COMMAND_OK)
            throw EDatabaseError(PgError(conn, described.r));
        const PGresult* description = described.r;
        const int count = pq.PQnfields(description);
        bool readable = pq.PQnparams(description) == nParams;
        for (int i = 0; i < count && readable; ++i) {
            const QMetaType::Type kind = PgColumnType(pq.PQftype(description, i));
            readable = kind != QMetaType::UnknownType;
            ColumnInfo column;
            column.name = QString::fromUtf8(pq.PQfname(description, i));
            if (column.name == column.name.toLower())
                column.name = column.name.toUpper();
            column.type = DatasetType(kind);
            column.size = PgColumnSize(description, i);
            made->kinds.push_back(kind);
            made->columns << column;
        }
        for (int i = 0; i < nParams && readable; ++i)
            made->params.push_back(pq.PQparamtype(description, i));
        if (readable)
            made->name = name;
        kept.byText.insert(sql, made);
        shape = made;
    }
    if (shape->name.isEmpty())
        return false;
    const QByteArray zone = pq.PQparameterStatus(conn, "TimeZone");
    std::vector<QByteArray> texts(nParams);
    std::vector<const char*> pointers(nParams, nullptr);
    for (int i = 0; i < nParams; ++i) {
        if (values[i].isNull())
            continue;
        if (!PgParameterText(*driver, values[i], shape->params[size_t(i)], zone, texts[i]))
            return false;
        pointers[i] = texts[i].constData();
    }

    if (!pq.PQsendQueryPrepared(conn, shape->name.constData(), nParams, pointers.data(), nullptr, nullptr, 0))
        throw EDatabaseError(PgError(conn, nullptr));
    // Whatever happens in between, the connection is left with no result pending.
    struct Drain
    {
        const TLibPq& pq;
        PGconn* conn;
        ~Drain()
        {
            while (PGresult* r = pq.PQgetResult(conn))
                pq.PQclear(r);
        }
    } drain{pq, conn};
    // The rows one result each, as they come: the server goes on producing them meanwhile.
    if (!pq.PQsetSingleRowMode(conn))
        throw EDatabaseError(PgError(conn, nullptr));

    PgResult row(pq.PQgetResult(conn));
    const auto failed = [&pq](const PGresult* r) {
        const ExecStatusType status = pq.PQresultStatus(r);
        return status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK;
    };
    if (failed(row.r))
        throw EDatabaseError(PgError(conn, row.r));
    const QList<ColumnInfo>& columns = shape->columns;
    const std::vector<QMetaType::Type>& kinds = shape->kinds;
    const int count = int(columns.size());
    receiver.Begin(columns);
    const bool asCells = receiver.TakesCells();
    std::vector<ColumnPool> pools(count);
    std::vector<QVariant> own(count);
    std::vector<ReadCell> cells(count);
    QVariantList list;
    while (pq.PQresultStatus(row.r) == PGRES_SINGLE_TUPLE) {
        for (int i = 0; i < count; ++i) {
            ReadCell& cell = cells[i];
            if (pq.PQgetisnull(row.r, 0, i)) {
                cell = {nullptr, 0};
                continue;
            }
            const char* text = pq.PQgetvalue(row.r, 0, i);
            const int length = pq.PQgetlength(row.r, 0, i);
            const QMetaType::Type type = columns[i].type;
            ColumnPool& pool = pools[i];
            if (pool.active)
                if (const PoolEntry* seen = pool.FindText(QByteArrayView(text, length))) {
                    cell = {const_cast<QVariant*>(&seen->value), seen->entry};
                    continue;
                }
            QVariant value = ConvertRead(PgValue(text, length, kinds[i]), type);
            if (value.isNull()) {
                cell = {nullptr, 0};
                continue;
            }
            // Dates and codes repeat; numbers and names mostly do not and stop being kept.
            const bool date = type == QMetaType::QDateTime;
            if (pool.active && date && pool.texts.size() >= 4096)
                pool.ClearTexts();
            else if (pool.active && !date && pool.MostlyDistinct(pool.texts.size()))
                pool.Stop();
            if (!pool.active) {
                own[i] = std::move(value);
                cell = {&own[i], 0};
                continue;
            }
            PoolEntry* entry = pool.InsertText(QByteArray(text, length), std::move(value));
            cell = {&entry->value, entry->entry};
        }
        if (asCells) {
            receiver.Cells(cells.data());
        } else {
            if (list.size() != count)
                list = QVariantList(count);
            QVariant* out = list.data();
            for (int i = 0; i < count; ++i) {
                const ReadCell& cell = cells[i];
                if (!cell.value)
                    out[i] = QVariant();
                else if (cell.entry)
                    out[i] = *cell.value;
                else
                    out[i] = std::move(*cell.value);
            }
            receiver.Row(std::move(list));
        }
        row.Reset(pq.PQgetResult(conn));
        if (failed(row.r))
            throw EDatabaseError(PgError(conn, row.r));
    }
    receiver.End(columns, {});
    return true;
}

} // namespace vx
