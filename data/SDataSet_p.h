#pragma once
// Inner parts of SDataSet shared by its units: the rows, the view over them (filter and
// order), the key indexes, the edit buffer and the calculated-field pass.

#include "data/SDataSet.h"

#include "data/SFilter.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace sdataset {

// What makes two stored values the same value: the type, whether it is a null text or date,
// and its bits or its text. Values of other kinds are never taken for one another.
struct ValueKey
{
    int type = 0;
    bool null = false;
    qint32 aux = 0;
    quint64 bits = 0;
    QString text;

    bool operator==(const ValueKey& o) const
    {
        return type == o.type && null == o.null && aux == o.aux && bits == o.bits && text == o.text;
    }
};

inline size_t qHash(const ValueKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.type, k.bits, k.aux, k.text);
}

// False for a kind that is kept as it comes (blobs and the rare others).
inline bool KeyOfValue(const QVariant& v, ValueKey& k)
{
    k.type = v.typeId();
    switch (k.type) {
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(v.constData());
        k.null = text->isNull();
        k.text = *text;
        return true;
    }
    // Read in place: QVariant's own conversions go through the meta-type system per value.
    case QMetaType::Bool: k.bits = *static_cast<const bool*>(v.constData()) ? 1 : 0; return true;
    case QMetaType::Int: k.bits = quint64(qint64(*static_cast<const int*>(v.constData()))); return true;
    case QMetaType::Short: k.bits = quint64(qint64(*static_cast<const short*>(v.constData()))); return true;
    case QMetaType::LongLong: k.bits = quint64(*static_cast<const qlonglong*>(v.constData())); return true;
    case QMetaType::UInt: k.bits = *static_cast<const uint*>(v.constData()); return true;
    case QMetaType::UShort: k.bits = *static_cast<const ushort*>(v.constData()); return true;
    case QMetaType::ULongLong: k.bits = *static_cast<const qulonglong*>(v.constData()); return true;
    case QMetaType::Double: {
        const double d = *static_cast<const double*>(v.constData());
        std::memcpy(&k.bits, &d, sizeof d);
        return true;
    }
    case QMetaType::QDateTime: {
        // By its own day, time and kind: the instant would ask the time zone for every value.
        const QDateTime* t = static_cast<const QDateTime*>(v.constData());
        k.null = !t->isValid();
        if (k.null)
            return true;
        if (t->timeSpec() == Qt::TimeZone)
            return false;
        k.bits = (quint64(t->date().toJulianDay()) << 32) | quint64(t->time().msecsSinceStartOfDay());
        k.aux = t->timeSpec() == Qt::OffsetFromUTC ? 4 * t->offsetFromUtc() + 2 : int(t->timeSpec());
        return true;
    }
    default:
        return false;
    }
}

// The value numbers of one field, row by row, each as narrow as the field's count of
// values allows: most fields of a selection (codes, kinds, dates) have fewer than 256, so a
// row costs them a byte. Widened in place when a larger number comes.
class Cells
{
public:
    quint32 Get(size_t pos) const
    {
        switch (m_width) {
        case 1: return m_bytes[pos];
        case 2: return m_words[pos];
        default: return m_wide[pos];
        }
    }
    void Set(size_t pos, quint32 n)
    {
        Fit(n);
        switch (m_width) {
        case 1: m_bytes[pos] = quint8(n); break;
        case 2: m_words[pos] = quint16(n); break;
        default: m_wide[pos] = n; break;
        }
    }
    void Insert(size_t pos, quint32 n)
    {
        Fit(n);
        switch (m_width) {
        case 1: m_bytes.insert(m_bytes.begin() + qsizetype(pos), quint8(n)); break;
        case 2: m_words.insert(m_words.begin() + qsizetype(pos), quint16(n)); break;
        default: m_wide.insert(m_wide.begin() + qsizetype(pos), n); break;
        }
    }
    void Append(quint32 n)
    {
        if (n > Widest()) [[unlikely]]
            Fit(n);
        switch (m_width) {
        case 1: m_bytes.push_back(quint8(n)); break;
        case 2: m_words.push_back(quint16(n)); break;
        default: m_wide.push_back(n); break;
        }
    }
    void Erase(size_t pos)
    {
        switch (m_width) {
        case 1: m_bytes.erase(m_bytes.begin() + qsizetype(pos)); break;
        case 2: m_words.erase(m_words.begin() + qsizetype(pos)); break;
        default: m_wide.erase(m_wide.begin() + qsizetype(pos)); break;
        }
    }

private:
    quint32 Widest() const { return m_width == 1 ? 0xffu : m_width == 2 ? 0xffffu : 0xffffffffu; }
    void Fit(quint32 n)
    {
        if (m_width == 1 && n > 0xff) {
            if (n > 0xffff) {
                m_wide.assign(m_bytes.begin(), m_bytes.end());
                m_width = 4;
            } else {
                m_words.assign(m_bytes.begin(), m_bytes.end());
                m_width = 2;
            }
            m_bytes = {};
        } else if (m_width == 2 && n > 0xffff) {
            m_wide.assign(m_words.begin(), m_words.end());
            m_words = {};
            m_width = 4;
        }
    }

