#pragma once
// The client filter language of the datasets: field names, numbers, quoted texts (a quote
// inside doubled), = <> < > <= >=, AND OR NOT, parentheses, IS NULL, IS NOT NULL; any case,
// any spacing. A comparison with a null value is unknown: neither it nor its NOT selects
// the row. Texts compare case-sensitively.

#include "data/SField.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct TFilterNode;

class TFilterExpr
{
public:
    struct FieldInfo
    {
        int index = -1;
        TFieldType type = ftUnknown;
    };
    using FieldLookup = std::function<FieldInfo(const QString& name)>; // index -1: no such field

    // EDatabaseError naming the text when it is malformed or names an unknown field.
    static std::unique_ptr<TFilterExpr> Parse(const QString& text, const FieldLookup& lookup);
    ~TFilterExpr();

    bool Matches(const QVariantList& row) const;
    // The "field = constant" terms that every matching row satisfies (the top AND chain),
    // constants already converted to the field's type: they let an index find candidates.
    const QList<QPair<int, QVariant>>& EqualityTerms() const { return m_equalities; }
    const QList<int>& ReferencedFields() const { return m_fields; }

private:
    TFilterExpr() = default;
    std::unique_ptr<TFilterNode> m_root;
    QList<QPair<int, QVariant>> m_equalities;
    QList<int> m_fields;
};

// Ordering of two field values as the filter compares them (-1, 0, 1); nulls first.
int CompareFieldValues(const QVariant& a, const QVariant& b);
