/*
 * Keeps the rows in storage and shows them through a view, an ordered selection of storage
 * positions: d->cur counts within the view and ViewPos turns it into a storage position. Open
 * settles the fields and loads the rows, then applies filter and order and stands on the first
 * record. Values are read according to m_state: from storage while browsing, from the edit buffer
 * while editing, from the calculation target inside OnCalcFields. Movements that reach a row end
 * in Scrolled_, and changes are announced through Notify, which holds them back while controls are
 * disabled.
 */
#include "data/SDataSet.h"

#include "data/SDataSet_p.h"

#include <utility>

using vx::EDatabaseError;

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

void SDataSet::StreamRows(vx::RowReceiver& receiver)
{
    // Fallback for datasets that only supply whole row sets: the rows are fetched at once and
    // moved one by one into the receiver, and the emptied list is released before End.
    vx::RowSet fetched = FetchRows();
    receiver.Begin(fetched.columns);
    for (QVariantList& values : fetched.rows)
        receiver.Row(std::move(values));
    fetched.rows = {};
    receiver.End(fetched.columns, {});
}

void SDataSet::Open()
{
    if (Active())
        return;
    struct Shape
    {
        QString name;
        TFieldType type;
        int size;
        TFieldKind kind;
    };
    std::vector<Shape> shapes;
    // Stores each fetched row as it arrives: the selection is never held whole besides the
    // storage. The storage is as wide as the columns plus the calculated fields.
    class RowStore final : public vx::RowReceiver
    {
    public:
        RowStore(Impl& d, int calculated) : m_d(d), m_calculated(calculated) {}
        void Begin(const QList<vx::ColumnInfo>& columns) override
        {
            this->columns = columns;
            // Room for the calculated fields is reserved from the start, behind the fetched
            // columns.
            m_d.ResetStorage(int(columns.size()) + m_calculated);
        }
        void Row(QVariantList&& values) override { m_d.InsertRow(int(m_d.rows.size()), values); }
        bool TakesCells() const override { return true; }
        void Cells(vx::ReadCell* cells) override { m_d.AppendCells(cells, int(columns.size())); }
        void End(const QList<vx::ColumnInfo>& columns, const QList<int>& fromValues) override
        {
            this->columns = columns;
            for (Column& c : m_d.columns)
                c.byEntry = {};
            // A field stores each value once: a column typed by its values converts those.
            for (int f : fromValues) {
                Column& c = m_d.columns[f];
                c.Forget();
                // Entry 0 is left out of the conversion and of the lookup below. The lookup is
                // rebuilt because its keys were made from the values before conversion.
                for (size_t i = 1; i < c.values.size(); ++i)
                    c.values[i] = vx::ReadValueAs(c.values[i], columns[f].type);
                c.seen.clear();
                if (c.pooling)
                    for (quint32 i = 1; i < c.values.size(); ++i) {
                        ValueKey k;
                        if (KeyOfValue(c.values[i], k))
                            c.seen.insert(std::move(k), i);
                    }
            }
        }
        QList<vx::ColumnInfo> columns;

    private:
        Impl& m_d;
        int m_calculated;
    };
    // A table made by CreateDataSet never fetches, even with a provider name set.
    const bool fetching = HasSource() && !m_localOnly;
    if (fetching) {
        int calculated = 0;
        for (int i = 0; i < FieldDefs->Count(); ++i)
            calculated += FieldDefs->Items(i).Kind == fkCalculated ? 1 : 0;
        // Of the FieldDefs only the calculated ones count when fetching; the data fields come from
        // the columns received.
        RowStore store(*d, calculated);
        try {
            StreamRows(store);
        } catch (...) {
            // Rows stored before the failure are dropped; m_state has not been changed yet, so the
            // dataset stays inactive.
            d->ResetStorage(0);
            throw;
        }
        // The shapes must follow the storage layout, since a field's index is its storage column:
        // with 5 fetched columns and 2 calculated fields, the data takes 0 to 4 and the calculated
        // ones 5 and 6.
        for (const auto& c : store.columns)
            shapes.push_back({c.name, TypeOfColumn(c), c.size, fkData});
        for (int i = 0; i < FieldDefs->Count(); ++i)
            if (FieldDefs->Items(i).Kind == fkCalculated)
                shapes.push_back({FieldDefs->Items(i).Name, FieldDefs->Items(i).DataType, FieldDefs->Items(i).Size, fkCalculated});
    } else if (FieldDefs->Count() > 0) {
        for (int i = 0; i < FieldDefs->Count(); ++i) {
            const TFieldDef& def = FieldDefs->Items(i);
            shapes.push_back({def.Name, def.DataType, def.Size, def.Kind});
        }
    } else {
        // With neither source nor definitions, the fields of the previous opening give the shape.
        for (const auto& f : m_fields)
            shapes.push_back({f->FieldName(), f->DataType(), f->Size(), f->FieldKind()});
    }
    if (shapes.empty())
        throw EDatabaseError(QStringLiteral("El conjunto de datos %1 no tiene proveedor ni campos definidos.").arg(Name()));

    // Field objects outlive a close: callers keep pointers to them across reopenings.
    std::vector<std::unique_ptr<TField>> previous = std::move(m_fields);
    m_fields.clear();
    d->fieldsByName.clear();
    for (int i = 0; i < int(shapes.size()); ++i) {
        const Shape& s = shapes[i];
        std::unique_ptr<TField> field;
        // Matched by name, so a pointer held by a caller stays good even if the column moved or
        // changed type. A field already taken is null here, so a second column of the same name
        // gets an object of its own.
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
            // A field whose column is gone is kept alive but detached: with index -1 its value
            // reads as null and assigning it throws.
            p->m_index = -1;
            m_retired.push_back(std::move(p));
        }

    d->FindCalcFields();

    // The fetched rows are already in storage.
    if (!fetching)
        d->ResetStorage(FieldCount());
    d->IndexesDirty();
    d->indexes.clear();
    d->filter.reset();
    d->sortFields.clear();
    m_state = dsBrowse;
    // Marked before the filter and order are set: each of them works the view out again,
    // and a view they have just worked out is not worked out once more.
    d->viewDirty = true;
    try {
        if (m_filtered && !m_filterText.trimmed().isEmpty())
            SetFilter(m_filterText);
        if (!m_indexFieldNames.isEmpty())
            SetIndexFieldNames(m_indexFieldNames);
    } catch (...) {
        Close();
        throw;
    }
    // First runs AfterScroll, so that handler is called before AfterOpen.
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
    // Set after Close, which clears the flag, and before Open, which reads it to decide whether to
    // fetch.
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
    // The handler still finds the rows and the cursor in place; storage is emptied afterwards.
    if (BeforeClose)
        BeforeClose(this);
    d->ResetStorage(0);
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
    d->ResetStorage(FieldCount());
    d->IndexesDirty();
    d->viewDirty = true;
    First();
    Notify(false, true);
}

