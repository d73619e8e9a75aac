#include "host/data/SDataSet.h"

#include "host/data/SFilter.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <utility>

using vx::EDatabaseError;

namespace {

struct Row
{
    QVariantList values; // data fields, then calculated fields, in field order
    qint64 id = 0;       // stable identity for bookmarks
};

QString KeyPart(const QVariant& v, bool folded)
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

    QString KeyOf(const QVariantList& values) const
    {
        QString key;
        for (int f : fields) {
            key += KeyPart(values.value(f), folded);
            key += QChar(0x1f);
        }
        return key;
    }
};

bool IsTextType(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString;
}

} // namespace

struct SDataSet::Impl
{
    SDataSet* q;
    std::vector<Row> rows;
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

    // Editing.
    QVariantList buffer;
    int editPos = -1;
    int insertPos = -1;

    // Calculated fields being filled.
    QVariantList* calcTarget = nullptr;
    TDataSetState stateBeforeCalc = dsInactive;

    explicit Impl(SDataSet* owner) : q(owner) {}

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
            const int c = CompareFieldValues(rows[a].values.value(f), rows[b].values.value(f));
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
        return filter->Matches(rows[pos].values);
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
            index.buckets[index.KeyOf(rows[pos].values)].push_back(pos);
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
                index->buckets[index->KeyOf(rows[pos].values)].push_back(pos);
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
            auto& now = index->buckets[index->KeyOf(rows[pos].values)];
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

    void CalcRow(int pos) { CalcInto(rows[pos].values); }

    void CalcInto(QVariantList& values)
    {
        if (!q->OnCalcFields || calcTarget)
            return;
        bool any = false;
        for (const auto& f : q->m_fields)
            if (f->FieldKind() == fkCalculated) {
                values[f->Index()] = QVariant();
                any = true;
            }
        if (!any)
            return;
        stateBeforeCalc = q->m_state;
        calcTarget = &values;
        q->m_state = dsCalcFields;
        struct Restore
        {
            Impl* d;
            ~Restore()
            {
                d->q->m_state = d->stateBeforeCalc;
                d->calcTarget = nullptr;
            }
        } restore{this};
        q->OnCalcFields(q);
    }

