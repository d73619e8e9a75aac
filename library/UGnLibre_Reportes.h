#pragma once
// What every report of the module shares: the company of the page header, the page header
// and footer, and the error report (the library's own and the engine's use one template).

#include "report/VxReporte.h"

#include <QByteArray>
#include <QString>
#include <functional>

class SClientDataSet;

// NOM_EMPR, NIT_EMPR and the logo BMP_REPO of a company row.
struct TEmpresaReporte
{
    QString Nombre;
    QString Nit;
    QByteArray Logo;
};
// The current row of a dataset over GN_EMPRE (empty values when it has none).
TEmpresaReporte EmpresaDeDataset(SClientDataSet& pQryGnEmpre);

// The two branding lines of every page footer.
QString LineaProductoReporte();
QString LineaAutorReporte();

// Adds the page header (logo, company, "NIT: ", the two title lines, "Página: [PAGE#]",
// "Fecha: [DATE]", "Hora: [TIME]") and the page footer ("Vexora: [gStNomProg]",
// "Usuario: [gStCodUsua]", the branding lines) for the report's sheet. Titles are texts with
// [variables]. The company's values go in the report's variables.
void EncabezadoYPieReporte(vx::rpt::TReporte& pReporte, const TEmpresaReporte& pEmpresa,
                           const QString& pStTitulo1, const QString& pStTitulo2);

// An error text as the report's HTML: the marks the logs write (<b>, <i>, <u>, their ends,
// <br>) keep their meaning; any other "<", ">" or "&" (a name, a server message) is shown as
// written instead of being taken for markup and lost.
QString HtmlDeTextoError(const QString& pStTexto);

// The error report: portrait; titles [gStRptDefinicion] and [gStTituloReporte]; a first band
// over the local error list (alias "CdsRptErrores", column TXT_ERRO) and a second over the
// error-log rows (alias "QryGnDloge", column TXT_ERRO), each text stretching, splitting
// across pages and showing its HTML. Either dataset may be null (its band is left out). With
// pStCampoGrupo, the first band's rows are grouped by that field of the local list, its text
// heading each group (memo "Grupo").
void DefinirReporteErrores(vx::rpt::TReporte& pReporte, const TEmpresaReporte& pEmpresa,
                           SClientDataSet* pCdsRptErrores, SClientDataSet* pQryGnDloge,
                           std::function<QVariant(const QString&)> pValores,
                           const QString& pStCampoGrupo = QString());