void SDataSet::Refresh()
{
    // The place is kept by number, not by record: from record 5, when only 3 remain after
    // reopening, the cursor lands on record 3.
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

// Callers ask for the same few names over and over (once per row of a run): each name as
// written is resolved once by the case-insensitive scan and then found by its hash.
TField* SDataSet::FindField(const QString& name) const
{
    // The key is the name as written, so "Codigo" and "CODIGO" are two entries for the same field.
    // Open must clear this cache, because the entries are plain pointers and may also record that
    // a name is absent.
    const auto cached = d->fieldsByName.constFind(name);
    if (cached != d->fieldsByName.constEnd())
        return cached.value();
    const QString wanted = name.trimmed();
    TField* found = nullptr;
    for (const auto& f : m_fields)
        if (f->FieldName().compare(wanted, Qt::CaseInsensitive) == 0) {
            found = f.get();
            break;
        }
    d->fieldsByName.insert(name, found); // an absent name too: fields change only at Open
    return found;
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
    case dsCalcFields:
        // While a stored row is being calculated, its data fields come from storage and its
        // calculated fields from the target. Without a stored row, as for the edit buffer,
        // everything comes from the target.
        if (d->calcRow >= 0 && m_fields[fieldIndex]->FieldKind() != fkCalculated)
            return d->Value(d->calcRow, fieldIndex);
        return d->calcTarget->value(fieldIndex);
    case dsEdit:
    case dsInsert: return d->buffer.value(fieldIndex);
    case dsBrowse:
        if (d->cur < 0)
            return QVariant();
        return d->Value(d->ViewPos(d->cur), fieldIndex);
    default:
        return QVariant();
    }
}