    int m_width = 1;
    std::vector<quint8> m_bytes;
    std::vector<quint16> m_words;
    std::vector<quint32> m_wide;
};

// A field's values in storage: each value once, the rows holding its number (0 is the null
// value). A selection repeats most of its columns' values (codes, kinds, dates, the few
// names of a column), so each is kept once; a column whose values turn out mostly distinct
// stops looking them up and keeps each as it comes.
struct Column
{
    std::vector<QVariant> values{QVariant()};
    Cells cells; // per row in storage order, its value's number
    QHash<ValueKey, quint32> seen;
    qint64 looked = 0;
    bool pooling = true;
    // A text the column already holds, handed over again as the same shared copy (a reader
    // shares repeated texts): found by where its characters are, without hashing them. Only
    // texts the column keeps are entered, so their characters cannot move or be reused
    // until the values are dropped (Forget).
    struct Shared
    {
        const char16_t* data = nullptr;
        qsizetype size = 0;
        quint32 index = 0;
    };
    std::unique_ptr<Shared[]> shared;
    // While rows are read: a reader's entry to the value number it became (0: not yet).
    std::vector<quint32> byEntry;

    static size_t SharedSlot(const char16_t* data) { return (quintptr(data) >> 4) * 0x9E3779B97F4A7C15ULL >> 56; }

    // Before values are replaced or dropped.
    void Forget() { shared.reset(); }

    template <class V>
    quint32 Add(V&& v)
    {
        if (!v.isValid())
            return 0;
        const QString* text = v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
        const char16_t* data = text && !text->isEmpty() ? text->data_ptr().data() : nullptr;
        if (pooling && data && shared) {
            const Shared& s = shared[SharedSlot(data)];
            if (s.data == data && s.size == text->size()) {
                ++looked; // a repeat like any other: the column stays a pooling one
                return s.index;
            }
        }
        if (pooling) {
            ValueKey k;
            if (KeyOfValue(v, k)) {
                ++looked;
                const auto it = seen.constFind(k);
                if (it != seen.constEnd()) {
                    Remember(*static_cast<const QString*>(values[it.value()].constData()), it.value());
                    return it.value();
                }
                if (looked >= 256 && seen.size() * 2 > looked) {
                    pooling = false;
                    seen = {};
                    shared.reset();
                } else {
                    seen.insert(std::move(k), quint32(values.size()));
                }
            }
        }
        values.push_back(std::forward<V>(v));
        const quint32 index = quint32(values.size() - 1);
        if (pooling && data)
            Remember(*static_cast<const QString*>(values.back().constData()), index);
        return index;
    }

private:
    void Remember(const QString& kept, quint32 index)
    {
        if (kept.isEmpty() || values[index].typeId() != QMetaType::QString)
            return;
        if (!shared)
            shared = std::make_unique<Shared[]>(256);
        const char16_t* data = kept.data_ptr().data();
        shared[SharedSlot(data)] = {data, kept.size(), index};
    }
};

