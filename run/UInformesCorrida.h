#pragma once
// The reports and the payment register of a finished run, built from its result: the main
// window's result buttons call these after their dialogs, the runner after its options.

#include "engine/DMgEngin_Corrida.h"
#include "engine/DMgEngin_Listado.h"
#include "engine/UFiltLis.h"
#include "engine/UNoInclud.h"

#include <QString>

class SClientDataSet;

// The error report: a layout run's covers each of its definitions, a SUNAT run's is the
// general library's list.
void InformeErrores(const TResultadoCorrida& pResultado, int pInEmpresa, const QString& pStUsuario,
                    const QString& pStPrograma);
// The run's listing loaded for the reports, with the options' message and the values the
// reports print (pOpciones passed through OpcionesElegidasListado already).
void PrepararInformeListado(const TResultadoCorrida& pResultado, const TOpcionesListado& pOpciones, int pInEmpresa,
                            vx::TDateTime pDtFecInic, vx::TDateTime pDtFecFina, const TDatosReporteListado& pDatos);
// The loaded listing as a workbook at pStRuta (empty: beside the listing file); the path written.
QString EscribirLibroListado(const QString& pStRuta);
// The loaded listing shown (the preview of the UI seam).
void MostrarInformeListado(TClaseListado pClase, int pInEmpresa);
// The employees each definition of the run left out, compared with what the criteria expect
// of the company; pFilas: the run's generation rows (cod_magn, tip_enti, cod_enti, fec_apli).
// False when there is nothing to report (nothing is shown then).
bool InformeNoIncluidos(const TResultadoCorrida& pResultado, const TCriteriosNoIncluidos& pCriterios,
                        SClientDataSet& pFilas, int pInEmpresa, const TDatosReporteListado& pDatos);
// The parameters module's generation rows (QryNmPemag) for a layout request, as "Ver
// Selección" writes them: the register and the not-included comparison read them.
void AnotarFilasGeneracion(const TPedidoCorrida& pPedido);
// What a payment register says it wrote.
QString TextoRegistroGenerado(int pInGrabadas, int pInYaRegistradas);