QVariantList SDataSet::VisibleValues(int index)
{
    if (!Active() || index < 0 || index >= d->ViewSize())
        return {};
    // From here on pos is a storage position, while index counts within the view; the comparison
    // with d->cur below must use index.
    const int pos = d->ViewPos(index);
    // Rows that keep their calculated values have them stored once worked out.
    if (CalcOncePerRow && m_state == dsBrowse) {
        d->CalcRow(pos);
        return d->Values(pos);
    }
    QVariantList values = d->Values(pos);
    // The cursor row has its calculated values already; another row's go into the copy.
    if (m_state != dsBrowse || index != d->cur)
        d->CalcInto(values);
    return values;
}

void SDataSet::CalcVisibleRows()
{
    if (!Active() || !OnCalcFields)
        return;
    // Without stored results the returned copies are dropped; the pass only makes the calculations
    // run.
    if (!CalcOncePerRow || m_state != dsBrowse) {
        for (int i = 0, n = d->ViewSize(); i < n; ++i)
            VisibleValues(i);
        return;
    }
    for (int i = 0, n = d->ViewSize(); i < n; ++i)
        d->CalcRow(d->ViewPos(i));
}

void SDataSet::SetCurrentValue(int fieldIndex, const QVariant& value)
{
    if (fieldIndex < 0)
        throw EDatabaseError(QStringLiteral("El campo ya no pertenece al conjunto de datos %1.").arg(Name()));
    TField* field = m_fields[fieldIndex].get();
    QVariant v = ConvertToFieldType(value, field->DataType(), QLatin1StringView("el campo "), field->FieldName());
    // Text too long for the field is cut, not refused: "ABCDE" in a field of size 3 becomes "ABC".
    // The conversion comes first, so the cut applies to the converted value.
    if (field->Size() > 0 && IsTextType(field->DataType()) && v.toString().size() > field->Size())
        v = v.toString().left(field->Size());
    if (m_state == dsCalcFields) {
        // OnCalcFields may write calculated fields only; the value goes to the row being
        // calculated, without marking the dataset modified or emitting a signal.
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
    // Only a data field triggers the calculation; doing it for a calculated field could overwrite
    // the value just assigned.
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
    // An empty view has cursor -1 with both bof and eof true, and AfterScroll runs even then.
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
        // Stepping past the end leaves the cursor on the last row and only raises eof, without a
        // scroll event. With 3 rows, the third Next keeps the cursor at 2 and ends a loop that
        // runs until eof.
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

// Goes step by step, so AfterScroll runs for each row passed, and returns the rows really moved,
// negative when going back. From record 2 of 5, MoveBy(10) returns 3: three steps reach record 5
// and the fourth only sets eof.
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
    // A record being inserted has no number yet.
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
    // The mark is the row's id, not its position, so it still finds the row after the view is
    // reordered. 0 means no record.
    return d->rows[d->ViewPos(d->cur)].id;
}

namespace {

int FindId(const std::vector<Row>& rows, qint64 id)
{
    // Scans the whole storage, so the cost of a bookmark grows with the number of rows, including
    // those a filter hides.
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
    // Being in storage is not enough: a row outside the current view has no index there, and
    // GotoBookmark refuses it too.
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
    // Calls nest, and only the one that brings the count to 0 tells what was held back; a surplus
    // call does nothing. The pending flags are cleared before the signals go out, so a change made
    // by a listener is not mixed with the old ones.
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
    // Calculated fields are worked out first so that AfterScroll can read them. Disabling controls
    // silences the signal only, not the handler.
    if (d->cur >= 0)
        d->CalcRow(d->ViewPos(d->cur));
    if (AfterScroll)
        AfterScroll(this);
    if (!ControlsDisabled())
        emit Scrolled();
}