    QVariantList EmptyValues() const { return QVariantList(q->FieldCount()); }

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

// ---------------------------------------------------------------- life

SDataSet::SDataSet(QObject* owner) : QObject(owner), FieldDefs(new TFieldDefs), d(std::make_unique<Impl>(this))
{
}

SDataSet::~SDataSet()
{
    delete FieldDefs;
}

void SDataSet::SetActive(bool active)
{
    active ? Open() : Close();
}

namespace {

TFieldType TypeOfColumn(const vx::ColumnInfo& column)
{
    return FieldTypeOf(column.type);
}

} // namespace

void SDataSet::Open()
{
    if (Active())
        return;
    struct Spec
    {
        QString name;
        TFieldType type;
        int size;
        TFieldKind kind;
    };
    std::vector<Spec> specs;
    vx::RowSet fetched;
    if (HasSource() && !m_localOnly) {
        fetched = FetchRows();
        for (const auto& c : fetched.columns)
            specs.push_back({c.name, TypeOfColumn(c), c.size, fkData});
        for (int i = 0; i < FieldDefs->Count(); ++i)
            if (FieldDefs->Items(i).Kind == fkCalculated)
                specs.push_back({FieldDefs->Items(i).Name, FieldDefs->Items(i).DataType, FieldDefs->Items(i).Size, fkCalculated});
    } else if (FieldDefs->Count() > 0) {
        for (int i = 0; i < FieldDefs->Count(); ++i) {
            const TFieldDef& def = FieldDefs->Items(i);
            specs.push_back({def.Name, def.DataType, def.Size, def.Kind});
        }
    } else {
        for (const auto& f : m_fields)
            specs.push_back({f->FieldName(), f->DataType(), f->Size(), f->FieldKind()});
    }
    if (specs.empty())
        throw EDatabaseError(QStringLiteral("El conjunto de datos %1 no tiene proveedor ni campos definidos.").arg(Name()));

    // Field objects outlive a close: callers keep pointers to them across reopenings.
    std::vector<std::unique_ptr<TField>> previous = std::move(m_fields);
    m_fields.clear();
    for (int i = 0; i < int(specs.size()); ++i) {
        const Spec& s = specs[i];
        std::unique_ptr<TField> field;
        for (auto& p : previous)
            if (p && p->m_name.compare(s.name, Qt::CaseInsensitive) == 0) {
                field = std::move(p);
                break;
            }
        if (!field)
            field = std::make_unique<TField>(this, i, s.name, s.type, s.size, s.kind);
        field->m_index = i;
        field->m_name = s.name;
        field->m_type = s.type;
        field->m_size = s.size;
        field->m_kind = s.kind;
        m_fields.push_back(std::move(field));
    }
    for (auto& p : previous)
        if (p) {
            p->m_index = -1;
            m_retired.push_back(std::move(p));
        }

    d->rows.clear();
    d->rows.reserve(fetched.rows.size());
    const int width = FieldCount();
    for (auto& values : fetched.rows) {
        Row row;
        row.values = std::move(values);
        while (row.values.size() < width)
            row.values.append(QVariant());
        row.id = d->nextId++;
        d->rows.push_back(std::move(row));
    }
    d->IndexesDirty();
    d->indexes.clear();
    d->filter.reset();
    d->sortFields.clear();
    m_state = dsBrowse;
    try {
        if (m_filtered && !m_filterText.trimmed().isEmpty())
            SetFilter(m_filterText);
        if (!m_indexFieldNames.isEmpty())
            SetIndexFieldNames(m_indexFieldNames);
    } catch (...) {
        Close();
        throw;
    }
    d->viewDirty = true;
    First();
    if (AfterOpen)
        AfterOpen(this);
    Notify(true, true);
}

void SDataSet::CreateDataSet()
{
    if (FieldDefs->Count() == 0)
        throw EDatabaseError(QStringLiteral("El conjunto de datos %1 no tiene campos definidos.").arg(Name()));
    Close();
    m_localOnly = true; // a local table until closed, even when a provider name is set
    try {
        Open();
    } catch (...) {
        m_localOnly = false;
        throw;
    }
}

void SDataSet::Close()
{
    if (!Active())
        return;
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
    if (BeforeClose)
        BeforeClose(this);
    d->rows.clear();
    d->view.clear();
    d->indexes.clear();
    d->filter.reset();
    d->viewDirty = true;
    d->cur = -1;
    m_state = dsInactive;
    m_localOnly = false;
    m_eof = m_bof = true;
    Notify(true, true);
}

void SDataSet::EmptyDataSet()
{
    if (!Active())
        return;
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
    d->rows.clear();
    d->IndexesDirty();
    d->viewDirty = true;
    First();
    Notify(false, true);
}

void SDataSet::Refresh()
{
    const int recNo = RecNo();
    Close();
    Open();
    if (recNo > 0 && RecordCount() > 0)
        SetRecNo(qMin(recNo, RecordCount()));
}


// ---------------------------------------------------------------- fields

TField* SDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("El conjunto de datos %1 no tiene el campo número %2.").arg(Name()).arg(index));
    return m_fields[index].get();
}

TField* SDataSet::FindField(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const auto& f : m_fields)
        if (f->FieldName().compare(wanted, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField* SDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        throw EDatabaseError(QStringLiteral("%1: no se encontró el campo «%2».").arg(Name(), name));
    return f;
}

QStringList SDataSet::FieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f->FieldName();
    return names;
}

QVariant SDataSet::CurrentValue(int fieldIndex) const
{
    if (fieldIndex < 0)
        return QVariant();
    switch (m_state) {
    case dsCalcFields: return d->calcTarget->value(fieldIndex);
    case dsEdit:
    case dsInsert: return d->buffer.value(fieldIndex);
    case dsBrowse:
        if (d->cur < 0)
            return QVariant();
        return d->rows[d->ViewPos(d->cur)].values.value(fieldIndex);
    default:
        return QVariant();
    }
}