// A row in storage; its values' numbers are in the fields' columns, at the row's position.
struct Row
{
    qint64 id = 0; // stable identity for bookmarks
    bool calculated = false; // its calculated fields are stored and follow its data (CalcOncePerRow)
};

inline QString KeyPart(const QVariant& v, bool folded)
{
    if (v.isNull())
        return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Bool: {
        // Codes are whole numbers: printing them as integers is much cheaper than the
        // shortest exact form of a double, and gives the same key for 5 and 5.0.
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            return QLatin1Char('n') + QString::number(qint64(d));
        return QLatin1Char('n') + QString::number(d, 'g', 17);
    }
    case QMetaType::QDateTime:
        return QLatin1Char('d') + QString::number(v.toDateTime().toMSecsSinceEpoch());
    default:
        return QLatin1Char('s') + (folded ? v.toString().toCaseFolded() : v.toString());
    }
}

// A hash from the values of a key set to the storage positions holding them, ascending.
struct KeyIndex
{
    QList<int> fields;
    bool folded = false;
    bool dirty = true;
    QHash<QString, std::vector<int>> buckets;

    template <class Get>
    QString KeyOfWith(Get&& get) const
    {
        QString key;
        for (int f : fields) {
            key += KeyPart(get(f), folded);
            key += QChar(0x1f);
        }
        return key;
    }
    QString KeyOf(const QVariantList& values) const
    {
        return KeyOfWith([&values](int f) { return values.value(f); });
    }
};

inline bool IsTextType(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString;
}

} // namespace sdataset


using sdataset::Column;
using sdataset::KeyOfValue;
using sdataset::ValueKey;
using sdataset::KeyIndex;
using sdataset::KeyPart;
using sdataset::Row;
using sdataset::IsTextType;

struct SDataSet::Impl
{
    SDataSet* q;
    std::vector<Row> rows;
    std::vector<Column> columns; // one per field, while open
    qint64 nextId = 1;

    // The visible rows. Without filter and order they are all rows in storage order and are
    // not materialised.
    std::vector<int> view;
    bool materialised = false;
    bool viewDirty = true;
    std::vector<int> viewIndexOfPos; // only for an ordered view
    bool viewIndexDirty = true;
    int cur = -1;

    std::unique_ptr<TFilterExpr> filter;
    QList<int> sortFields;
    std::vector<std::unique_ptr<KeyIndex>> indexes;
    // Names as callers wrote them, to their field; emptied whenever the fields change.
    QHash<QString, TField*> fieldsByName;

    // Editing.
    QVariantList buffer;
    int editPos = -1;
    int insertPos = -1;

    // Calculated fields being filled: into calcTarget, the data fields read from calcRow when
    // it is a stored row, else from calcTarget too.
    QVariantList* calcTarget = nullptr;
    int calcRow = -1;
    QVariantList calcScratch;
    QVariantList filterScratch;
    TDataSetState stateBeforeCalc = dsInactive;

    explicit Impl(SDataSet* owner) : q(owner) {}

    // ---- storage

    int Width() const { return int(columns.size()); }

    void ResetStorage(int width)
    {
        rows.clear();
        columns.clear();
        columns.resize(width);
    }

    const QVariant& Value(int pos, int field) const
    {
        static const QVariant none;
        if (field < 0 || field >= Width())
            return none;
        const Column& c = columns[field];
        return c.values[c.cells.Get(size_t(pos))];
    }

    QVariantList Values(int pos) const
    {
        QVariantList out;
        out.reserve(Width());
        for (int f = 0; f < Width(); ++f)
            out.append(Value(pos, f));
        return out;
    }

    // A new row at pos from values in field order (fewer: the rest null); taken from the list.
    void InsertRow(int pos, QVariantList& values)
    {
        const bool atEnd = pos >= int(rows.size());
        for (int f = 0; f < Width(); ++f) {
            const quint32 n = f < values.size() ? columns[f].Add(std::move(values[f])) : 0;
            if (atEnd)
                columns[f].cells.Append(n);
            else
                columns[f].cells.Insert(size_t(pos), n);
        }
        Row row;
        row.id = nextId++;
        if (atEnd)
            rows.push_back(row);
        else
            rows.insert(rows.begin() + pos, row);
    }

