#pragma once
// What a data grid shows, as seen from below the widgets: its columns' field names.

#include <QString>

class IGridColumns
{
public:
    virtual ~IGridColumns() = default;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnFieldName(int index) const = 0;
};
