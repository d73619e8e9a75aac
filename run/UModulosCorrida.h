#pragma once
// The module's data modules (general library, run parameters, engine, SUNAT run, reports):
// created by the module load before its window and by the runner without any window, wired
// to a connection, and told the company chosen.

#include <QString>

class SClientDataSet;
class SDCOMConnection;

// Reads the desk's regional settings (a refused file is a warning through the UI seam), then
// creates DtmGnLibre, DtmNmGenmg, DtmMgEngine, DtmMgSunat and DtmNmRpema, owned by the
// application object.
void CrearModulosDatos();
// Frees them, in order; safe when none exists.
void LiberarModulosDatos();
bool HayModulosDatos();
// Every data module reads through pConexion; pTemporal is the scratch dataset of the
// parameters module's lookups.
void ConectarModulosDatos(SDCOMConnection* pConexion, SClientDataSet* pTemporal);

struct TEmpresaCorrida
{
    QString Nit;                    // the company's tax identifier ("" when none)
    int DigitosIdentificacion = 0;  // IDE_NDIG of its country
    QString MascaraIdentificacion;  // that many zeros
};
// The company of the session (Application()->Tag) chosen: the parameters module's rows and
// lists follow it; its tax identifier and identification mask.
TEmpresaCorrida ElegirEmpresaDatos();
