// Providers shared by the whole module: company, country parameters, logs, scratch dataset.
#include "server/providers/ProviderParts.h"

namespace vx::providers {

namespace {

const char* const kDloge =
    "SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO,\n"
    "       ACT_USUA, ACT_HORA, ACT_ESTA, RMT_THRD\n"
    "  FROM GN_DLOGE\n";

} // namespace

QList<ProviderDef> GeneralProviders()
{
    QList<ProviderDef> list;

    // The host window's company record and the country parameters of its country.
    list << Lectura("DtsPGnEmpre",
                    "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR",
                    {Corto("PSM_COD_EMPR")});
    list << Lectura("DtsPGnPapai",
                    "SELECT COD_PAIS, IDE_NDIG, NOM_MONE, SIM_MONE, COD_MONE FROM GN_PAPAI\n"
                    " WHERE COD_PAIS = :PSM_COD_PAIS",
                    {Corto("PSM_COD_PAIS")});

    // Error-log rows of a company and session, for the error reports.
    list << Escritura("DtsPGnDloge",
                      (QByteArray(kDloge) +
                       " WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP\n"
                       " ORDER BY RMT_ERRO").constData(),
                      "GN_DLOGE", "RMT_ERRO", {Corto("PSM_COD_EMPR"), Entero("PIN_RMT_LOGP")});
    list << Escritura("SPrvdrGnDloge",
                      (QByteArray(kDloge) +
                       " WHERE COD_EMPR = :P_COD_EMPR AND RMT_LOGP = :P_RMT_LOGP\n"
                       " ORDER BY RMT_ERRO").constData(),
                      "GN_DLOGE", "RMT_ERRO", {Corto("P_COD_EMPR"), Entero("P_RMT_LOGP")});

    // The host's scratch dataset: lookups with the caller's own statement.
    list << Cliente("DtsPTemporal", "SELECT COD_EMPR FROM GN_EMPRE WHERE 1 = 0");
    return list;
}

} // namespace vx::providers
