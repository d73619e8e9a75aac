#pragma once
// The general library data module, TDtmGnLibre, shared by the whole module.
// Its operations are grouped by concern, one base class each, so that each concern keeps
// its own header and units:
//   TGnLibreUtilidades  text, number and date utilities, the stopwatch (UGnLibre_Utilidades.h)
//   TGnLibreDatasets    ReConsultar and the other dataset helpers      (UGnLibre_Datasets.h)
//   TGnLibreLog         the local error list and the database log      (UGnLibre_Log.h)
//   TGnLibreSecuencias  row counters, file sequences, process flags    (UGnLibre_Secuencias.h)

#include "library/UGnLibre_Datasets.h"
#include "library/UGnLibre_Log.h"
#include "library/UGnLibre_Secuencias.h"
#include "library/UGnLibre_Utilidades.h"

#include <QObject>

class TDtmGnLibre : public QObject,
                    public TGnLibreUtilidades,
                    public TGnLibreDatasets,
                    public TGnLibreLog,
                    public TGnLibreSecuencias
{
    Q_OBJECT
public:
    explicit TDtmGnLibre(QObject* owner = nullptr);
    ~TDtmGnLibre() override;
};

// The module's one instance, created first at load and freed last at unload.
extern TDtmGnLibre* DtmGnLibre;
