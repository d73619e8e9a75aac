// Providers of the SUNAT runs: reference data, worker parameters, PLAME sources, history.
#include "server/providers/ProviderParts.h"

namespace vx::providers {

namespace {

QList<ParamDef> EmpresaPeriodo()
{
    return {Corto("P_COD_EMPR"), FechaHora("P_FEC_INIC"), FechaHora("P_FEC_FINA")};
}

// Amounts per concept of one contract, with the SUNAT code; the run puts its data source
// table in place of NM_ACUMU.
const char* const kMgnEst18 =
    "SELECT C.COD_CONC, B.TIP_DOCU, A.COD_EMPL, D.COD_CHOM, SUM(A.VAL_ACUM) AS VAL_ACUM\n"
    "  FROM NM_ACUMU A, BI_EMPLE B, NM_CONCE C, NM_HCONC D, NM_CONTR E\n"
    " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL\n"
    "   AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC\n"
    "   AND C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND A.COD_EMPR = E.COD_EMPR AND A.COD_EMPL = E.COD_EMPL AND A.NRO_CONT = E.NRO_CONT\n"
    "   AND A.COD_EMPR = :COD_EMPR\n"
    "   AND A.FEC_ACUM BETWEEN :fecinic AND :fecfina\n"
    "   AND E.COD_EMPL = :COD_EMPL\n"
    "   AND E.NRO_CONT = :NRO_CONT\n"
    " GROUP BY C.COD_CONC, B.TIP_DOCU, A.COD_EMPL, D.COD_CHOM\n"
    " ORDER BY D.COD_CHOM, C.COD_CONC";

// Amounts per SUNAT code of an employee over all contracts.
const char* const kSumaHomologados =
    "SELECT B.TIP_DOCU, A.COD_EMPL, D.COD_CHOM, SUM(A.VAL_ACUM) AS VAL_ACUM\n"
    "  FROM NM_ACUMU A, BI_EMPLE B, NM_CONCE C, NM_HCONC D\n"
    " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL\n"
    "   AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC\n"
    "   AND C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND A.COD_EMPR = :COD_EMPR\n"
    "   AND A.FEC_ACUM BETWEEN :fecinic AND :fecfina\n"
    "   AND B.COD_EMPL = :COD_EMPL\n"
    " GROUP BY B.TIP_DOCU, A.COD_EMPL, D.COD_CHOM\n"
    " ORDER BY D.COD_CHOM";

// Obligatory SUNAT codes the employee has no amount for in the period.
const char* const kHomologadosOB =
    "SELECT D.COD_CHOM\n"
    "  FROM NM_CONCE C, NM_HCONC D\n"
    " WHERE C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND D.COD_EMPR = :COD_EMPR AND D.CON_OBLI = 'S'\n"
    "   AND D.COD_CHOM NOT IN (SELECT H.COD_CHOM\n"
    "                            FROM NM_ACUMU X, NM_HCONC H\n"
    "                           WHERE X.COD_EMPR = H.COD_EMPR AND X.COD_CONC = H.COD_CONC\n"
    "                             AND X.COD_EMPR = D.COD_EMPR\n"
    "                             AND X.FEC_ACUM BETWEEN :FEC_INIC AND :FEC_FINA\n"
    "                             AND X.COD_EMPL = :COD_EMPL)\n"
    " GROUP BY D.COD_CHOM\n"
    " ORDER BY D.COD_CHOM";

// Days of each absence that fall inside the period, summed per SUNAT suspension type.
const char* const kDiasSubsidiados =
    "SELECT A.COD_EMPL, A.NRO_CONT, T.HOM_PLAM AS TIP_SURL,\n"
    "{IF SQLITE}"
    "       SUM(CAST(julianday(MIN(COALESCE(A.FEC_HAST, P.FEC_FINA), P.FEC_FINA))\n"
    "              - julianday(MAX(A.FEC_DESD, P.FEC_INIC)) AS INTEGER) + 1) AS DIA_SUBS\n"
    "{FI}{IF PG}"
    "       SUM(LEAST(COALESCE(A.FEC_HAST, P.FEC_FINA), P.FEC_FINA)\n"
    "           - GREATEST(A.FEC_DESD, P.FEC_INIC) + 1) AS DIA_SUBS\n"
    "{FI}"
    "  FROM NM_AUSEN A, NM_MAUSE T,\n"
    "{IF SQLITE}"
    "       (SELECT date(:P_FEC_INIC) AS FEC_INIC, date(:P_FEC_FINA) AS FEC_FINA) P\n"
    "{FI}{IF PG}"
    "       (SELECT CAST(:P_FEC_INIC AS DATE) AS FEC_INIC, CAST(:P_FEC_FINA AS DATE) AS FEC_FINA) P\n"
    "{FI}"
    " WHERE A.COD_EMPR = :P_COD_EMPR\n"
    "   AND T.COD_EMPR = A.COD_EMPR AND T.COD_CONC = A.COD_CONC AND T.COD_MAUS = A.COD_MAUS\n"
    "   AND T.HOM_PLAM IS NOT NULL\n"
    "   AND A.FEC_DESD <= P.FEC_FINA\n"
    "   AND (A.FEC_HAST IS NULL OR A.FEC_HAST >= P.FEC_INIC)\n"
    " GROUP BY A.COD_EMPL, A.NRO_CONT, T.HOM_PLAM\n"
    " ORDER BY A.COD_EMPL, A.NRO_CONT, T.HOM_PLAM";

} // namespace

QList<ProviderDef> SunatProviders()
{
    QList<ProviderDef> list;

    // Reference data opened for the company at the start of every structure.
    list << Lectura("SPrvdrNmMdape",
                    "SELECT COD_EMPR, COD_DAIM, NOM_DAIM, GEN_AIMP, INP_AIMP FROM NM_MDAPE\n"
                    " WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_DAIM",
                    {Corto("P_COD_EMPR")});
    list << Lectura("DtsPNmCentp",
                    "SELECT COD_EMPR, COD_CENP, NOM_CENP, COD_ACTI, ZON_CENP, TAR_ATEP, COD_ESTA,\n"
                    "       IND_RIES\n"
                    "  FROM NM_CENTP WHERE COD_EMPR = :PSM_COD_EMPR ORDER BY COD_CENP",
                    {Corto("PSM_COD_EMPR")});
    list << Lectura("SPrvdrGnDempr",
                    "SELECT TIP_DUCO, NOM_TIDO, HOM_NOEL FROM GN_DEMPR\n"
                    " WHERE COD_EMPR = :P_COD_EMPR ORDER BY TIP_DUCO",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrNmPesun",
                    "SELECT * FROM NM_PESUN WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_EMPL, NRO_CONT",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrNmParam", "SELECT * FROM NM_PARAM WHERE COD_EMPR = :P_COD_EMPR",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrNmMdeja",
                    "Select COD_MDEJ, NOM_MDEJ, TIP_MDEJ, HOM_PLAM from NM_MDEJA where COD_EMPR = :P_COD_EMPR",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrGnPaise",
                    "SELECT COD_PAIS, NOM_PAIS, ABR_PAIS, IND_PAIS, NAC_SUNA FROM GN_PAISE ORDER BY COD_PAIS");
    list << Lectura("SPrvdrGnEmpre",
                    "SELECT COD_EMPR, NOM_EMPR, INI_EMPR, NIT_EMPR, PAI_EMPR, DIR_EMPR, TEL_EMPR\n"
                    "  FROM GN_EMPRE ORDER BY COD_EMPR");

    // Declaration history. The runs only append rows here (deletions go through EjecutarSQL
    // per employee, period and structure), and every structure reopens these datasets, so
    // they bring the columns and no rows: opening them costs the same however long the
    // history grows.
    list << Escritura("SPrvdrNmHiass", "SELECT * FROM NM_HIASS WHERE 1 = 0", "NM_HIASS",
                      "COD_EMPR;COD_EMPL;NRO_CONT;FEC_INIC;FEC_FINA;TIP_REGI;TIP_PLAN");
    list << Escritura("SPrvdrNmDhass", "SELECT * FROM NM_DHASS WHERE 1 = 0", "NM_DHASS",
                      "COD_EMPR;COD_EMPL;NRO_CONT;FEC_INIC;FEC_FINA;TIP_REGI;TIP_PLAN;COD_CONC");
    list << Escritura("SPrvdrNmDhsdn", "SELECT * FROM NM_DHSDN WHERE 1 = 0", "NM_DHSDN",
                      "COD_EMPR;COD_EMPL;NRO_CONT;FEC_INIC;FEC_FINA;TIP_REGI;TIP_PLAN;TIP_SURL;FEC_INIS");

    // Provisions: the holder of the chosen provision and the SCTR bases of one provision.
    list << Escritura("SPrvdrNmPropa", "SELECT * FROM NM_PROPA ORDER BY COD_EMPR, RMT_PROP",
                      "NM_PROPA", "COD_EMPR;RMT_PROP");
    list << Lectura("SPrvdrNmBepro",
                    "SELECT COD_PROV, NOM_PROV FROM NM_BEPRO\n"
                    " WHERE COD_EMPR = :P_COD_EMPR AND TIP_PROV = 'P' ORDER BY COD_PROV",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrMgnEst22",
                    "SELECT COD_EMPL, NRO_CONT, SUM(BAS_LIQU) AS BAS_LIQU\n"
                    "  FROM NM_PROPA\n"
                    " WHERE COD_EMPR = :P_COD_EMPR AND COD_PROV = :P_COD_PROV\n"
                    "   AND FEC_LIQU BETWEEN :P_FEC_INIC AND :P_FEC_FINA\n"
                    " GROUP BY COD_EMPL, NRO_CONT\n"
                    " ORDER BY COD_EMPL, NRO_CONT",
                    {Corto("P_COD_EMPR"), Corto("P_COD_PROV"), FechaHora("P_FEC_INIC"),
                     FechaHora("P_FEC_FINA")});

    // PLAME sources.
    list << Lectura("SPrvdrNmEcsri",
                    "SELECT COD_EMPL, NRO_CONT, FEC_REGI, COD_TERC, IMP_CAUS FROM NM_ECSRI\n"
                    " WHERE COD_EMPR = :P_COD_EMPR AND FEC_REGI BETWEEN :P_FEC_INIC AND :P_FEC_FINA\n"
                    " ORDER BY COD_EMPL, NRO_CONT, FEC_REGI",
                    EmpresaPeriodo());
    list << Lectura("SPrvdrNmMahpe",
                    "SELECT COD_EMPL, NRO_CONT, TIP_HORA, SUM(NUM_HORA) AS NUM_HORA,\n"
                    "       SUM(NUM_MINU) AS NUM_MINU\n"
                    "  FROM NM_MAHPE\n"
                    " WHERE COD_EMPR = :P_COD_EMPR AND FEC_HORA BETWEEN :P_FEC_INIC AND :P_FEC_FINA\n"
                    " GROUP BY COD_EMPL, NRO_CONT, TIP_HORA\n"
                    " ORDER BY COD_EMPL, NRO_CONT, TIP_HORA",
                    EmpresaPeriodo());
    list << Lectura("SPrvdrDiasSubsidiados", kDiasSubsidiados, EmpresaPeriodo());
    list << Lectura("SPrvdrNmAusen",
                    "SELECT A.COD_EMPL, A.NRO_CONT, A.COD_CONC, A.COD_MAUS, A.FEC_DESD, A.FEC_HAST\n"
                    "  FROM NM_AUSEN A, NM_MAUSE T\n"
                    " WHERE A.COD_EMPR = :P_COD_EMPR\n"
                    "   AND T.COD_EMPR = A.COD_EMPR AND T.COD_CONC = A.COD_CONC AND T.COD_MAUS = A.COD_MAUS\n"
                    "   AND T.HOM_PLAM IS NOT NULL\n"
                    "   AND (A.FEC_HAST IS NULL OR A.FEC_HAST >= :P_FEC_INIC)\n"
                    "   AND A.FEC_DESD <= :P_FEC_FINA\n"
                    " ORDER BY A.COD_EMPL, A.NRO_CONT, A.FEC_DESD",
                    EmpresaPeriodo());
    list << Lectura("SPrvdrNmMause",
                    "SELECT COD_EMPR, COD_CONC, COD_MAUS, NOM_MAUS, HOM_PLAM FROM NM_MAUSE\n"
                    " WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_CONC, COD_MAUS",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrNmMappe",
                    "SELECT COD_EMPL, NRO_CONT, TIP_COMP, SER_COMP, NUM_COMP, MON_TOTA, FEC_EMIS,\n"
                    "       FEC_PAGO, RET_CCAT, IND_RRPE, IMP_ARPE\n"
                    "  FROM NM_MAPPE WHERE COD_EMPR = :P_COD_EMPR\n"
                    " ORDER BY COD_EMPL, NRO_CONT, FEC_EMIS, SER_COMP, NUM_COMP",
                    {Corto("P_COD_EMPR")});
    list << Cliente("SPrvdrMgnEst18", kMgnEst18,
                    {Corto("COD_EMPR"), FechaHora("fecinic"), FechaHora("fecfina"),
                     Flotante("COD_EMPL"), Texto("NRO_CONT")});
    list << Cliente("SPrvdrSumaHomologados", kSumaHomologados,
                    {Corto("COD_EMPR"), FechaHora("fecinic"), FechaHora("fecfina"),
                     Flotante("COD_EMPL")});
    list << Cliente("SPrvdrHomologadosOB", kHomologadosOB,
                    {Corto("COD_EMPR"), FechaHora("FEC_INIC"), FechaHora("FEC_FINA"),
                     Flotante("COD_EMPL")});

    // T-REGISTRO sources: accounts, banks, dependants and their SUNAT parameters.
    list << Lectura("SPrvdrNmCuent",
                    "SELECT COD_EMPL, NRO_CONT, TIP_ENTI, COD_ENTI, NRO_CUEN, COD_SUCU FROM NM_CUENT\n"
                    " WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_EMPL, NRO_CONT, TIP_ENTI, COD_ENTI",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrBancos",
                    "SELECT COD_ENTI, COD_SUCU, NOM_ENTI, COD_SUC1 FROM NM_ENTID\n"
                    " WHERE COD_EMPR = :P_COD_EMPR AND TIP_ENTI = 'BAN' ORDER BY COD_ENTI, COD_SUCU",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrBiFamil",
                    "SELECT COD_EMPL, COD_FAMI, TIP_IDEN, PAI_EXPE, FEC_NACI, APE_FAMI, NOM_FAMI,\n"
                    "       SEX_FAMI, TIP_RELA, DOC_ACRE, NRO_DOVI, FEC_INDR, COD_LADI, FEC_BAJA, MOT_BAJA\n"
                    "  FROM BI_FAMIL WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_EMPL, COD_FAMI",
                    {Corto("P_COD_EMPR")});
    list << Lectura("SPrvdrNmDdsuf",
                    "SELECT * FROM NM_DDSUF WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_EMPL, COD_FAMI",
                    {Corto("P_COD_EMPR")});
    return list;
}

} // namespace vx::providers
