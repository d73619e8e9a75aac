#pragma once
// Part of TDtmGnLibre (see UGnLibre.h): refreshing parameterised datasets and small helpers
// on statements and grids.

#include <QString>
#include <QVariant>
#include <QVariantList>

class SDataSet;
class SClientDataSet;
class SQuery;
class IGridColumns;
class TParams;

class TGnLibreDatasets
{
public:
    // Refreshes a dataset with parameter values given in parameter order:
    // - when it is open and every value is neither empty nor null and equals the current
    //   value of the parameter at its position, it is not reopened;
    // - otherwise it is closed, the values assigned by position (an empty or null value,
    //   i.e. an invalid or null QVariant, leaves that parameter as it was) converted to each parameter's type, and reopened;
    //   a parameter still null fails with "No se ha asignado el parámetro %d de la consulta
    //   %s" (1-based number, dataset name) and the dataset stays closed;
    // - when open and not empty it ends on its first row.
    void ReConsultar(SClientDataSet* pDataset, const QVariantList& pValores);
    void ReConsultar(SQuery* pQuery, const QVariantList& pValores);
    // One parameter.
    void ReConsultar(SClientDataSet* pDataset, const QVariant& pValor);
    // Values as an open array (pCantidad items).
    void ReConsultar(SClientDataSet* pDataset, const QVariant* pValores, int pCantidad);

    // The condition part of the dataset's statement: from "WHERE" to two characters before
    // "ORDER BY" (else "GROUP BY"), or to the last character but one; empty without "WHERE".
    QString SentenciaWhere(SClientDataSet* pQry) const;
    // Reopens the query ordered by pStFiltro (blank: without order). pStFiltro must be a
    // list of column names with optional ASC/DESC, else EDatabaseError.
    void VerOrden(SQuery* pQuery, const QString& pStFiltro);
    // The dataset of the same name in the live copy of its owner when the owner's name holds
    // "_" (looked up among the application object's children); otherwise, or when there is
    // no such copy, pDataset itself.
    SDataSet* BuscarDataset(SDataSet* pDataset) const;
    // Index of the first column that shows NomCampo (exact name); -1 when no column does.
    int NumeroColumna(const IGridColumns& Grilla, const QString& NomCampo) const;

private:
    void Refrescar(SDataSet* pDataset, TParams* pParams, const QVariantList& pValores);
};