    // A read row at the end of storage from a reader's cells, one per column read (the
    // fields past them, the calculated ones, null). A value the reader keeps once becomes
    // its value number once.
    void AppendCells(const vx::ReadCell* cells, int count)
    {
        constexpr quint32 kMostEntries = 1u << 16; // past it, a column's values are looked up
        for (int f = 0; f < count; ++f) {
            Column& c = columns[f];
            const vx::ReadCell& cell = cells[f];
            quint32 n;
            if (!cell.value) {
                n = 0;
            } else if (cell.entry == 0) {
                n = c.Add(std::move(*cell.value));
            } else if (cell.entry < c.byEntry.size() && c.byEntry[cell.entry] != 0) {
                n = c.byEntry[cell.entry];
                ++c.looked; // a repeat like any other: the column stays a pooling one
            } else {
                n = c.Add(*cell.value);
                if (cell.entry < kMostEntries) {
                    if (cell.entry >= c.byEntry.size())
                        c.byEntry.resize(std::max<size_t>(cell.entry + 1, 2 * c.byEntry.size()), 0);
                    c.byEntry[cell.entry] = n;
                }
            }
            c.cells.Append(n);
        }
        for (int f = count; f < Width(); ++f)
            columns[f].cells.Append(0);
        Row row;
        row.id = nextId++;
        rows.push_back(row);
    }

    void EraseRow(int pos)
    {
        for (Column& c : columns)
            c.cells.Erase(size_t(pos));
        rows.erase(rows.begin() + pos);
    }

    void SetCell(int pos, int field, const QVariant& v)
    {
        ValueKey a, b;
        const QVariant& now = Value(pos, field);
        if (now.isValid() == v.isValid() && (!v.isValid() || (KeyOfValue(now, a) && KeyOfValue(v, b) && a == b)))
            return; // the same value: nothing to store
        columns[field].cells.Set(size_t(pos), columns[field].Add(v));
        if (field < int(q->m_fields.size()) && q->m_fields[field]->FieldKind() != fkCalculated)
            rows[pos].calculated = false;
        Compact(field);
    }

    // Rewritten and recalculated values leave their old ones behind in a column that keeps
    // each value as it comes: past twice the rows, the column keeps only those in use.
    void Compact(int field)
    {
        Column& c = columns[field];
        if (c.values.size() <= 2 * rows.size() + 1024)
            return;
        std::vector<quint32> renumber(c.values.size(), 0);
        std::vector<QVariant> kept{QVariant()};
        for (size_t pos = 0; pos < rows.size(); ++pos) {
            const quint32 cell = c.cells.Get(pos);
            if (cell == 0)
                continue;
            if (renumber[cell] == 0) {
                renumber[cell] = quint32(kept.size());
                kept.push_back(std::move(c.values[cell]));
            }
            c.cells.Set(pos, renumber[cell]);
        }
        c.values = std::move(kept);
        c.Forget();
        c.seen.clear();
        if (c.pooling)
            for (quint32 i = 1; i < c.values.size(); ++i) {
                ValueKey k;
                if (KeyOfValue(c.values[i], k))
                    c.seen.insert(std::move(k), i);
            }
    }

    QString KeyOfRow(const KeyIndex& index, int pos) const
    {
        return index.KeyOfWith([this, pos](int f) -> const QVariant& { return Value(pos, f); });
    }

    bool Ordered() const { return !sortFields.isEmpty(); }
    bool NeedsView() const { return filter || Ordered(); }

