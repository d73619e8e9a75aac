#pragma once
// The dataset of the data components: rows in memory with fields, navigation, a client
// filter, locate, ordering, editing states and events. Subclasses say where rows come from
// and where posted rows go: SClientDataSet (a server provider, or none for a local
// in-memory table) and SQuery (a direct query on an SDatabase).
//
// Locate and equality filters are served from a hash index per key set, built on first use
// and kept up to date when rows are appended; other changes rebuild it on the next lookup.

#include "data/SField.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int; // TLocateOption flags

enum TUpdateKind { ukModify, ukInsert, ukDelete };

// What a reconcile handler decides for a refused post:
//   raSkip, raCancel, raMerge, raRefresh: the change is dropped here too (an inserted row
//     disappears, an edited row gets its old values, a deleted row comes back) and the post
//     returns normally;
//   raAbort: the post fails with the server's message; the dataset keeps the change in its
//     editing state (as without a handler);
//   raCorrect: the handler has corrected the field values; the post is tried again.
enum TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

class EReconcileError : public vx::EDatabaseError
{
public:
    using vx::EDatabaseError::EDatabaseError;
};

using TBookmark = qint64; // 0: no row

class TFilterExpr;

class SDataSet : public QObject
{
    Q_OBJECT
public:
    explicit SDataSet(QObject* owner = nullptr);
    ~SDataSet() override;

    using TDataSetEvent = std::function<void(SDataSet* dataSet)>;
    using TReconcileErrorEvent = std::function<void(SDataSet* dataSet, const EReconcileError& e,
                                                    TUpdateKind kind, TReconcileAction& action)>;

    // The component name (objectName), used in messages.
    QString Name() const { return objectName(); }

    // Opening and closing.
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return m_state; }
    // Local in-memory table from FieldDefs (any previous rows are dropped).
    void CreateDataSet();
    // Removes every row (locally; never sent to a server).
    void EmptyDataSet();
    // Closes, reopens and returns to the same row number when it still exists.
    void Refresh();

    // Fields.
    TFieldDefs* const FieldDefs;
    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int index) const;
    TField* FieldByName(const QString& name) const; // case-insensitive; EDatabaseError
    TField* FindField(const QString& name) const;   // nullptr when absent
    QStringList FieldNames() const;

    // Navigation over the visible rows (after filter and order).
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const;           // 1-based; 0 when empty
    void SetRecNo(int recNo);
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    void GotoBookmark(TBookmark bookmark); // EDatabaseError when the row is gone
    // Suppresses the change signals until the matching EnableControls, which tells the
    // changes made meanwhile (not the moves) once.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Locate: moves to the first visible row whose key fields ("COD_EMPL;NRO_CONT") equal
    // the values; false (and the position kept) when none.
    bool Locate(const QString& keyFields, const QVariantList& values, TLocateOptions options = 0);
    bool Locate(const QString& keyFields, const QVariant& value, TLocateOptions options = 0);
    // The value of resultFields ("A;B" gives a QVariantList) at the first matching row,
    // without moving; null when none.
    QVariant Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields);

    // Client filter (see SFilter.h for the language). A malformed text is an EDatabaseError
    // naming it, raised when the filter takes effect (SetFilter while Filtered, SetFiltered,
    // Open).
    QString Filter() const { return m_filterText; }
    void SetFilter(const QString& text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    // Order of the rows by fields ("COD_EMPL;NRO_CONT"); empty: the order they came in.
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& fields);

    // Editing.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit or insert
    bool Modified() const { return m_modified; }
    // Read-only datasets refuse Edit/Insert/Append/Delete.
    bool ReadOnly = false;

    // Events.
    TDataSetEvent OnNewRecord;
    TDataSetEvent OnCalcFields;   // fills fields of kind fkCalculated for the current row
    // The calculated fields follow the row's own data alone: each row's are worked out once
    // and kept until its data change, instead of again at every move onto it.
    bool CalcOncePerRow = false;
    TDataSetEvent BeforePost;
    TDataSetEvent AfterPost;
    TDataSetEvent BeforeDelete;
    TDataSetEvent AfterDelete;
    TDataSetEvent AfterOpen;
    TDataSetEvent BeforeClose;
    TDataSetEvent AfterScroll;
    TReconcileErrorEvent OnReconcileError;

    // The values of the visible row `index` (0-based), in field order, without moving there:
    // a grid reads the rows it shows this way. Calculated fields are worked out for that row.
    // Empty when there is no such row.
    QVariantList VisibleValues(int index);
    // Works out the calculated fields of every visible row now, in order; the first row
    // whose calculation fails stops it with that error. With CalcOncePerRow they are kept.
    void CalcVisibleRows();

    // For TField.
    QVariant CurrentValue(int fieldIndex) const;
    void SetCurrentValue(int fieldIndex, const QVariant& value);

signals:
    void StateChanged();
    void DataChanged();          // rows or values changed, or the dataset opened or closed
    void RecordChanged(int fieldIndex); // a field of the current row was set while editing
    void Scrolled();             // the current row changed

protected:
    // Where rows come from and go to. The default implementations are those of a local
    // table: no rows to fetch, changes kept locally.
    virtual vx::RowSet FetchRows();
    // The same rows handed over one by one as they are read (by default those of FetchRows).
    virtual void StreamRows(vx::RowReceiver& receiver);
    virtual bool HasSource() const { return false; }
    // Sends one change: values holds the data fields of a new row, or the changed ones of an
    // edited row; oldValues the data fields before the change (edit, delete). Returns the
    // values the source gave a new row itself (its auto-numbered key), by field name.
    virtual QVariantHash ApplyRow(TUpdateKind kind, const QVariantHash& values, const QVariantHash& oldValues);

private:
    void Scrolled_();
    void Notify(bool state, bool data);
    int FindVisible(const QString& keyFields, const QVariantList& values, TLocateOptions options);
    void ApplyView();
    std::unique_ptr<TFilterExpr> ParseFilter(const QString& text) const;
    void CheckActive() const;
    void CheckWritable() const;
    void StartInsert(int position);
    bool SendToSource(TUpdateKind kind, QList<int>* changed); // false: skipped by the handler

    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::unique_ptr<TField>> m_retired; // fields of an earlier open, kept alive
    TDataSetState m_state = dsInactive;
    bool m_eof = true;
    bool m_bof = true;
    bool m_filtered = false;
    bool m_modified = false;
    bool m_localOnly = false; // made by CreateDataSet: rows stay here
    int m_disableCount = 0;
    bool m_pendingState = false;
    bool m_pendingData = false;
    QString m_filterText;
    QString m_indexFieldNames;
};

