// Editing states, posting to the source and the reconcile handler.

#include "data/SDataSet.h"

#include "data/SDataSet_p.h"

#include <utility>

using vx::EDatabaseError;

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

// position is a storage position, or -1 for the end. The row exists only in the buffer until Post,
// and the current index is not moved.
void SDataSet::StartInsert(int position)
{
    CheckWritable();
    // A pending edit must be posted before the next line overwrites its buffer.
    CheckBrowseMode();
    d->buffer = d->EmptyValues();
    d->insertPos = position;
    d->editPos = -1;
    m_state = dsInsert;
    m_modified = false;
    if (OnNewRecord)
        OnNewRecord(this);
    // Calculated after OnNewRecord so that the results follow the initial values the handler has
    // set.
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
    // The new row goes before the current one. The view index is translated because under a filter
    // or order it differs from the storage position.
    StartInsert(d->cur >= 0 ? d->ViewPos(d->cur) : -1);
}

void SDataSet::Edit()
{
    CheckWritable();
    // A second Edit must not reload the buffer, or the values typed so far would be lost.
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    if (d->cur < 0)
        throw EDatabaseError(QStringLiteral("%1: no hay un registro que modificar.").arg(Name()));
    d->editPos = d->ViewPos(d->cur);
    // A copy: the stored row stays untouched until Post, so Cancel only has to drop the buffer and
    // ChangedFields can compare the two.
    d->buffer = d->Values(d->editPos);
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
    // In an empty view this gives -1, meaning no current row.
    if (d->cur >= d->ViewSize())
        d->cur = d->ViewSize() - 1;
    Notify(true, true);
}

void SDataSet::CheckBrowseMode()
{
    if (m_state == dsEdit || m_state == dsInsert)
        Post();
}

// True when the source took the change or there is none to ask; false when the handler dropped it;
// otherwise it throws. For an edit, changed must not be null, as it limits what is sent and is
// refilled on a retry.
bool SDataSet::SendToSource(TUpdateKind kind, QList<int>* changed)
{
    if (!HasSource() || m_localOnly)
        return true;
    for (int attempt = 0;; ++attempt) {
        if (kind == ukModify && attempt > 0)
            *changed = d->ChangedFields(); // a correcting handler may have set other fields
        const QVariantHash values = kind == ukDelete ? QVariantHash() : d->DataValues(d->buffer, kind == ukModify ? changed : nullptr);
        const QVariantHash old = kind == ukInsert ? QVariantHash() : d->DataValues(d->Values(d->editPos));
        try {
            const QVariantHash given = ApplyRow(kind, values, old);
            // Values assigned by the source go into the buffer before Post stores it. Names that
            // match no field are ignored.
            for (auto it = given.constBegin(); it != given.constEnd(); ++it)
                if (TField* f = FindField(it.key()))
                    d->buffer[f->Index()] = ConvertToFieldType(it.value(), f->DataType(), f->FieldName());
            return true;
        } catch (const EDatabaseError& e) {
            if (!OnReconcileError)
                throw;
            const EReconcileError error(e.message());
            // A handler that leaves action alone therefore drops the change.
            TReconcileAction action = raSkip;
            OnReconcileError(this, error, kind, action);
            if (action == raAbort)
                throw EDatabaseError(e.message());
            if (action != raCorrect)
                return false;
            // Attempts count from 0, so the tenth refused send ends the loop even if the handler
            // still answers raCorrect.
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
    // Runs before the changed fields are listed, so that values set by the handler are sent too.
    if (BeforePost)
        BeforePost(this);
    const bool inserting = m_state == dsInsert;
    QList<int> changed = inserting ? QList<int>() : d->ChangedFields();
    // Edited rows are sent only when something changed; a refused row follows the handler.
    const bool send = inserting || !changed.isEmpty();
    if (send && !SendToSource(inserting ? ukInsert : ukModify, &changed)) {
        Cancel(); // skipped: the row stays as the server has it
        return;
    }
    int pos;
    if (inserting) {
        // A row added at the end shifts no other, so clean indexes and the view are extended in
        // place.
        if (d->insertPos < 0 || d->insertPos >= int(d->rows.size())) {
            pos = int(d->rows.size());
            d->InsertRow(pos, d->buffer);
            d->IndexAppended(pos);
            d->ViewAppended(pos);
        } else {
            // Inserting at position 2 turns the old row 2 into row 3 and so on, so the stored
            // positions in the indexes and the view must be rebuilt.
            pos = d->insertPos;
            d->InsertRow(pos, d->buffer);
            d->IndexesDirty();
            d->viewDirty = true;
        }
    } else {
        pos = d->editPos;
        // Taken before the cells are overwritten: IndexChanged needs the old values to find the
        // bucket the row has to leave.
        const QVariantList before = d->Values(pos);
        for (int f = 0; f < FieldCount(); ++f)
            d->SetCell(pos, f, d->buffer.value(f));
        d->IndexChanged(pos, before, changed);
        // A calculated field may follow any data field.
        auto touches = [&](int f) {
            return changed.contains(f) || (!changed.isEmpty() && m_fields[f]->FieldKind() == fkCalculated);
        };
        // The view is rebuilt only when the edit could move or hide the row, that is when it
        // touches a filter or sort field.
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
    // The row may now be hidden by the filter. The old index is then kept within range: index 4 in
    // a view of 4 rows becomes 3, and an empty view gives -1.
    d->cur = at >= 0 ? at : qMin(qMax(d->cur, 0), n - 1);
    m_bof = m_eof = n == 0;
    if (AfterPost)
        AfterPost(this);
    Notify(true, true);
}

void SDataSet::Delete()
{
    CheckWritable();
    // A row not yet posted is simply discarded, with no delete events and nothing sent.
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
    // SendToSource reads the old values of the row at editPos, so it must be set first.
    d->editPos = d->ViewPos(d->cur);
    const bool sent = SendToSource(ukDelete, nullptr);
    const int pos = d->editPos;
    d->editPos = -1;
    if (!sent)
        return; // skipped: the row stays
    d->EraseRow(pos);
    d->IndexesDirty();
    // Unlike the indexes, a built view is corrected in place: the position is removed and higher
    // ones drop by one. A view that is not materialised follows the rows by itself.
    if (d->materialised && !d->viewDirty)
        d->ViewErased(pos);
    const int n = d->ViewSize();
    // The index now points at the following row; after deleting the last of 5 rows it goes from 4
    // to 3.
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

QVariantHash SDataSet::ApplyRow(TUpdateKind, const QVariantHash&, const QVariantHash&)
{
    // For a local table there are no source-assigned values to hand back.
    return {};
}

