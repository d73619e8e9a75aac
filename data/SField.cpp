/*
 * Converts values between what a row or parameter holds and what callers ask for, and keeps field
 * definitions and parameter lists. Convertir is the centre: both ConvertToFieldType overloads, and
 * through them several typed getters and TParam::SetValue, rely on it to give a value the wanted
 * type or throw EDatabaseError. TField stores no value but reads and writes through its dataset by
 * index, whereas TParam holds its own. TParams fills itself from a fetcher on first use and
 * refills when told it is stale, until code creates or clears parameters itself.
 */
#include "data/SField.h"

#include "data/SDataSet.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>

using vx::EDatabaseError;

namespace {

// ftUnknown counts as text, so Convertir would turn a value of that type into a string;
// TParam::SetValue skips the conversion for untyped parameters to avoid this.
bool IsText(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftUnknown;
}

bool IsInteger(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftLargeint;
}

bool IsFloat(TFieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftBCD;
}

bool IsDate(TFieldType t)
{
    return t == ftDate || t == ftDateTime;
}

// ISO texts come from the databases; the machine's short date from people.
bool TextToDateTime(const QString& text, vx::TDateTime& value)
{
    // The ISO forms come first, so "2024-03-05 10:30:00" is read the same on every machine; only
    // what they refuse is left to TryStrToDateTime.
    const QString t = text.trimmed();
    QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!iso.isValid())
        iso = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!iso.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            iso = QDateTime(d, QTime(0, 0));
    }
    if (iso.isValid()) {
        value = vx::FromQDateTime(iso);
        return true;
    }
    return vx::TryStrToDateTime(t, value);
}

bool TextToBool(const QString& text, bool& value)
{
    const QString t = text.trimmed().toUpper();
    static const QStringList yes = {"S", "SI", "SÍ", "T", "TRUE", "1", "Y"};
    static const QStringList no = {"N", "NO", "F", "FALSE", "0"};
    if (yes.contains(t)) { value = true; return true; }
    if (no.contains(t)) { value = false; return true; }
    // A text in neither list leaves value untouched and reports failure, so Convertir throws for
    // it instead of taking it as false.
    return false;
}

bool TextToFloat(const QString& text, vx::extended& value)
{
    const QString t = text.trimmed();
    if (vx::TryStrToFloat(t, value))
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok); // the databases' own "1234.5"
    value = d;
    return ok;
}

QString ValueText(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString();
}

EDatabaseError NotA(const char* what, const QVariant& v, const QString& name)
{
    return EDatabaseError(QStringLiteral("«%1» no es %2 válido para %3.")
                              .arg(ValueText(v), QString::fromUtf8(what), name));
}

vx::extended NumberOf(const QVariant& v)
{
    // The int and qlonglong cases read the variant's storage directly, which is valid only because
    // typeId has just matched that exact type. Dates become their TDateTime number.
    switch (v.typeId()) {
    case QMetaType::QDateTime: return vx::FromQDateTime(v.toDateTime());
    case QMetaType::QDate: return vx::FromQDate(v.toDate());
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    // The types a row holds, read in place (what toDouble gives them).
    case QMetaType::Int: return double(*static_cast<const int*>(v.constData()));
    case QMetaType::LongLong: return double(*static_cast<const qlonglong*>(v.constData()));
    default: return v.toDouble();
    }
}

} // namespace

// Gives the type a parameter is declared with in ToSqlParams. It can differ from the type held:
// Smallint is declared Short here, while Convertir stores it as int.
QMetaType::Type MetaTypeOf(TFieldType type)
{
    switch (type) {
    case ftSmallint: return QMetaType::Short;
    case ftInteger: return QMetaType::Int;
    case ftLargeint: return QMetaType::LongLong;
    case ftFloat:
    case ftCurrency:
    case ftBCD: return QMetaType::Double;
    case ftDate: return QMetaType::QDate;
    case ftDateTime: return QMetaType::QDateTime;
    case ftBoolean: return QMetaType::Bool;
    case ftUnknown: return QMetaType::UnknownType;
    default: return QMetaType::QString;
    }
}

// Not an exact inverse of MetaTypeOf: Currency and BCD both map to Double there, and Double comes
// back as ftFloat. A type not listed is treated as text.
TFieldType FieldTypeOf(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Short:
    case QMetaType::UShort: return ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt: return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::Bool: return ftBoolean;
    default: return ftString;
    }
}

