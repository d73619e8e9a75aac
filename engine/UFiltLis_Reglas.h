#pragma once
// The rules of the listing options ("Propiedades de Listado"): what can be chosen for a
// run's kind, kept as a value so the window, the batch runner and the tests share them.

#include <QString>

enum class TFiltroListado { CuentaCorriente, CuentaAhorros, Ambas };
enum class TClaseListado { Detallado, General };

struct TOpcionesListado
{
    QString Mensaje;
    TFiltroListado Filtrar = TFiltroListado::Ambas;
    TClaseListado Listado = TClaseListado::Detallado;
    bool IncluirCheques = false;
    bool ExportarExcel = false;

    bool ListadoHabilitado = true;   // the "Listado" choice
    bool ExcelHabilitado = true;     // "Exportar Excel"
    bool ChequesHabilitado = true;   // "Incluir Cheques"
};

// The options as the dialog shows them for the run's kind code ("BAN", "AFC", "AFP"): an
// AFP.Net run has only the detailed listing.
TOpcionesListado OpcionesInicialesListado(const QString& pStTipoMagnetico);
// Choosing a listing enables "Exportar Excel" only for the detailed one, and unticks it.
void ElegirClaseListado(TOpcionesListado& pOpciones, TClaseListado pClase);
// Ticking "Exportar Excel" unticks and disables "Incluir Cheques"; unticking enables it again.
void MarcarExportarExcel(TOpcionesListado& pOpciones, bool pMarcado);
// The options a user (or a script) asked for, passed through the rules above for the kind:
// what cannot be chosen falls back to what the dialog would show.
TOpcionesListado OpcionesElegidasListado(const QString& pStTipoMagnetico,
                                         const TOpcionesListado& pPedidas);