void SDataSet::SetCurrentValue(int fieldIndex, const QVariant& value)
{
    if (fieldIndex < 0)
        throw EDatabaseError(QStringLiteral("El campo ya no pertenece al conjunto de datos %1.").arg(Name()));
    TField* field = m_fields[fieldIndex].get();
    QVariant v = ConvertToFieldType(value, field->DataType(), QStringLiteral("el campo ") + field->FieldName());
    if (field->Size() > 0 && IsTextType(field->DataType()) && v.toString().size() > field->Size())
        v = v.toString().left(field->Size());
    if (m_state == dsCalcFields) {
        if (field->FieldKind() != fkCalculated)
            throw EDatabaseError(QStringLiteral("%1: el campo %2 no se puede modificar al calcular los campos.")
                                     .arg(Name(), field->FieldName()));
        (*d->calcTarget)[fieldIndex] = v;
        return;
    }
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(QStringLiteral("%1: no se puede asignar el campo %2 porque el conjunto de datos no está en edición.")
                                 .arg(Name(), field->FieldName()));
    d->buffer[fieldIndex] = v;
    m_modified = true;
    if (field->FieldKind() == fkData)
        d->CalcInto(d->buffer);
    if (!ControlsDisabled())
        emit RecordChanged(fieldIndex);
    else
        m_pendingData = true;
}

// ---------------------------------------------------------------- navigation

void SDataSet::First()
{
    CheckBrowseMode();
    const int n = Active() ? d->ViewSize() : 0;
    d->cur = n > 0 ? 0 : -1;
    m_bof = true;
    m_eof = n == 0;
    Scrolled_();
}

void SDataSet::Last()
{
    CheckBrowseMode();
    const int n = Active() ? d->ViewSize() : 0;
    d->cur = n - 1;
    m_bof = n == 0;
    m_eof = true;
    Scrolled_();
}

void SDataSet::Next()
{
    CheckBrowseMode();
    if (!Active())
        return;
    if (d->cur + 1 < d->ViewSize()) {
        ++d->cur;
        m_bof = false;
        m_eof = false;
        Scrolled_();
    } else {
        m_eof = true;
        m_bof = d->ViewSize() == 0;
    }
}

void SDataSet::Prior()
{
    CheckBrowseMode();
    if (!Active())
        return;
    if (d->cur > 0) {
        --d->cur;
        m_bof = false;
        m_eof = false;
        Scrolled_();
    } else {
        m_bof = true;
        m_eof = d->ViewSize() == 0;
    }
}

int SDataSet::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !m_eof) {
        const int before = d->cur;
        Next();
        if (d->cur != before)
            ++moved;
        --distance;
    }
    while (distance < 0 && !m_bof) {
        const int before = d->cur;
        Prior();
        if (d->cur != before)
            --moved;
        ++distance;
    }
    return moved;
}

int SDataSet::RecordCount() const
{
    return Active() ? d->ViewSize() : 0;
}

int SDataSet::RecNo() const
{
    if (m_state == dsInsert)
        return 0;
    return Active() && d->cur >= 0 ? d->cur + 1 : 0;
}

void SDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    const int n = RecordCount();
    if (recNo < 1 || recNo > n)
        throw EDatabaseError(QStringLiteral("%1: no existe el registro número %2.").arg(Name()).arg(recNo));
    d->cur = recNo - 1;
    m_bof = m_eof = false;
    Scrolled_();
}

TBookmark SDataSet::GetBookmark() const
{
    if (!Active() || d->cur < 0)
        return 0;
    return d->rows[d->ViewPos(d->cur)].id;
}

namespace {

int FindId(const std::vector<Row>& rows, qint64 id)
{
    for (int pos = 0; pos < int(rows.size()); ++pos)
        if (rows[pos].id == id)
            return pos;
    return -1;
}

} // namespace

bool SDataSet::BookmarkValid(TBookmark bookmark) const
{
    if (!Active() || bookmark == 0)
        return false;
    const int pos = FindId(d->rows, bookmark);
    return pos >= 0 && d->ViewIndexOf(pos) >= 0;
}

void SDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckBrowseMode();
    const int pos = Active() ? FindId(d->rows, bookmark) : -1;
    const int index = pos >= 0 ? d->ViewIndexOf(pos) : -1;
    if (index < 0)
        throw EDatabaseError(QStringLiteral("%1: el registro marcado ya no existe.").arg(Name()));
    d->cur = index;
    m_bof = m_eof = false;
    Scrolled_();
}

