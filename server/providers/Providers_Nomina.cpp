// Providers of the layout runs (bank, CTS and pension files) and of the payment register.
#include "server/providers/ProviderParts.h"

namespace vx::providers {

namespace {

// Columns of the employee selection: contract c, account t, person e, payroll type n.
const char* const kEmpleados =
    "SELECT c.COD_EMPR, c.COD_EMPL, e.NOM_EMPL, e.APE_EMPL, e.TIP_DOCU, c.NRO_CONT,\n"
    "       c.COD_TNOM, n.NOM_TNOM, c.COD_CENP, c.COD_CCOS, c.COD_ARBO, c.IDE_ARBO,\n"
    "       c.COD_NIV1, c.COD_NIV2, c.COD_NIV3, c.COD_NIV4, c.COD_NIV5, c.COD_NIV6, c.COD_NIV7,\n"
    "       c.RMT_NIVE, c.IND_ACTI, t.TIP_ENTI, t.COD_ENTI, t.CLA_CUEN, t.NRO_CUEN, t.COD_SUCU,\n"
    "       c.COD_GPRO, e.DTO_RESI, e.MPI_RESI, e.LOC_RESI, e.PAI_RESI, e.DIR_RESI,\n"
    "       c.FEC_DEJA, c.FEC_INGR, c.TIP_RETE, c.TIP_CONT, t.TIP_MONE, c.COD_MDEJ,\n"
    "       e.REL_EMPL, c.SUE_BASI, e.FEC_NACI, e.PAI_NACI, e.SEX_EMPL, e.PRI_APEE, e.SDO_APEE,\n"
    "       e.PAI_EXTR, e.TEL_RESI, e.BOX_MAIL, e.PAI_EXPE, e.IND_DISC, c.COD_ESCA, c.TIP_CNFJ\n"
    "  FROM NM_CONTR c, NM_CUENT t, BI_EMPLE e, NM_TNOMI n\n"
    " WHERE c.COD_EMPR = t.COD_EMPR AND c.COD_EMPL = t.COD_EMPL AND c.NRO_CONT = t.NRO_CONT\n"
    "   AND c.COD_EMPR = e.COD_EMPR AND c.COD_EMPL = e.COD_EMPL\n"
    "   AND c.COD_EMPR = n.COD_EMPR AND c.COD_TNOM = n.COD_TNOM\n"
    "   AND (c.IND_ACTI <> 'I' OR c.FEC_DEJA >= :FECINIC)\n"
    "   AND c.FEC_INGR <= :FECFINA\n"
    " ORDER BY c.COD_EMPR, c.COD_EMPL, c.NRO_CONT, t.TIP_ENTI, t.COD_ENTI";

const char* const kCabecera =
    "SELECT COD_EMPR, COD_MAGN, NOM_MAGN, TIP_ENTI, COD_ENTI, NOM_FISI, FMT_FECH,\n"
    "       STR_CTAA, STR_CTAC, STR_DESP, STR_EFEC, STR_CHEQ, STR_CEDU, STR_TARJ, STR_CEEX,\n"
    "       REG_LINE, REG_REPI, SEP_DECI, CAN_DECI, TIP_FILE, SEP_FILE, CAR_SEPA, MAG_RUTA,\n"
    "       FUE_DATO, MOS_FUDA, TIP_MONE, HOM_DESP, HOM_EFEC, HOM_CHEQ, HOM_CONS,\n"
    "       MOD_ARCH, GEN_ATXT, USU_WIND, CAS_CONT,\n"
    "       STR_CTAM, STR_CTAI, STR_PASA, STR_RUCE, STR_MOSO, STR_MODO,\n"
    "       CTA_CARG, CLA_CARG, MON_CARG, FIN_LINE, FIN_ULTI, RED_IMPO\n"
    "  FROM NM_CABAN\n"
    " WHERE COD_EMPR = :PSM_COD_EMPR\n"
    " ORDER BY COD_MAGN";

// Net pay of one contract by concept type; the engine sets the table and payroll types.
const char* const kFuenteDatos =
    "SELECT SUM(a.VAL_ACUM) AS SUM_ACUM, a.COD_EMPL, a.NRO_CONT, c.TIP_CONC\n"
    "  FROM NM_ACUMU a, NM_CONCE c\n"
    " WHERE a.COD_EMPR = c.COD_EMPR AND a.COD_CONC = c.COD_CONC\n"
    "   AND a.COD_EMPR = :PSM_COD_EMPR AND a.COD_EMPL = :PFL_COD_EMPL\n"
    "   AND a.NRO_CONT = :PST_NRO_CONT\n"
    "   AND a.FEC_ACUM BETWEEN :FECINIC AND :FECFINA\n"
    " GROUP BY a.COD_EMPL, a.NRO_CONT, c.TIP_CONC";

// Sum of one concept of a contract in a period (pension base of the pension files).
QByteArray ValorConcepto(const char* table)
{
    return QByteArray("SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, SUM(VAL_ACUM) AS VAL_TOTA\n"
                      "  FROM ") + table + "\n"
           " WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT\n"
           "   AND COD_CONC = :COD_CONC AND FEC_ACUM BETWEEN :FEC_INIC AND :FEC_FINA\n"
           " GROUP BY COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC";
}

// Net pay (income less deductions) of a cheque-paid contract in a period; one row, 0 when none.
QByteArray ValorCheque(const char* table)
{
    return QByteArray("SELECT COALESCE(SUM(CASE WHEN c.TIP_CONC = 'I' THEN a.VAL_ACUM\n"
                      "                         WHEN c.TIP_CONC = 'E' THEN -a.VAL_ACUM\n"
                      "                         ELSE 0 END), 0) AS VALOR\n"
                      "  FROM ") + table + " a, NM_CONCE c\n"
           " WHERE a.COD_EMPR = c.COD_EMPR AND a.COD_CONC = c.COD_CONC\n"
           "   AND a.COD_EMPR = :COD_EMPR AND a.FEC_ACUM BETWEEN :FEC_INIC AND :FEC_FINA\n"
           "   AND a.COD_EMPL = :COD_EMPL AND a.NRO_CONT = :NRO_CONT";
}

QList<ParamDef> ParametrosValorConcepto()
{
    return {Corto("COD_EMPR"), Flotante("COD_EMPL"), Texto("NRO_CONT"), Corto("COD_CONC"),
            FechaHora("FEC_INIC"), FechaHora("FEC_FINA")};
}

QList<ParamDef> ParametrosValorCheque()
{
    return {Corto("COD_EMPR"), FechaHora("FEC_INIC"), FechaHora("FEC_FINA"),
            Flotante("COD_EMPL"), Texto("NRO_CONT")};
}

} // namespace

QList<ProviderDef> NominaProviders()
{
    QList<ProviderDef> list;

    // Definitions: headers (the main window narrows them by entity type), field rows by
    // ORD_CAMP, and the record groups by ORD_REGI.
    list << Cliente("DtsPNmCaban", kCabecera, {Corto("PSM_COD_EMPR")});
    list << Cliente("DtsPMagnetico",
                    "SELECT COD_EMPR, COD_MAGN, NOM_MAGN, TIP_ENTI, COD_ENTI, NOM_FISI, TIP_MONE\n"
                    "  FROM NM_CABAN\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR\n"
                    " ORDER BY COD_MAGN",
                    {Corto("PSM_COD_EMPR")});
    list << Lectura("DtsPNmDeban",
                    "SELECT COD_EMPR, COD_MAGN, ORD_REGI, ORD_CAMP, POS_INIC, POS_FINA, TIP_INFO,\n"
                    "       JUS_INFO, CAR_RELL, VAL_FIJO, GEN_INTE, CAR_ENCI\n"
                    "  FROM NM_DEBAN\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR AND COD_MAGN = :PSM_COD_MAGN\n"
                    " ORDER BY ORD_REGI, ORD_CAMP",
                    {Corto("PSM_COD_EMPR"), Corto("PSM_COD_MAGN")});
    list << Lectura("DtsPCtaReg",
                    "SELECT ORD_REGI, MAX(GEN_INTE) AS GEN_INTE\n"
                    "  FROM NM_DEBAN\n"
                    " WHERE COD_EMPR = :CODEMPR AND COD_MAGN = :CODMAGN\n"
                    " GROUP BY ORD_REGI\n"
                    " ORDER BY ORD_REGI",
                    {Corto("CODEMPR"), Corto("CODMAGN")});

    // Employees of a run; the main window writes the statement for the file kind.
    list << Cliente("DtsPEmpleados", kEmpleados, {FechaHora("FECINIC"), FechaHora("FECFINA")});
    list << Cliente("DtsPFntDatos", kFuenteDatos,
                    {Corto("PSM_COD_EMPR"), Flotante("PFL_COD_EMPL"), Texto("PST_NRO_CONT"),
                     FechaHora("FECINIC"), FechaHora("FECFINA")});
    list << Lectura("DtsPNmAcumu", ValorConcepto("NM_ACUMU").constData(), ParametrosValorConcepto());
    list << Lectura("DtsPNmPreno", ValorConcepto("NM_PRENO").constData(), ParametrosValorConcepto());

    // Entities, branch relations, substitutes and guardians.
    list << Lectura("DtsPNmEntid",
                    "SELECT COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU, NOM_ENTI, COD_SUC1, NIT_ENTI\n"
                    "  FROM NM_ENTID\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR AND TIP_ENTI = :PST_TIP_ENTI\n"
                    "   AND COD_ENTI = :PSM_COD_ENTI AND COD_SUCU = :PSM_COD_SUCU",
                    {Corto("PSM_COD_EMPR"), Texto("PST_TIP_ENTI"), Corto("PSM_COD_ENTI"),
                     Corto("PSM_COD_SUCU")});
    list << Lectura("DtsPNmSuRel",
                    "SELECT COD_RELA\n"
                    "  FROM NM_SUREL\n"
                    " WHERE COD_EMPR = :CODEMPR AND TIP_ENTI = :TIPENTI\n"
                    "   AND COD_ENTI = :CODENTI AND COD_SUCU = :CODSUCU",
                    {Corto("CODEMPR"), Texto("TIPENTI"), Corto("CODENTI"), Corto("CODSUCU")});
    // Only substitutes still active are paid; the first one by number wins.
    list << Lectura("DtsPSustituto",
                    "SELECT COD_EMPR, COD_EMPL, NRO_CONT, RMT_SUST, POR_SUST, IND_TUTO, COD_TUTO,\n"
                    "       IND_ACTI\n"
                    "  FROM NM_SUSTI\n"
                    " WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL\n"
                    "   AND NRO_CONT = :P_NRO_CONT AND IND_ACTI = 'A'\n"
                    " ORDER BY RMT_SUST",
                    {Corto("P_COD_EMPR"), Flotante("P_COD_EMPL"), Texto("P_NRO_CONT")});
    list << Lectura("DtsPGnTerce",
                    "SELECT COD_EMPR, COD_TERC, TIP_TERC, NOM_TERC, APE_TERC, DIR_TERC, TEL_TERC\n"
                    "  FROM GN_TERCE\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR AND COD_TERC = :PFL_COD_TERCE",
                    {Corto("PSM_COD_EMPR"), Flotante("PFL_COD_TERCE")});

    // Lookups of the generation parameters.
    list << Lectura("DtsPNmGprot",
                    "SELECT COD_EMPR, COD_GPRO, NOM_GPRO FROM NM_GPROT\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR ORDER BY COD_GPRO",
                    {Corto("PSM_COD_EMPR")});
    list << Lectura("DtsPNmTurno",
                    "SELECT COD_EMPR, COD_TURN, NOM_TURN, HOR_INIC, HOR_FINA FROM NM_TURNO\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR ORDER BY COD_TURN",
                    {Corto("PSM_COD_EMPR")});
    list << Lectura("DtsPNmPainc",
                    "SELECT COD_EMPR, COD_INCA, NOM_INCA, LIQ_SERP, CON_SUEL FROM NM_PAINC\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR ORDER BY COD_INCA",
                    {Corto("PSM_COD_EMPR")});
    list << Lectura("DtsPNmParco",
                    "SELECT COD_EMPR, COD_PENS, COD_VACT, COD_SUEL, COD_CTSS FROM NM_PARCO\n"
                    " WHERE COD_EMPR = :PSM_COD_EMPR",
                    {Corto("PSM_COD_EMPR")});
    // Absences of one concept and holiday periods of a contract that touch the period
    // [FEC_DESD, FEC_HAST]; an absence without end date is still open.
    list << Lectura("DtsPNmAusen",
                    "SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, COD_MAUS, FEC_DESD, FEC_HAST,\n"
                    "       DIA_AUSE\n"
                    "  FROM NM_AUSEN\n"
                    " WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT\n"
                    "   AND COD_CONC = :COD_CONC\n"
                    "   AND (FEC_HAST IS NULL OR FEC_HAST >= :FEC_DESD) AND FEC_DESD <= :FEC_HAST\n"
                    " ORDER BY FEC_DESD",
                    {Corto("COD_EMPR"), Flotante("COD_EMPL"), Texto("NRO_CONT"), Corto("COD_CONC"),
                     FechaHora("FEC_DESD"), FechaHora("FEC_HAST")});
    list << Lectura("DtsPNmDiasn",
                    "SELECT COD_EMPR, COD_EMPL, NRO_CONT, FEC_DESD, FEC_HAST, DIA_DISF\n"
                    "  FROM NM_DIASN\n"
                    " WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT\n"
                    "   AND (FEC_HAST IS NULL OR FEC_HAST >= :FEC_DESD) AND FEC_DESD <= :FEC_HAST\n"
                    " ORDER BY FEC_DESD",
                    {Corto("COD_EMPR"), Flotante("COD_EMPL"), Texto("NRO_CONT"),
                     FechaHora("FEC_DESD"), FechaHora("FEC_HAST")});

    // Not-included comparison: the dialog writes the statement from its check boxes.
    list << Cliente("DtsPNoInclud",
                    "SELECT A.COD_EMPR, A.COD_EMPL, A.NRO_CONT, E.APE_EMPL, E.NOM_EMPL\n"
                    "  FROM NM_CONTR A, BI_EMPLE E\n"
                    " WHERE A.COD_EMPR = :PSM_COD_EMPR\n"
                    "   AND A.COD_EMPR = E.COD_EMPR\n"
                    "   AND A.COD_EMPL = E.COD_EMPL\n"
                    " ORDER BY A.COD_EMPL, A.NRO_CONT",
                    {Corto("PSM_COD_EMPR")});

    // Employees paid by cheque (listing with cheques) and their net pay per source.
    list << Lectura("DtsPEmplCheques",
                    "SELECT A.COD_EMPL, A.NRO_CONT, E.NOM_EMPL, E.APE_EMPL\n"
                    "  FROM NM_CONTR A, BI_EMPLE E\n"
                    " WHERE A.COD_EMPR = :COD_EMPR\n"
                    "   AND A.COD_EMPR = E.COD_EMPR AND A.COD_EMPL = E.COD_EMPL\n"
                    "   AND A.FOR_PAGO = 'C' AND A.IND_ACTI <> 'I'\n"
                    " ORDER BY A.COD_EMPL, A.NRO_CONT",
                    {Corto("COD_EMPR")});
    list << Lectura("DtsPValCheEmpPreno", ValorCheque("NM_PRENO").constData(), ParametrosValorCheque());
    list << Lectura("DtsPValCheEmpAcumu", ValorCheque("NM_ACUMU").constData(), ParametrosValorCheque());

    // Payment register of bank runs.
    list << Escritura("DtsPNmCheGi",
                      "SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU,\n"
                      "       COD_EMPL, NRO_CONT, NUM_CHEQ, VAL_PAGA, FEC_IMPR, EST_CHEQ,\n"
                      "       FEC_INIC, FEC_FINA, COD_CCOS\n"
                      "  FROM NM_CHEGI\n"
                      " WHERE COD_EMPR > 0",
                      "NM_CHEGI", "COD_EMPR;COD_EMPL;NRO_CONT;FEC_INIC;FEC_FINA;EST_CHEQ");
    return list;
}

} // namespace vx::providers