    int ViewSize()
    {
        EnsureView();
        return materialised ? int(view.size()) : int(rows.size());
    }
    int ViewPos(int index)
    {
        EnsureView();
        return materialised ? view[index] : index;
    }
    int ViewIndexOf(int pos)
    {
        EnsureView();
        if (!materialised)
            return pos < int(rows.size()) ? pos : -1;
        if (!Ordered()) {
            auto it = std::lower_bound(view.begin(), view.end(), pos);
            return it != view.end() && *it == pos ? int(it - view.begin()) : -1;
        }
        if (viewIndexDirty) {
            viewIndexOfPos.assign(rows.size(), -1);
            for (int i = 0; i < int(view.size()); ++i)
                viewIndexOfPos[view[i]] = i;
            viewIndexDirty = false;
        }
        return pos < int(viewIndexOfPos.size()) ? viewIndexOfPos[pos] : -1;
    }

    bool RowLess(int a, int b) const
    {
        for (int f : sortFields) {
            const int c = CompareFieldValues(Value(a, f), Value(b, f));
            if (c != 0)
                return c < 0;
        }
        return a < b;
    }

    bool Visible(int pos)
    {
        if (!filter)
            return true;
        if (HasCalcInFilter())
            CalcRow(pos);
        // Only the fields the filter names are read out of storage.
        if (filterScratch.size() != Width())
            filterScratch = QVariantList(Width());
        for (int f : filter->ReferencedFields())
            filterScratch[f] = Value(pos, f);
        return filter->Matches(filterScratch);
    }

    bool HasCalcInFilter() const
    {
        if (!filter || !q->OnCalcFields)
            return false;
        for (int f : filter->ReferencedFields())
            if (q->m_fields[f]->FieldKind() == fkCalculated)
                return true;
        return false;
    }

    void EnsureView()
    {
        if (!viewDirty)
            return;
        viewDirty = false;
        viewIndexDirty = true;
        materialised = NeedsView();
        view.clear();
        if (!materialised)
            return;
        const std::vector<int>* candidates = filter ? Candidates() : nullptr;
        if (candidates) {
            for (int pos : *candidates)
                if (Visible(pos))
                    view.push_back(pos);
        } else {
            view.reserve(rows.size());
            for (int pos = 0; pos < int(rows.size()); ++pos)
                if (Visible(pos))
                    view.push_back(pos);
        }
        if (Ordered())
            std::stable_sort(view.begin(), view.end(), [this](int a, int b) { return RowLess(a, b); });
    }

    // Rows that can match the filter, from the index of its equality terms; nullptr: all.
    const std::vector<int>* Candidates()
    {
        static const std::vector<int> none;
        const auto& terms = filter->EqualityTerms();
        if (terms.isEmpty())
            return nullptr;
        QList<int> fields;
        QVariantList values(q->FieldCount());
        for (const auto& term : terms) {
            if (fields.contains(term.first)) {
                if (CompareFieldValues(values[term.first], term.second) != 0)
                    return &none; // "A = 1 AND A = 2"
                continue;
            }
            if (q->m_fields[term.first]->FieldKind() == fkCalculated)
                continue;
            fields << term.first;
            values[term.first] = term.second;
        }
        if (fields.isEmpty())
            return nullptr;
        std::sort(fields.begin(), fields.end());
        KeyIndex& index = Index(fields, false);
        auto it = index.buckets.constFind(index.KeyOf(values));
        return it == index.buckets.constEnd() ? &none : &it.value();
    }

    KeyIndex& Index(const QList<int>& fields, bool folded)
    {
        for (auto& index : indexes)
            if (index->fields == fields && index->folded == folded) {
                if (index->dirty)
                    Rebuild(*index);
                return *index;
            }
        auto index = std::make_unique<KeyIndex>();
        index->fields = fields;
        index->folded = folded;
        Rebuild(*index);
        indexes.push_back(std::move(index));
        return *indexes.back();
    }

    void Rebuild(KeyIndex& index)
    {
        index.buckets.clear();
        index.buckets.reserve(qsizetype(rows.size()));
        for (int pos = 0; pos < int(rows.size()); ++pos)
            index.buckets[KeyOfRow(index, pos)].push_back(pos);
        index.dirty = false;
    }

    void IndexesDirty()
    {
        for (auto& index : indexes) {
            index->dirty = true;
            index->buckets.clear();
        }
    }