void SDataSet::DisableControls()
{
    ++m_disableCount;
}

void SDataSet::EnableControls()
{
    if (m_disableCount > 0 && --m_disableCount == 0)
        Notify(std::exchange(m_pendingState, false), std::exchange(m_pendingData, false));
}

// While controls are disabled changes are remembered and told once at the end; moving
// alone is not (a control walking the rows would otherwise be told about its own walk).
void SDataSet::Notify(bool state, bool data)
{
    if (ControlsDisabled()) {
        m_pendingState = m_pendingState || state;
        m_pendingData = m_pendingData || data;
        return;
    }
    if (state)
        emit StateChanged();
    if (data)
        emit DataChanged();
}

void SDataSet::Scrolled_()
{
    if (d->cur >= 0)
        d->CalcRow(d->ViewPos(d->cur));
    if (AfterScroll)
        AfterScroll(this);
    if (!ControlsDisabled())
        emit Scrolled();
}

// ---------------------------------------------------------------- locate

int SDataSet::FindVisible(const QString& keyFields, const QVariantList& values, TLocateOptions options)
{
    if (!Active())
        return -1;
    CheckBrowseMode();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList given = values;
    if (names.size() > 1 && given.size() == 1 && given.first().typeId() == QMetaType::QVariantList)
        given = given.first().toList();
    if (names.isEmpty() || names.size() != given.size())
        throw EDatabaseError(QStringLiteral("%1: se buscan %2 campos (%3) con %4 valores.")
                                 .arg(Name()).arg(names.size()).arg(keyFields).arg(given.size()));
    QList<int> fields;
    QVariantList key(FieldCount());
    for (int i = 0; i < names.size(); ++i) {
        TField* f = FieldByName(names[i]);
        fields << f->Index();
        key[f->Index()] = ConvertToFieldType(given[i], f->DataType(), QStringLiteral("el campo ") + f->FieldName());
    }
    const bool folded = options & loCaseInsensitive;
    if (options & loPartialKey) {
        // Prefixes cannot be hashed: a partial search walks the visible rows.
        const int n = d->ViewSize();
        for (int i = 0; i < n; ++i) {
            const QVariantList& row = d->rows[d->ViewPos(i)].values;
            bool all = true;
            for (int f : fields) {
                const QVariant& want = key[f];
                const QVariant& have = row[f];
                if (want.typeId() == QMetaType::QString && !have.isNull()) {
                    all = all && have.toString().startsWith(want.toString(), folded ? Qt::CaseInsensitive : Qt::CaseSensitive);
                } else if (folded && want.typeId() == QMetaType::QString) {
                    all = false;
                } else {
                    all = all && KeyPart(want, false) == KeyPart(have, false);
                }
                if (!all)
                    break;
            }
            if (all)
                return i;
        }
        return -1;
    }
    QList<int> sorted = fields;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    KeyIndex& index = d->Index(sorted, folded);
    const auto it = index.buckets.constFind(index.KeyOf(key));
    if (it == index.buckets.constEnd())
        return -1;
    int best = -1;
    for (int pos : it.value()) {
        const int at = d->ViewIndexOf(pos);
        if (at < 0)
            continue;
        if (!d->Ordered())
            return at; // storage order is view order
        if (best < 0 || at < best)
            best = at;
    }
    return best;
}

bool SDataSet::Locate(const QString& keyFields, const QVariantList& values, TLocateOptions options)
{
    const int index = FindVisible(keyFields, values, options);
    if (index < 0)
        return false;
    d->cur = index;
    m_bof = m_eof = false;
    Scrolled_();
    return true;
}

bool SDataSet::Locate(const QString& keyFields, const QVariant& value, TLocateOptions options)
{
    return Locate(keyFields, QVariantList{value}, options);
}

QVariant SDataSet::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields)
{
    const int index = FindVisible(keyFields, values, 0);
    if (index < 0)
        return QVariant();
    const QVariantList& row = d->rows[d->ViewPos(index)].values;
    const QStringList names = resultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() == 1)
        return row.value(FieldByName(names.first())->Index());
    QVariantList out;
    for (const QString& name : names)
        out << row.value(FieldByName(name)->Index());
    return out;
}

