#include "library/UGnLibre_Datasets.h"

#include "session/Ugnproce.h"
#include "data/SClientDataSet.h"
#include "data/SDatabase.h"
#include "data/SFilter.h"
#include "data/SGridColumns.h"

#include <QRegularExpression>

using vx::EDatabaseError;

namespace {

bool IsEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A parameter without a declared type takes the kind of the value given.
TFieldType TypeOfValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar: return ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt: return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: return ftString;
    default: return ftUnknown;
    }
}

bool SameValue(const QVariant& given, const TParam& param)
{
    if (param.IsNull())
        return false;
    try {
        const TFieldType type = param.DataType == ftUnknown ? TypeOfValue(given) : param.DataType;
        const QVariant converted = ConvertToFieldType(given, type, param.Name);
        return !converted.isNull() && CompareFieldValues(converted, param.Value()) == 0;
    } catch (const EDatabaseError&) {
        return false;
    }
}

bool IsInput(const TParam& p)
{
    return p.ParamType == ptInput || p.ParamType == ptInputOutput || p.ParamType == ptUnknown;
}

} // namespace

void TGnLibreDatasets::Refrescar(SDataSet* pDataset, TParams* pParams, const QVariantList& pValores)
{
    const int count = pParams->Count();
    if (pValores.size() > count)
        throw EDatabaseError(QStringLiteral("La consulta %1 tiene %2 parámetros y se dieron %3 valores.")
                                 .arg(pDataset->Name()).arg(count).arg(pValores.size()));
    bool reuse = pDataset->Active();
    for (int i = 0; reuse && i < pValores.size(); ++i)
        reuse = !IsEmptyValue(pValores[i]) && SameValue(pValores[i], *pParams->Items(i));
    if (!reuse) {
        pDataset->Close();
        for (int i = 0; i < pValores.size(); ++i) {
            if (IsEmptyValue(pValores[i]))
                continue; // keeps the value it had
            TParam* param = pParams->Items(i);
            if (param->DataType == ftUnknown)
                param->DataType = TypeOfValue(pValores[i]);
            param->SetValue(pValores[i]);
        }
        for (int i = 0; i < count; ++i) {
            const TParam* param = pParams->Items(i);
            if (IsInput(*param) && param->IsNull())
                throw EDatabaseError(QStringLiteral("No se ha asignado el parámetro %1 de la consulta %2")
                                         .arg(i + 1)
                                         .arg(pDataset->Name()));
        }
        pDataset->Open();
    }
    if (pDataset->Active() && !pDataset->IsEmpty())
        pDataset->First();
}

void TGnLibreDatasets::ReConsultar(SClientDataSet* pDataset, const QVariantList& pValores)
{
    Refrescar(pDataset, pDataset->Params, pValores);
}

void TGnLibreDatasets::ReConsultar(SQuery* pQuery, const QVariantList& pValores)
{
    Refrescar(pQuery, pQuery->Params, pValores);
}

void TGnLibreDatasets::ReConsultar(SClientDataSet* pDataset, const QVariant& pValor)
{
    Refrescar(pDataset, pDataset->Params, QVariantList{pValor});
}

void TGnLibreDatasets::ReConsultar(SClientDataSet* pDataset, const QVariant* pValores, int pCantidad)
{
    QVariantList values;
    for (int i = 0; i < pCantidad; ++i)
        values << pValores[i];
    Refrescar(pDataset, pDataset->Params, values);
}

QString TGnLibreDatasets::SentenciaWhere(SClientDataSet* pQry) const
{
    const QString text = pQry->CommandText();
    const QString upper = text.toUpper();
    const qsizetype where = upper.indexOf(QLatin1String("WHERE"));
    if (where < 0)
        return QString();
    qsizetype end = upper.indexOf(QLatin1String("ORDER BY"));
    if (end < 0)
        end = upper.indexOf(QLatin1String("GROUP BY"));
    // Two characters before the clause (the blank that precedes it), or all but the last
    // character of the text.
    const qsizetype length = end >= 0 ? end - where - 1 : text.size() - where - 1;
    return text.mid(where, qMax<qsizetype>(0, length));
}

void TGnLibreDatasets::VerOrden(SQuery* pQuery, const QString& pStFiltro)
{
    // The order is a list of column names, each with an optional direction; anything else
    // would change what the statement does.
    static const QRegularExpression order(QStringLiteral(
        "^\\s*[A-Za-z_][A-Za-z0-9_.]*(\\s+(ASC|DESC))?(\\s*,\\s*[A-Za-z_][A-Za-z0-9_.]*(\\s+(ASC|DESC))?)*\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!pStFiltro.trimmed().isEmpty() && !order.match(pStFiltro).hasMatch())
        throw EDatabaseError(QStringLiteral("El orden «%1» no es una lista de columnas válida.").arg(pStFiltro));
    pQuery->Close();
    QString text = pQuery->Text();
    const qsizetype at = text.toUpper().indexOf(QLatin1String("ORDER BY"));
    if (at >= 0)
        text.truncate(at);
    if (!pStFiltro.trimmed().isEmpty())
        text += QStringLiteral(" ORDER BY ") + pStFiltro;
    pQuery->SQL = text.split(QLatin1Char('\n'));
    pQuery->Open();
}

SDataSet* TGnLibreDatasets::BuscarDataset(SDataSet* pDataset) const
{
    QObject* owner = pDataset ? pDataset->parent() : nullptr;
    if (!owner || !owner->objectName().contains(QLatin1Char('_')))
        return pDataset;
    QObject* copy = Application()->findChild<QObject*>(owner->objectName());
    SDataSet* found = copy ? copy->findChild<SDataSet*>(pDataset->objectName()) : nullptr;
    return found ? found : pDataset; // no live copy: the dataset itself
}

int TGnLibreDatasets::NumeroColumna(const IGridColumns& Grilla, const QString& NomCampo) const
{
    for (int i = 0; i < Grilla.ColumnCount(); ++i)
        if (Grilla.ColumnFieldName(i) == NomCampo)
            return i;
    return -1;
}