namespace {

// What a conversion error names: one text, or a prefix and a name joined when asked.
struct TNombreError
{
    QLatin1StringView prefijo;
    // A reference, so the object must not outlive the call that built it; the conversion to
    // QString joins prefix and name only when an error is really raised.
    const QString& nombre;
    operator QString() const { return prefijo.isEmpty() ? nombre : prefijo + nombre; }
};

QVariant Convertir(const QVariant& value, TFieldType type, const TNombreError& what);

} // namespace

QVariant ConvertToFieldType(const QVariant& value, TFieldType type, const QString& what)
{
    return Convertir(value, type, TNombreError{QLatin1StringView(), what});
}

QVariant ConvertToFieldType(const QVariant& value, TFieldType type, QLatin1StringView prefix, const QString& name)
{
    return Convertir(value, type, TNombreError{prefix, name});
}

namespace {

QVariant Convertir(const QVariant& value, TFieldType type, const TNombreError& what)
{
    // Null stays null for every type, so the branches below can count on a real value.
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int id = value.typeId();
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
    // Tested before the blank check below: a text field keeps "   " as it is, while an Integer or
    // Date field turns it into null.
    if (IsText(type)) {
        switch (id) {
        case QMetaType::QDateTime: return vx::DateTimeToStr(vx::FromQDateTime(value.toDateTime()));
        case QMetaType::QDate: return vx::DateToStr(vx::FromQDate(value.toDate()));
        case QMetaType::Double:
        case QMetaType::Float: return vx::FloatToStr(value.toDouble());
        default: return value.toString();
        }
    }
    if (isText && value.toString().trimmed().isEmpty())
        return QVariant(); // an empty text is no value of a typed field
    if (IsInteger(type)) {
        qint64 n = 0;
        if (isText) {
            if (!vx::TryStrToInt64(value.toString().trimmed(), n))
                throw NotA("un número entero", value, what);
        } else if (id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::QDateTime
                   || id == QMetaType::QDate) {
            const double d = double(NumberOf(value));
            // llround has no answer beyond 64 bits (nor for NaN).
            if (!(std::fabs(d) < 9.2e18))
                throw NotA("un número entero", value, what);
            // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A text does not come
            // this way; TryStrToInt64 has to accept it whole.
            n = qint64(std::llround(d));
        } else {
            bool ok = false;
            n = value.toLongLong(&ok);
            if (!ok)
                throw NotA("un número entero", value, what);
        }
        // Smallint and Integer fields hold an int: a number beyond it would come back as
        // another number (a condition on "3000000000" would look for -1294967296).
        if (type != ftLargeint && (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()))
            throw NotA("un número entero", value, what);
        return type == ftLargeint ? QVariant(n) : QVariant(int(n));
    }
    if (IsFloat(type)) {
        if (isText) {
            vx::extended f = 0;
            if (!TextToFloat(value.toString(), f))
                throw NotA("un número", value, what);
            return double(f);
        }
        return double(NumberOf(value));
    }
    if (IsDate(type)) {
        vx::TDateTime t = 0;
        if (isText) {
            if (!TextToDateTime(value.toString(), t))
                throw NotA("una fecha", value, what);
        } else if (id == QMetaType::QDateTime) {
            return value.toDateTime();
        } else if (id == QMetaType::QDate) {
            // A plain date becomes a QDateTime at midnight, so date fields hold one variant type,
            // the one AsDateTime and TextOfValue look for.
            return QDateTime(value.toDate(), QTime(0, 0));
        } else {
            t = value.toDouble();
        }
        // For a Date field the time is cut off: 45000.75 is stored as day 45000.
        return vx::ToQDateTime(type == ftDate ? vx::DateOf(t) : t);
    }
    if (type == ftBoolean) {
        bool b = false;
        if (isText) {
            if (!TextToBool(value.toString(), b))
                throw NotA("un valor lógico", value, what);
            return b;
        }
        return value.toBool();
    }
    // Reached by the types outside the groups above; their value passes through unconverted.
    return value;
}

} // namespace

// ---------------------------------------------------------------- TField

