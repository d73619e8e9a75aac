/*
 * Applies the rules that tie the listing options together. Each change goes through
 * ElegirClaseListado or MarcarExportarExcel, which also set the enabled flags the next choice
 * depends on.
 */
#include "engine/UFiltLis_Reglas.h"

TOpcionesListado OpcionesInicialesListado(const QString& pStTipoMagnetico)
{
    TOpcionesListado opciones;
    opciones.ListadoHabilitado = pStTipoMagnetico != QLatin1String("AFP");
    ElegirClaseListado(opciones, TClaseListado::Detallado);
    return opciones;
}

void ElegirClaseListado(TOpcionesListado& pOpciones, TClaseListado pClase)
{
    pOpciones.Listado = pClase;
    pOpciones.ExcelHabilitado = pClase == TClaseListado::Detallado;
    MarcarExportarExcel(pOpciones, false);
}

void MarcarExportarExcel(TOpcionesListado& pOpciones, bool pMarcado)
{
    pOpciones.ExportarExcel = pMarcado && pOpciones.ExcelHabilitado;
    pOpciones.ChequesHabilitado = !pOpciones.ExportarExcel;
    if (pOpciones.ExportarExcel)
        pOpciones.IncluirCheques = false;
}

TOpcionesListado OpcionesElegidasListado(const QString& pStTipoMagnetico,
                                         const TOpcionesListado& pPedidas)
{
    // The order matters: choosing the class unticks the export, and the export decides whether
    // cheques can be included. An "AFP" run asked for General stays on Detallado, so its export
    // request still holds.
    TOpcionesListado o = OpcionesInicialesListado(pStTipoMagnetico);
    o.Mensaje = pPedidas.Mensaje;
    o.Filtrar = pPedidas.Filtrar;
    if (o.ListadoHabilitado)
        ElegirClaseListado(o, pPedidas.Listado);
    MarcarExportarExcel(o, pPedidas.ExportarExcel);
    o.IncluirCheques = pPedidas.IncluirCheques && o.ChequesHabilitado;
    return o;
}