// ---------------------------------------------------------------- filter and order

void SDataSet::ApplyView()
{
    d->viewDirty = true;
    if (!Active())
        return;
    d->cur = -1;
    First();
    Notify(false, true);
}

void SDataSet::SetFilter(const QString& text)
{
    if (Active() && m_filtered) {
        CheckBrowseMode();
        std::unique_ptr<TFilterExpr> expr;
        if (!text.trimmed().isEmpty())
            expr = ParseFilter(text); // a malformed text leaves the filter as it was
        m_filterText = text;
        d->filter = std::move(expr);
        ApplyView();
        return;
    }
    m_filterText = text;
}

void SDataSet::SetFiltered(bool filtered)
{
    if (Active()) {
        CheckBrowseMode();
        std::unique_ptr<TFilterExpr> expr;
        if (filtered && !m_filterText.trimmed().isEmpty())
            expr = ParseFilter(m_filterText);
        m_filtered = filtered;
        d->filter = std::move(expr);
        ApplyView();
        return;
    }
    m_filtered = filtered;
}

std::unique_ptr<TFilterExpr> SDataSet::ParseFilter(const QString& text) const
{
    return TFilterExpr::Parse(text, [this](const QString& name) {
        TFilterExpr::FieldInfo info;
        if (TField* f = FindField(name)) {
            info.index = f->Index();
            info.type = f->DataType();
        }
        return info;
    });
}

void SDataSet::SetIndexFieldNames(const QString& fields)
{
    QList<int> order;
    if (Active())
        for (const QString& name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            order << FieldByName(name)->Index();
    m_indexFieldNames = fields;
    if (Active()) {
        CheckBrowseMode();
        d->sortFields = order;
        ApplyView();
    }
}

// ---------------------------------------------------------------- editing

void SDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("El conjunto de datos %1 no está abierto.").arg(Name()));
}

void SDataSet::CheckWritable() const
{
    CheckActive();
    if (ReadOnly)
        throw EDatabaseError(QStringLiteral("El conjunto de datos %1 es de solo lectura.").arg(Name()));
}

void SDataSet::StartInsert(int position)
{
    CheckWritable();
    CheckBrowseMode();
    d->buffer = d->EmptyValues();
    d->insertPos = position;
    d->editPos = -1;
    m_state = dsInsert;
    m_modified = false;
    if (OnNewRecord)
        OnNewRecord(this);
    d->CalcInto(d->buffer);
    Notify(true, false);
}

void SDataSet::Append()
{
    CheckActive();
    StartInsert(-1);
}

void SDataSet::Insert()
{
    CheckActive();
    StartInsert(d->cur >= 0 ? d->ViewPos(d->cur) : -1);
}

void SDataSet::Edit()
{
    CheckWritable();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    if (d->cur < 0)
        throw EDatabaseError(QStringLiteral("%1: no hay un registro que modificar.").arg(Name()));
    d->editPos = d->ViewPos(d->cur);
    d->buffer = d->rows[d->editPos].values;
    m_state = dsEdit;
    m_modified = false;
    Notify(true, false);
}

void SDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    d->buffer.clear();
    d->editPos = d->insertPos = -1;
    m_state = dsBrowse;
    m_modified = false;
    if (d->cur >= d->ViewSize())
        d->cur = d->ViewSize() - 1;
    Notify(true, true);
}

void SDataSet::CheckBrowseMode()
{
    if (m_state == dsEdit || m_state == dsInsert)
        Post();
}

bool SDataSet::SendToSource(TUpdateKind kind, const QList<int>* changed)
{
    if (!HasSource() || m_localOnly)
        return true;
    for (int attempt = 0;; ++attempt) {
        const QVariantList& now = kind == ukDelete ? d->rows[d->editPos].values : d->buffer;
        const QVariantHash values = kind == ukDelete ? QVariantHash() : d->DataValues(now, kind == ukModify ? changed : nullptr);
        const QVariantHash old = kind == ukInsert ? QVariantHash() : d->DataValues(d->rows[d->editPos].values);
        try {
            ApplyRow(kind, values, old);
            return true;
        } catch (const EDatabaseError& e) {
            if (!OnReconcileError)
                throw;
            const EReconcileError error(e.message());
            TReconcileAction action = raSkip;
            OnReconcileError(this, error, kind, action);
            if (action == raAbort)
                throw EDatabaseError(e.message());
            if (action != raCorrect)
                return false;
            if (attempt >= 9)
                throw EDatabaseError(QStringLiteral("%1: el registro sigue rechazado después de corregirlo: %2")
                                         .arg(Name(), e.message()));
        }
    }
}