TField::TField(SDataSet* dataSet, int index, const QString& name, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_index(index), m_name(name), m_type(type), m_size(size), m_kind(kind)
{
}

bool TField::IsNull() const
{
    return Value().isNull();
}

QVariant TField::Value() const
{
    // Asked of the dataset on every call, so the result follows its current row and nothing here
    // can go stale.
    return m_dataSet->CurrentValue(m_index);
}

// The field type matters only for a QDateTime, where ftDate leaves out the time. Booleans give
// "True" or "False", which TextToBool reads back because it compares in upper case.
QString TextOfValue(const QVariant& v, TFieldType type)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return type == ftDate ? vx::DateToStr(vx::FromQDateTime(v.toDateTime()))
                              : vx::DateTimeToStr(vx::FromQDateTime(v.toDateTime()));
    case QMetaType::Double: return vx::FloatToStr(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QString: return *static_cast<const QString*>(v.constData());
    default: return v.toString();
    }
}

// Null counts as 0. A string must parse or EDatabaseError names it together with what; other types
// go through NumberOf, which reports no error.
vx::extended FloatOfValue(const QVariant& v, const QString& what)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        vx::extended f = 0;
        if (!TextToFloat(v.toString(), f))
            throw NotA("un número", v, what);
        return f;
    }
    return NumberOf(v);
}

QString TField::AsString() const
{
    return TextOfValue(Value(), m_type);
}

int TField::AsInteger() const
{
    return int(AsLargeInt());
}

// Null also gives 0, so a caller that must tell them apart asks IsNull first. Values other than
// int and qlonglong go through the conversion: a Double 2.7 gives 3, and an unreadable text
// throws.
qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    // A whole number as a row holds it needs no conversion.
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int*>(v.constData());
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(v.constData());
    return ConvertToFieldType(v, ftLargeint, m_name).toLongLong();
}

vx::extended TField::AsFloat() const
{
    return FloatOfValue(Value(), m_name);
}

vx::TDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    // A value already held as QDateTime skips the conversion; a text or a number goes through it
    // and may throw.
    if (v.typeId() == QMetaType::QDateTime)
        return vx::FromQDateTime(*static_cast<const QDateTime*>(v.constData()));
    return vx::FromQDateTime(ConvertToFieldType(v, ftDateTime, m_name).toDateTime());
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    return v.isNull() ? false : ConvertToFieldType(v, ftBoolean, m_name).toBool();
}

void TField::SetValue(const QVariant& value)
{
    // No conversion happens on this side: the setters below hand the dataset the variant as built,
    // and Clear hands it an invalid one, meaning null.
    m_dataSet->SetCurrentValue(m_index, value);
}

void TField::SetAsString(const QString& value) { SetValue(value); }
void TField::SetAsInteger(int value) { SetValue(value); }
void TField::SetAsLargeInt(qint64 value) { SetValue(value); }
void TField::SetAsFloat(vx::extended value) { SetValue(double(value)); }
void TField::SetAsBoolean(bool value) { SetValue(value); }
void TField::Clear() { SetValue(QVariant()); }

void TField::SetAsDateTime(vx::TDateTime value)
{
    SetValue(vx::ToQDateTime(value));
}

// ---------------------------------------------------------------- TFieldDefs

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    Q_UNUSED(required);
    m_defs.append(TFieldDef{name, type, size, fkData});
    return m_defs.last();
}

TFieldDef& TFieldDefs::AddCalculated(const QString& name, TFieldType type, int size)
{
    // The reference returned points into the list, so use it before adding another definition,
    // which may move the elements.
    m_defs.append(TFieldDef{name, type, size, fkCalculated});
    return m_defs.last();
}

