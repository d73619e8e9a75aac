#pragma once
// Fields and parameters of the data components.
// A field reads and writes the current row of its dataset; a null value is a null QVariant
// (IsNull), distinct from an empty text. Typed reads of a null give "", 0, 0.0, 0 (date)
// and false. A value assigned to a field is converted to the field's type; a text that is
// not a value of that type is an EDatabaseError naming the field and the text.

#include "runtime/VxRuntime.h"
#include "server/VxAppServer.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

enum TFieldType {
    ftUnknown,
    ftString,      // text of Size characters (longer texts are cut)
    ftFixedChar,   // like ftString
    ftWideString,  // like ftString
    ftMemo,        // text without width
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftDateTime,
    ftBoolean,
};

enum TFieldKind { fkData, fkCalculated };

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput };

QMetaType::Type MetaTypeOf(TFieldType type);
TFieldType FieldTypeOf(QMetaType::Type type);
// Converts a value to a field type; EDatabaseError (naming `what`) when a text
// or value cannot be taken. Null stays null.
QVariant ConvertToFieldType(const QVariant& value, TFieldType type, const QString& what);
// The same with `what` given as prefix + name, put together only for the error: a field's
// value is set at every row, its message is needed almost never.
QVariant ConvertToFieldType(const QVariant& value, TFieldType type, QLatin1StringView prefix, const QString& name);
// What AsString and AsFloat of a field of `type` holding `value` give (`what` names it in
// an error), for rows read without a dataset.
QString TextOfValue(const QVariant& value, TFieldType type);
vx::extended FloatOfValue(const QVariant& value, const QString& what);

class SDataSet;

class TField
{
public:
    TField(SDataSet* dataSet, int index, const QString& name, TFieldType type, int size,
           TFieldKind kind);
    TField(const TField&) = delete;

    const QString& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    TFieldKind FieldKind() const { return m_kind; }
    int Index() const { return m_index; }
    SDataSet* DataSet() const { return m_dataSet; }
    QString DisplayLabel;

    bool IsNull() const;
    QVariant Value() const;
    QVariant AsVariant() const { return Value(); }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    vx::extended AsFloat() const;
    double AsCurrency() const { return double(AsFloat()); }
    vx::TDateTime AsDateTime() const;
    bool AsBoolean() const;

    void SetValue(const QVariant& value);   // EDatabaseError when the dataset is not editing
    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(vx::extended value);
    void SetAsDateTime(vx::TDateTime value);
    void SetAsBoolean(bool value);
    void Clear();                           // sets null

    TField& operator=(const QVariant& value) { SetValue(value); return *this; }
    TField& operator=(const QString& value) { SetAsString(value); return *this; }
    TField& operator=(const char* value) { SetAsString(QString::fromUtf8(value)); return *this; }
    TField& operator=(int value) { SetAsInteger(value); return *this; }
    TField& operator=(qint64 value) { SetAsLargeInt(value); return *this; }
    TField& operator=(double value) { SetAsFloat(value); return *this; }
    TField& operator=(long double value) { SetAsFloat(value); return *this; }
    TField& operator=(bool value) { SetAsBoolean(value); return *this; }
    TField& operator=(const TField& other) { SetValue(other.Value()); return *this; }

private:
    friend class SDataSet; // re-targets kept fields when the dataset reopens
    SDataSet* m_dataSet;
    int m_index;
    QString m_name;
    TFieldType m_type;
    int m_size;
    TFieldKind m_kind;
};

// A field definition: what CreateDataSet (local datasets) or Open (calculated fields of a
// provider dataset) makes a field of.
struct TFieldDef
{
    QString Name;
    TFieldType DataType = ftString;
    int Size = 0;
    TFieldKind Kind = fkData;
};

class TFieldDefs
{
public:
    TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    TFieldDef& AddCalculated(const QString& name, TFieldType type, int size = 0);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    const TFieldDef& Items(int index) const { return m_defs.at(index); }
    int IndexOf(const QString& name) const; // case-insensitive; -1

private:
    QList<TFieldDef> m_defs;
};

class TParam
{
public:
    TParam(const QString& name, TFieldType type, TParamType paramType = ptInput);

    QString Name;
    TFieldType DataType;
    TParamType ParamType;

    bool IsNull() const { return m_value.isNull(); }
    QVariant Value() const { return m_value; }
    QString AsString() const;
    int AsInteger() const;
    int AsSmallInt() const { return AsInteger(); }
    vx::extended AsFloat() const;
    vx::TDateTime AsDateTime() const;
    vx::TDateTime AsDate() const { return AsDateTime(); }

    // Values are converted to DataType (ftUnknown: kept as given).
    void SetValue(const QVariant& value);
    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsSmallInt(int value);
    void SetAsFloat(vx::extended value);
    void SetAsDateTime(vx::TDateTime value);
    void SetAsDate(vx::TDateTime value);
    void Clear() { m_value = QVariant(); }

    TParam& operator=(const QVariant& value) { SetValue(value); return *this; }

private:
    QVariant m_value;
};

// Parameters in declared order. A provider dataset fills them from its provider the first
// time they are needed and none was set in code.
class TParams
{
public:
    int Count() const;
    TParam* Items(int index);                   // EDatabaseError out of range
    TParam* ParamByName(const QString& name);   // case-insensitive; EDatabaseError when absent
    TParam* FindParam(const QString& name);     // nullptr when absent
    TParam* CreateParam(TFieldType type, const QString& name, TParamType paramType = ptInput);
    void Clear();
    bool IsEmpty() const { return m_items.empty(); }

    // Bound form for the server.
    vx::SqlParams ToSqlParams() const;
    // Fills the list on first use while it is empty, and again (keeping values by name)
    // whenever `stale` says the statement changed, as long as no parameter was created in
    // code: provider datasets and direct queries.
    void SetFetcher(std::function<void(TParams&)> fetch, std::function<bool()> stale = {})
    {
        m_fetch = std::move(fetch);
        m_stale = std::move(stale);
    }
    void Refetch(); // fills the list again from the fetcher, also over one made in code

private:
    void EnsureFetched();
    std::vector<std::unique_ptr<TParam>> m_items;
    std::function<void(TParams&)> m_fetch;
    std::function<bool()> m_stale;
    bool m_fetching = false;
    bool m_auto = false;   // the list came from the fetcher
    bool m_manual = false; // made or cleared in code: never fetched over
};