void SDataSet::Post()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    if (BeforePost)
        BeforePost(this);
    const bool inserting = m_state == dsInsert;
    QList<int> changed;
    if (!inserting)
        for (int i = 0; i < FieldCount(); ++i)
            if (m_fields[i]->FieldKind() == fkData
                && (d->buffer[i].isNull() != d->rows[d->editPos].values[i].isNull()
                    || CompareFieldValues(d->buffer[i], d->rows[d->editPos].values[i]) != 0))
                changed << i;
    // Edited rows are sent only when something changed; a refused row follows the handler.
    const bool send = inserting || !changed.isEmpty();
    if (send && !SendToSource(inserting ? ukInsert : ukModify, &changed)) {
        Cancel(); // skipped: the row stays as the server has it
        return;
    }
    int pos;
    if (inserting) {
        Row row;
        row.values = std::move(d->buffer);
        row.id = d->nextId++;
        if (d->insertPos < 0 || d->insertPos >= int(d->rows.size())) {
            pos = int(d->rows.size());
            d->rows.push_back(std::move(row));
            d->IndexAppended(pos);
            d->ViewAppended(pos);
        } else {
            pos = d->insertPos;
            d->rows.insert(d->rows.begin() + pos, std::move(row));
            d->IndexesDirty();
            d->viewDirty = true;
        }
    } else {
        pos = d->editPos;
        const QVariantList before = d->rows[pos].values;
        d->rows[pos].values = std::move(d->buffer);
        d->IndexChanged(pos, before, changed);
        // A calculated field may follow any data field.
        auto touches = [&](int f) {
            return changed.contains(f) || (!changed.isEmpty() && m_fields[f]->FieldKind() == fkCalculated);
        };
        bool viewTouched = false;
        if (d->filter)
            for (int f : d->filter->ReferencedFields())
                viewTouched = viewTouched || touches(f);
        for (int f : d->sortFields)
            viewTouched = viewTouched || touches(f);
        if (viewTouched)
            d->viewDirty = true;
    }
    d->buffer.clear();
    d->editPos = d->insertPos = -1;
    m_state = dsBrowse;
    m_modified = false;
    const int at = d->ViewIndexOf(pos);
    const int n = d->ViewSize();
    d->cur = at >= 0 ? at : qMin(qMax(d->cur, 0), n - 1);
    m_bof = m_eof = n == 0;
    if (AfterPost)
        AfterPost(this);
    Notify(true, true);
}

void SDataSet::Delete()
{
    CheckWritable();
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_state == dsEdit)
        Cancel();
    if (d->cur < 0)
        throw EDatabaseError(QStringLiteral("%1: no hay un registro que borrar.").arg(Name()));
    if (BeforeDelete)
        BeforeDelete(this);
    d->editPos = d->ViewPos(d->cur);
    const bool sent = SendToSource(ukDelete, nullptr);
    const int pos = d->editPos;
    d->editPos = -1;
    if (!sent)
        return; // skipped: the row stays
    d->rows.erase(d->rows.begin() + pos);
    d->IndexesDirty();
    if (d->materialised && !d->viewDirty)
        d->ViewErased(pos);
    const int n = d->ViewSize();
    if (d->cur >= n)
        d->cur = n - 1;
    m_eof = m_bof = n == 0;
    if (AfterDelete)
        AfterDelete(this);
    Scrolled_();
    Notify(false, true);
}

// ---------------------------------------------------------------- sources

vx::RowSet SDataSet::FetchRows()
{
    return vx::RowSet();
}

void SDataSet::ApplyRow(TUpdateKind, const QVariantHash&, const QVariantHash&)
{
}