// Names compare without regard to case and the first match wins; neither Add method refuses a
// duplicate. Returns -1 when there is none.
int TFieldDefs::IndexOf(const QString& name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------- TParam, TParams

TParam::TParam(const QString& name, TFieldType type, TParamType paramType)
    : Name(name), DataType(type), ParamType(paramType)
{
}

QString TParam::AsString() const
{
    if (m_value.typeId() == QMetaType::QDateTime)
        return vx::DateTimeToStr(vx::FromQDateTime(m_value.toDateTime()));
    if (m_value.typeId() == QMetaType::Double)
        return vx::FloatToStr(m_value.toDouble());
    return m_value.toString();
}

int TParam::AsInteger() const
{
    return m_value.isNull() ? 0 : ConvertToFieldType(m_value, ftLargeint, Name).toInt();
}

// Null reads as 0; a held text that is not a number throws, naming the parameter.
vx::extended TParam::AsFloat() const
{
    return m_value.isNull() ? 0 : ConvertToFieldType(m_value, ftFloat, Name).toDouble();
}

vx::TDateTime TParam::AsDateTime() const
{
    return m_value.isNull() ? 0 : vx::FromQDateTime(ConvertToFieldType(m_value, ftDateTime, Name).toDateTime());
}

void TParam::SetValue(const QVariant& value)
{
    // A typed parameter converts on assignment, so a bad value fails here and not when the
    // statement runs. With "0012", an Integer parameter holds 12 and an untyped one keeps the
    // text.
    m_value = DataType == ftUnknown ? value : ConvertToFieldType(value, DataType, QStringLiteral("el parámetro ") + Name);
}

void TParam::SetAsString(const QString& value) { SetValue(value); }
void TParam::SetAsInteger(int value) { SetValue(value); }
void TParam::SetAsSmallInt(int value) { SetValue(value); }
void TParam::SetAsFloat(vx::extended value) { SetValue(double(value)); }
void TParam::SetAsDateTime(vx::TDateTime value) { SetValue(vx::ToQDateTime(value)); }
void TParam::SetAsDate(vx::TDateTime value) { SetValue(vx::ToQDateTime(vx::DateOf(value))); }

// Does nothing without a fetcher, during a fetch, or once code has taken over the list. Otherwise
// an empty list is always fetched, and a filled one only when it came from the fetcher and is now
// stale.
void TParams::EnsureFetched()
{
    if (!m_fetch || m_fetching || m_manual)
        return;
    if (!m_items.empty() && !(m_auto && m_stale && m_stale()))
        return;
    Refetch();
}

void TParams::Refetch()
{
    if (!m_fetch || m_fetching)
        return;
    // Values survive a refetch by name, ignoring case: if ID held 5 and the new statement has :id
    // and :DAY, id gets 5 and DAY starts without a value.
    QHash<QString, QVariant> kept;
    for (const auto& p : m_items)
        if (!p->IsNull())
            kept.insert(p->Name.toUpper(), p->Value());
    // Destroys the parameters, so TParam pointers handed out earlier are invalid from here on.
    m_items.clear();
    m_fetching = true;
    try {
        m_fetch(*this);
    } catch (...) {
        // Must be reset before the exception leaves, or later calls would take the fetch as still
        // running and never fill the list.
        m_fetching = false;
        throw;
    }
    m_fetching = false;
    // Marks the list as the fetcher's again, even if code had built it before, so staleness is
    // checked from now on.
    m_auto = true;
    m_manual = false;
    for (auto& p : m_items) {
        const auto it = kept.constFind(p->Name.toUpper());
        // The value is converted again when the new parameter has a type, so this can throw.
        if (it != kept.constEnd())
            p->SetValue(it.value());
    }
}

int TParams::Count() const
{
    // Counting may fill the list first, hence the cast in a const method.
    const_cast<TParams*>(this)->EnsureFetched();
    return int(m_items.size());
}

TParam* TParams::Items(int index)
{
    EnsureFetched();
    // The index starts at 0 but the message counts from 1: Items(3) on a list of three reports
    // number 4.
    if (index < 0 || index >= int(m_items.size()))
        throw EDatabaseError(QStringLiteral("No existe el parámetro número %1.").arg(index + 1));
    return m_items[index].get();
}

// Returns null when no name matches, ignoring case; ParamByName is the variant that throws.
TParam* TParams::FindParam(const QString& name)
{
    EnsureFetched();
    for (auto& p : m_items)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const QString& name)
{
    TParam* p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("No existe el parámetro «%1».").arg(name));
    return p;
}

TParam* TParams::CreateParam(TFieldType type, const QString& name, TParamType paramType)
{
    // The fetcher adds its parameters through this same method; m_fetching tells its calls from
    // those of other code, which end the automatic refills.
    if (!m_fetching) {
        m_auto = false;
        m_manual = true; // the list is the code's from now on
    }
    m_items.push_back(std::make_unique<TParam>(name, type, paramType));
    return m_items.back().get();
}

void TParams::Clear()
{
    m_items.clear();
    m_auto = false;
    // Keeps the list empty: without this flag the next access would fill it again from the
    // fetcher. Refetch undoes it.
    m_manual = true;
}

vx::SqlParams TParams::ToSqlParams() const
{
    vx::SqlParams out;
    // Takes the list as it stands, in order and without fetching. An untyped parameter goes out as
    // UnknownType with its value unchanged.
    for (const auto& p : m_items)
        out << vx::SqlParam{p->Name, MetaTypeOf(p->DataType), p->Value()};
    return out;
}
