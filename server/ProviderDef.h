#pragma once
// A provider of the application server, as data: its name, its statement, the table and
// key that posted changes go to, and its parameters in declared order.

#include <QList>
#include <QMetaType>
#include <QString>

namespace vx {

struct ParamDef
{
    QString name;                          // "PSM_COD_EMPR"
    QMetaType::Type type = QMetaType::UnknownType; // QString, Short, Int, LongLong, Double, QDate, QDateTime
};

struct ProviderDef
{
    QString name;            // "DtsPNmCaban"
    QString sql;             // named parameters (:PSM_COD_EMPR); may hold {IF SQLITE}..{FI} sections
    QList<ParamDef> params;  // declared order; ReConsultar assigns by position
    QString table;           // table that posted changes reach; empty: read-only
    QString keyFields;       // "COD_EMPR;COD_CABA": identifies the posted row
    bool acceptsClientSql = false; // the dataset may send its own statement text
};

// Every provider of the module, in one catalogue (server/providers/).
const QList<ProviderDef>& ProviderCatalog();

} // namespace vx
