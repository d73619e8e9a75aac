/*
 * Forwards a dataset's signals through lambdas that test the enabled flag when the signal arrives,
 * so SetEnabled never has to reconnect anything.
 */
#include "data/SDataSource.h"

#include "data/SDataSet.h"

SDataSource::SDataSource(QObject* owner) : QObject(owner)
{
}

void SDataSource::SetDataSet(SDataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // Drops every connection from the old dataset to this object; otherwise its changes would
    // still be relayed after the switch.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &SDataSet::DataChanged, this, [this] {
            if (m_enabled)
                emit DataChange(nullptr);
        });
        connect(dataSet, &SDataSet::Scrolled, this, [this] {
            if (m_enabled)
                emit DataChange(nullptr);
        });
        connect(dataSet, &SDataSet::RecordChanged, this, [this](int fieldIndex) {
            if (m_enabled && m_dataSet && fieldIndex >= 0 && fieldIndex < m_dataSet->FieldCount())
                emit DataChange(m_dataSet->Fields(fieldIndex));
        });
        connect(dataSet, &SDataSet::StateChanged, this, [this] {
            if (m_enabled)
                emit StateChange();
        });
    }
    emit DataSetChanged();
}

void SDataSource::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Changes made while disabled were not relayed, so enabling announces the state and the whole
    // row; disabling emits nothing.
    if (enabled) {
        emit StateChange();
        emit DataChange(nullptr);
    }
}
