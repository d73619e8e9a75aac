#pragma once
// TDtmNmRpema: the listing reports of a run — the detailed listing (frxRptListado), the
// summary by entity branch (frxRptGeneral) and the employees left out (frxRptNoInclud) —
// built over the report engine of report/. Each report is prepared as pages of data (what
// the tests read) and then shown in the preview or written as a PDF.

#include "engine/DMgEngin_Listado.h"
#include "engine/UFiltLis_Reglas.h"
#include "library/UGnLibre_Reportes.h"
#include "report/VxLibroExcel.h"
#include "report/VxReporte.h"

#include <QObject>
#include <QString>

#include <memory>

class SClientDataSet;

// The currency word of a listing line: "PEN", "SOLES" or empty → "SOLES"; "USD", "DOLAR" or
// "DOLARES" → "DOLAR"; any other code is its own word (trimmed, upper-cased), never the word
// of another line, so no total takes amounts of two currencies.
QString PalabraMoneda(const QString& pStMoneda);

// A group of listing rows: one entity branch (type, code, branch) in one currency word, or,
// for the totals, one currency word.
struct TGrupoListado
{
    QString TipEnti;
    int CodEnti = 0;
    int CodSucu = 0;
    QString Sucursal;   // the branch's name as the listing has it
    QString Moneda;     // the currency word
    int Cantidad = 0;
    double Neto = 0;
};
// The summary's groups, each the first time its branch and currency appear in the listing
// (rows of one group need not be next to each other). The table keeps its current row.
QList<TGrupoListado> GruposDelListado(SClientDataSet& pCdsListado);
QList<TGrupoListado> GruposDelListado(const vx::rpt::TFilasReporte& pFilas);
// One total per currency word, in the order the words first appear.
QList<TGrupoListado> TotalesPorMoneda(SClientDataSet& pCdsListado);
QList<TGrupoListado> TotalesPorMoneda(const vx::rpt::TFilasReporte& pFilas);

// The detailed listing table (CdsListado) as a workbook: "# Reg." (running number),
// "Tipo Cta.", "Identificación", "Nombres y Apellidos", "Entidad", "Nro. Cuenta", "Valor Neto",
// "Moneda" with the currency word of the printed report. The table keeps its current row.
vx::rpt::TLibroListado LibroDelListado(SClientDataSet& pCdsListado, const QStringList& pSlTitulos);
// The same workbook with its rows read from the table as it is written (SiguienteFila), none
// kept; the table must stay as it is until then (its current row does not move).
vx::rpt::TLibroListado LibroDelListadoDiferido(SClientDataSet& pCdsListado, const QStringList& pSlTitulos);
// The same over the listing's rows (TMgListado::FilasListado).
vx::rpt::TLibroListado LibroDelListadoDiferido(std::shared_ptr<const vx::rpt::TFilasReporte> pFilas,
                                               const QStringList& pSlTitulos);

// Where "Exportar Excel" writes the detailed listing: beside the listing file.
QString RutaLibroListado();

class TDtmNmRpema : public QObject
{
    Q_OBJECT
public:
    explicit TDtmNmRpema(QObject* owner = nullptr);
    ~TDtmNmRpema() override;

    // Store the trimmed text when it differs from the stored one (compared trimmed and
    // upper-cased). The message prints under the titles of the listing's first page.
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
    // The rows of a not-included table (CrearTablaNoIncluidos, engine/UNoInclud_Reglas.h), one
    // group per definition under its heading; the employees numbered and every second one
    // shaded within their group.
    vx::rpt::TReportePreparado PrepararNoIncluidos(SClientDataSet& pNoIncluidos, const TEmpresaReporte& pEmpresa) const;
    QDateTime MomentoFijo;
    // The listing report, not yet laid out (it reads pCdsListado when it is).
    std::shared_ptr<vx::rpt::TReporte> ArmarListado(TClaseListado pClase, SClientDataSet& pCdsListado,
                                                    const TEmpresaReporte& pEmpresa) const;
    // The same over the listing's rows (TMgListado::FilasListado), which the report keeps.
    std::shared_ptr<vx::rpt::TReporte> ArmarListado(TClaseListado pClase,
                                                    std::shared_ptr<const vx::rpt::TFilasReporte> pFilas,
                                                    const TEmpresaReporte& pEmpresa) const;

    // The two title lines of the listing reports, resolved: gStTitRepo and gStDesRepo.
    QStringList TitulosListado() const;

    // Prepare and show in the preview (through the UI seam).
    void MostrarListado(TClaseListado pClase, SClientDataSet& pCdsListado, const TEmpresaReporte& pEmpresa);
    void MostrarListado(TClaseListado pClase, std::shared_ptr<const vx::rpt::TFilasReporte> pFilas,
                        const TEmpresaReporte& pEmpresa);
    void MostrarNoIncluidos(SClientDataSet& pNoIncluidos, const TEmpresaReporte& pEmpresa);
};

// The module's report module while the module is loaded.
extern TDtmNmRpema* DtmNmRpema;
