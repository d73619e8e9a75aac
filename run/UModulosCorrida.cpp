/*
 * Builds, wires, points at a company and tears down the global data modules that the rest of the
 * program reaches by pointer. The order is CrearModulosDatos, ConectarModulosDatos, then
 * ElegirEmpresaDatos, whose lookups go through the scratch dataset and connection assigned by the
 * second. LiberarModulosDatos undoes the first and leaves the globals null, which is what
 * HayModulosDatos tests.
 */
#include "run/UModulosCorrida.h"

#include "engine/DMgEngin.h"
#include "engine/DNmRpema.h"
#include "frontend/genmg/DNmGenmg.h"
#include "host/Ugnproce.h"
#include "host/VxUi.h"
#include "host/data/SClientDataSet.h"
#include "host/runtime/VxFormat.h"
#include "library/UGnLibre.h"
#include "run/USesionCorrida.h"
#include "sunat/DMgSunat.h"

namespace {

// Clears the global before deleting, so code that runs during the destructor finds null and not a
// half-destroyed object. Deleting null does nothing, which lets a module that was never created
// pass through.
template <typename T>
void Liberar(T*& objeto)
{
    T* liberado = objeto;
    objeto = nullptr;
    delete liberado;
}

} // namespace

void CrearModulosDatos()
{
    // The desk's separators and formats, before any data module writes a value.
    if (const QString aviso = vx::LoadRegionalSettings().Error; !aviso.isEmpty())
        vx::MessageDlg(aviso, vx::MsgKind::Warning, vx::mbOK);
    TVxApplication* aplicacion = Application();
    // Order matters: the engine receives DtmNmGenmg, and DtmMgSunat dereferences DtmMgEngine in
    // its constructor call.
    DtmGnLibre = new TDtmGnLibre(aplicacion);
    DtmNmGenmg = new TDtmNmGenmg(aplicacion);
    DtmMgEngine = new TDtmMgEngine(aplicacion, DtmNmGenmg);
    DtmMgSunat = new TDtmMgSunat(aplicacion, *DtmMgEngine);
    DtmNmRpema = new TDtmNmRpema(aplicacion);
}

void LiberarModulosDatos()
{
    // Users go before what they use: DtmMgSunat before the engine it refers to, and the engine
    // before DtmNmGenmg.
    Liberar(DtmGnLibre);
    Liberar(DtmNmRpema);
    Liberar(DtmMgSunat);
    Liberar(DtmMgEngine);
    Liberar(DtmNmGenmg);
}

bool HayModulosDatos()
{
    return DtmGnLibre || DtmNmGenmg || DtmMgEngine || DtmMgSunat || DtmNmRpema;
}

void ConectarModulosDatos(SDCOMConnection* pConexion, SClientDataSet* pTemporal)
{
    // The scratch dataset runs the statements of the lookups (Buscar, BuscarDato).
    if (pTemporal && pTemporal->ProviderName.isEmpty())
        pTemporal->ProviderName = QStringLiteral("DtsPTemporal");
    DtmNmGenmg->AsignarTemporal(pTemporal);
    DtmNmGenmg->AsignarConexion(pConexion);
    DtmMgEngine->Conectar(pConexion);
    if (DtmMgSunat)
        DtmMgSunat->Conectar(pConexion);
}

TEmpresaCorrida ElegirEmpresaDatos()
{
    DtmNmGenmg->CambioEmpresaArchivoIni();
    // Read after CambioEmpresaArchivoIni; the three lists below are queried again with this
    // number.
    const int empresa = Application()->Tag;
    for (SClientDataSet* ds : {DtmNmGenmg->QryNmGprot.get(), DtmNmGenmg->QryNmPainc.get(), DtmNmGenmg->QryNmParco.get()})
        DtmGnLibre->ReConsultar(ds, QVariant(empresa));
    TEmpresaCorrida datos;
    QVariant nit;
    DtmNmGenmg->BuscarDato(QStringLiteral("nit_empr,pai_empr"), QStringLiteral("gn_empre"), nit, {}, {});
    datos.Nit = nit.isNull() ? QString() : QString::number(nit.toLongLong());
    // Only nit_empr comes back through the argument; pai_empr is read from the row the lookup left
    // in the scratch dataset. This must happen before Buscar below, which runs its own statement
    // there. No row gives a null country.
    const QVariant pais = DtmNmGenmg->CdsTemporal()->Active() && !DtmNmGenmg->CdsTemporal()->IsEmpty()
                              ? DtmNmGenmg->CdsTemporal()->FieldByName(QStringLiteral("pai_empr"))->Value()
                              : QVariant();
    QVariant digitos;
    DtmNmGenmg->Buscar(QStringLiteral("SELECT IDE_NDIG FROM GN_PAPAI WHERE COD_PAIS = :PSM_COD_PAIS"), {pais}, digitos);
    // A country without IDE_NDIG counts as 0 digits, which gives an empty mask; 8 digits give
    // "00000000".
    datos.DigitosIdentificacion = digitos.isNull() ? 0 : digitos.toInt();
    datos.MascaraIdentificacion = TSesionCorrida::MascaraDeDigitos(datos.DigitosIdentificacion);
    return datos;
}
