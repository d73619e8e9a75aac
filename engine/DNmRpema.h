#pragma once
// TDtmNmRpema: the listing reports of a run — the detailed listing (frxRptListado), the
// summary by entity branch (frxRptGeneral) and the employees left out (frxRptNoInclud) —
// built over the report engine of report/. Each report is prepared as pages of data (what
// the tests read) and then shown in the preview or written as a PDF.

#include "engine/DMgEngin_Listado.h"
#include "engine/UFiltLis.h"
#include "library/UGnLibre_Reportes.h"
#include "report/VxLibroExcel.h"
#include "report/VxReporte.h"

#include <QObject>
#include <QString>

#include <memory>

class SClientDataSet;
class TMgControl;

// The currency word of a listing line: "PEN" or empty → "SOLES", "USD" → "DOLAR"; any other
// value keeps the word before it (pAnterior).
QString PalabraMoneda(const QString& pStMoneda, const QString& pAnterior);

// The detailed listing table (CdsListado) as a workbook: "# Reg." (running number),
// "Tipo Cta.", "Identificación", "Nombres y Apellidos", "Entidad", "Nro. Cuenta", "Valor Neto",
// "Moneda" with the currency word of the printed report. The table keeps its current row.
vx::rpt::TLibroListado LibroDelListado(SClientDataSet& pCdsListado, const QStringList& pSlTitulos);

// Where "Exportar Excel" writes the detailed listing: beside the listing file.
QString RutaLibroListado();

class TDtmNmRpema : public QObject
{
    Q_OBJECT
public:
    explicit TDtmNmRpema(QObject* owner = nullptr);
    ~TDtmNmRpema() override;

    // Store the trimmed text when it differs from the stored one (compared trimmed and
    // upper-cased).
    void SetMensaje(const QString& pStTexto);
    void SetObservaNoIncl(const QString& pStTexto);
    QString gStMensaje;
    QString gStObservaNoIncl;

    // What the value handler answers: the caller fills it before a report is prepared.
    TDatosReporteListado Datos;
    // The value handler of the three reports (frxRptListadoGetValue).
    QVariant frxRptListadoGetValue(const QString& pStVariable) const;

    // The reports, prepared over the given data. A fixed moment (for tests) replaces the
    // clock of [DATE] and [TIME] when set.
    vx::rpt::TReportePreparado PrepararListado(TClaseListado pClase, SClientDataSet& pCdsListado,
                                               const TEmpresaReporte& pEmpresa) const;
    // Rows of QryNoInclud; the observation of each comes from the control table (a row the
    // run wrote is "NI" and hidden), else gStObservaNoIncl.
    vx::rpt::TReportePreparado PrepararNoIncluidos(SClientDataSet& pQryNoInclud, TMgControl& pControl,
                                                   const TEmpresaReporte& pEmpresa) const;
    QDateTime MomentoFijo;

    // The two title lines of the listing reports, resolved: gStTitRepo and gStDesRepo.
    QStringList TitulosListado() const;

    // Prepare and show in the preview (through the UI seam).
    void MostrarListado(TClaseListado pClase, SClientDataSet& pCdsListado, const TEmpresaReporte& pEmpresa);
    void MostrarNoIncluidos(SClientDataSet& pQryNoInclud, TMgControl& pControl,
                            const TEmpresaReporte& pEmpresa);
};

// The module's report module while the module is loaded.
extern TDtmNmRpema* DtmNmRpema;
