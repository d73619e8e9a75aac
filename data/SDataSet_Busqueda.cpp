// Locate, lookup, the client filter and the order of the rows.

#include "data/SDataSet.h"

#include "data/SDataSet_p.h"

#include <cmath>
#include <utility>

using vx::EDatabaseError;

// ---------------------------------------------------------------- locate

namespace {

// Only a floating-point variant can count as a fraction: 2.5 gives true, while 5.0 and the text
// "2.5" give false.
bool IsFraction(const QVariant& v)
{
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float)
        return false;
    const double d = v.toDouble();
    return d != std::floor(d);
}

bool IsWholeNumberType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftLargeint;
}

} // namespace

// Returns the view index (0-based, not a storage position) of the first visible match, or -1. A
// pending edit is posted first so that the search sees it; an error from that post therefore comes
// out of the search.
int SDataSet::FindVisible(const QString& keyFields, const QVariantList& values, TLocateOptions options)
{
    if (!Active())
        return -1;
    CheckBrowseMode();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList given = values;
    // The single-value Locate wraps its argument in a list, so a caller passing a list for "A;B"
    // arrives here as one element holding two values, which is unpacked.
    if (names.size() > 1 && given.size() == 1 && given.first().typeId() == QMetaType::QVariantList)
        given = given.first().toList();
    if (names.isEmpty() || names.size() != given.size())
        throw EDatabaseError(QStringLiteral("%1: se buscan %2 campos (%3) con %4 valores.")
                                 .arg(Name()).arg(names.size()).arg(keyFields).arg(given.size()));
    QList<int> fields;
    // The key is as wide as a row, with each value at its field's index, because KeyOf and the
    // prefix walk both read it by field index.
    QVariantList key(FieldCount());
    for (int i = 0; i < names.size(); ++i) {
        TField* f = FieldByName(names[i]);
        fields << f->Index();
        if (IsFraction(given[i]) && IsWholeNumberType(f->DataType()))
            return -1; // no whole number equals it; converting would round it onto one
        key[f->Index()] = ConvertToFieldType(given[i], f->DataType(), QLatin1StringView("el campo "), f->FieldName());
    }
    const bool folded = options & loCaseInsensitive;
    if (options & loPartialKey) {
        // Prefixes cannot be hashed: a partial search walks the visible rows.
        const int n = d->ViewSize();
        for (int i = 0; i < n; ++i) {
            const int pos = d->ViewPos(i);
            bool all = true;
            for (int f : fields) {
                const QVariant& want = key[f];
                const QVariant& have = d->Value(pos, f);
                if (want.typeId() == QMetaType::QString && !have.isNull()) {
                    all = all && have.toString().startsWith(want.toString(), folded ? Qt::CaseInsensitive : Qt::CaseSensitive);
                } else if (folded && want.typeId() == QMetaType::QString) {
                    all = false;
                } else {
                    // Keys other than text must be equal even in a partial search. KeyPart makes 5
                    // and 5.0 the same, as the hash index does.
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
    // Index compares field lists exactly, so sorting lets "A;B" and "B;A" share one index. The
    // order typed does not matter, since the key is held by field.
    QList<int> sorted = fields;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    KeyIndex& index = d->Index(sorted, folded);
    const auto it = index.buckets.constFind(index.KeyOf(key));
    if (it == index.buckets.constEnd())
        return -1;
    int best = -1;
    for (int pos : it.value()) {
        // The buckets cover all stored rows, including those the filter hides; these have no view
        // index and are passed over.
        const int at = d->ViewIndexOf(pos);
        if (at < 0)
            continue;
        if (!d->Ordered())
            return at; // storage order is view order
        // In an ordered view the lowest storage position need not come first: matches at positions
        // 3 and 8 shown at indexes 6 and 2 must give 2.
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
    // Nothing is moved until a match is known, so a miss leaves the current row and both end flags
    // as they were.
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
    // Searches with no options, so the match is whole and case-sensitive.
    const int index = FindVisible(keyFields, values, 0);
    if (index < 0)
        return QVariant();
    // The index is turned into a storage position because Value reads storage. Calculated fields
    // come back as last stored, since OnCalcFields is not run here.
    const int pos = d->ViewPos(index);
    const QStringList names = resultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() == 1)
        return d->Value(pos, FieldByName(names.first())->Index());
    QVariantList out;
    for (const QString& name : names)
        out << d->Value(pos, FieldByName(name)->Index());
    return out;
}

// ---------------------------------------------------------------- filter and order

void SDataSet::ApplyView()
{
    // Only marks the view; EnsureView rebuilds it when a size or position is next asked for.
    d->viewDirty = true;
    if (!Active())
        return;
    // The old index means nothing in the new view, so the position is given up and the dataset
    // goes to the first row.
    d->cur = -1;
    First();
    Notify(false, true);
}

void SDataSet::SetFilter(const QString& text)
{
    if (Active() && m_filtered) {
        CheckBrowseMode();
        // The same text over a view that has followed every edit selects the same rows: they
        // are not gone over again (a filter on calculated fields is, as those may change).
        if (text == m_filterText && !d->viewDirty && !d->HasCalcInFilter()) {
            // Even without a rebuild the caller gets the usual result of setting a filter: the
            // first row and a data notice.
            d->cur = -1;
            First();
            Notify(false, true);
            return;
        }
        // Blank text leaves this null, and Visible then lets every row through.
        std::unique_ptr<TFilterExpr> expr;
        if (!text.trimmed().isEmpty())
            expr = ParseFilter(text); // a malformed text leaves the filter as it was
        m_filterText = text;
        d->filter = std::move(expr);
        ApplyView();
        return;
    }
    // While closed or unfiltered the text is only kept, not parsed.
    m_filterText = text;
}

void SDataSet::SetFiltered(bool filtered)
{
    if (Active()) {
        CheckBrowseMode();
        // Parsed before the flag and the filter are changed, so an error leaves both as they were.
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
        // The filter keeps field indexes, not names. An unknown name gives back the default
        // FieldInfo, leaving it to Parse to decide.
        if (TField* f = FindField(name)) {
            info.index = f->Index();
            info.type = f->DataType();
        }
        return info;
    });
}

void SDataSet::SetIndexFieldNames(const QString& fields)
{
    // Names are resolved before anything is stored, so an unknown one raises its error with the
    // old order intact.
    QList<int> order;
    if (Active())
        for (const QString& name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            order << FieldByName(name)->Index();
    m_indexFieldNames = fields;
    if (Active()) {
        CheckBrowseMode();
        // An empty list makes Ordered false, which brings back storage order.
        d->sortFields = order;
        ApplyView();
    }
}

