#pragma once
// A field asked for by name for every employee, found once and kept while its dataset keeps
// it: a reopened dataset gives its fields new places and retires the old ones (index -1).

#include "data/SDataSet.h"

#include <QPointer>
#include <QString>

struct TCampoPorNombre
{
    explicit TCampoPorNombre(const char* pNombre) : Nombre(QString::fromLatin1(pNombre)) {}

    TField* De(const SDataSet& pDataset)
    {
        if (Dataset != &pDataset || !Campo || Campo->Index() < 0) {
            Campo = pDataset.FieldByName(Nombre);
            Dataset = &pDataset;
        }
        return Campo;
    }

    QString Nombre;
    QPointer<const SDataSet> Dataset;
    TField* Campo = nullptr;
};
