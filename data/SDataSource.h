#pragma once
// Links a dataset to data-aware controls: while Enabled, relays the dataset's changes as
// signals.

#include <QObject>
#include <QPointer>

class SDataSet;
class TField;

class SDataSource : public QObject
{
    Q_OBJECT
public:
    explicit SDataSource(QObject* owner = nullptr);

    SDataSet* DataSet() const { return m_dataSet.data(); }
    void SetDataSet(SDataSet* dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

signals:
    void DataChange(TField* field);  // nullptr: the whole row or the rows changed
    void StateChange();
    void DataSetChanged();           // another dataset was set

private:
    QPointer<SDataSet> m_dataSet;
    bool m_enabled = true;
};