    void IndexAppended(int pos)
    {
        for (auto& index : indexes)
            if (!index->dirty)
                index->buckets[KeyOfRow(*index, pos)].push_back(pos);
    }

    void IndexChanged(int pos, const QVariantList& before, const QList<int>& changed)
    {
        for (auto& index : indexes) {
            if (index->dirty)
                continue;
            bool touches = false;
            for (int f : changed)
                touches = touches || index->fields.contains(f);
            if (!touches)
                continue;
            auto& old = index->buckets[index->KeyOf(before)];
            old.erase(std::remove(old.begin(), old.end(), pos), old.end());
            auto& now = index->buckets[KeyOfRow(*index, pos)];
            now.insert(std::lower_bound(now.begin(), now.end(), pos), pos);
        }
    }

    // After a row was appended at the end of storage.
    void ViewAppended(int pos)
    {
        if (viewDirty || !materialised)
            return;
        if (!Visible(pos))
            return;
        if (!Ordered()) {
            view.push_back(pos);
            return;
        }
        view.insert(std::upper_bound(view.begin(), view.end(), pos, [this](int a, int b) { return RowLess(a, b); }), pos);
        viewIndexDirty = true;
    }

    // After the row at pos left storage.
    void ViewErased(int pos)
    {
        if (viewDirty || !materialised)
            return;
        view.erase(std::remove(view.begin(), view.end(), pos), view.end());
        for (int& p : view)
            if (p > pos)
                --p;
        viewIndexDirty = true;
    }

    // The calculated fields, in field order; set when the fields are made (at open).
    QList<int> calcFields;

    void FindCalcFields()
    {
        calcFields.clear();
        for (const auto& f : q->m_fields)
            if (f->FieldKind() == fkCalculated)
                calcFields << f->Index();
    }

    // A stored row's calculated fields, worked out again and stored.
    void CalcRow(int pos)
    {
        if (!q->OnCalcFields || calcTarget || calcFields.isEmpty())
            return;
        if (q->CalcOncePerRow && rows[pos].calculated)
            return;
        if (calcScratch.size() != Width())
            calcScratch = QVariantList(Width());
        for (int f : std::as_const(calcFields))
            calcScratch[f] = QVariant();
        RunCalc(&calcScratch, pos);
        for (int f : std::as_const(calcFields))
            SetCell(pos, f, calcScratch[f]);
        rows[pos].calculated = q->CalcOncePerRow;
    }

    // The calculated fields of values that are not a stored row (the edit buffer, a copy).
    void CalcInto(QVariantList& values)
    {
        if (!q->OnCalcFields || calcTarget || calcFields.isEmpty())
            return;
        for (int f : std::as_const(calcFields))
            values[f] = QVariant();
        RunCalc(&values, -1);
    }

    void RunCalc(QVariantList* target, int pos)
    {
        stateBeforeCalc = q->m_state;
        calcTarget = target;
        calcRow = pos;
        q->m_state = dsCalcFields;
        struct Restore
        {
            Impl* d;
            ~Restore()
            {
                d->q->m_state = d->stateBeforeCalc;
                d->calcTarget = nullptr;
                d->calcRow = -1;
            }
        } restore{this};
        q->OnCalcFields(q);
    }

    QVariantList EmptyValues() const { return QVariantList(q->FieldCount()); }

    // Data fields of the edit buffer that differ from the row being edited.
    QList<int> ChangedFields() const
    {
        QList<int> changed;
        for (int i = 0; i < q->FieldCount(); ++i) {
            const QVariant& before = Value(editPos, i);
            if (q->m_fields[i]->FieldKind() == fkData
                && (buffer[i].isNull() != before.isNull() || CompareFieldValues(buffer[i], before) != 0))
                changed << i;
        }
        return changed;
    }

    QVariantHash DataValues(const QVariantList& values, const QList<int>* only = nullptr) const
    {
        QVariantHash out;
        for (const auto& f : q->m_fields) {
            if (f->FieldKind() != fkData)
                continue;
            if (only && !only->contains(f->Index()))
                continue;
            out.insert(f->FieldName(), values.value(f->Index()));
        }
        return out;
    }
};

