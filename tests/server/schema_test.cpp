// The schema script creates every table the module uses, with the columns and keys the
// module relies on, on SQLite and PostgreSQL.
#include "support/VxTestDatabase.h"

#include <QDateTime>
#include <QStringList>

namespace {

using vx::SqlParam;
using vx::test::DatabaseTest;

class SchemaTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Server().CreateSchema();
    }
};

// Each table with the columns other floors read or write by name.
struct TableCase
{
    const char* table;
    const char* columns;
};

const TableCase kTables[] = {
    {"NM_CABAN", "COD_EMPR, COD_MAGN, NOM_MAGN, TIP_ENTI, COD_ENTI, NOM_FISI, FMT_FECH, STR_CTAA, STR_CTAC, "
                 "STR_DESP, STR_EFEC, STR_CHEQ, STR_CEDU, STR_TARJ, STR_CEEX, REG_LINE, REG_REPI, SEP_DECI, "
                 "CAN_DECI, TIP_FILE, SEP_FILE, CAR_SEPA, MAG_RUTA, FUE_DATO, MOS_FUDA, TIP_MONE, HOM_DESP, "
                 "HOM_EFEC, HOM_CHEQ, HOM_CONS, MOD_ARCH, GEN_ATXT, USU_WIND, CAS_CONT, STR_CTAM, STR_CTAI, "
                 "STR_PASA, STR_RUCE, STR_MOSO, STR_MODO, CTA_CARG, CLA_CARG, MON_CARG, FIN_LINE, FIN_ULTI, RED_IMPO"},
    {"NM_DEBAN", "COD_EMPR, COD_MAGN, ORD_REGI, ORD_CAMP, POS_INIC, POS_FINA, TIP_INFO, JUS_INFO, CAR_RELL, "
                 "VAL_FIJO, GEN_INTE, CAR_ENCI"},
    {"NM_CONTR", "COD_EMPR, COD_EMPL, NRO_CONT, COD_TNOM, COD_CENP, COD_CCOS, COD_ARBO, IDE_ARBO, COD_NIV1, "
                 "COD_NIV7, RMT_NIVE, IND_ACTI, FEC_INGR, FEC_DEJA, COD_MDEJ, TIP_RETE, TIP_CONT, TIP_CNFJ, "
                 "FOR_PAGO, SUE_BASI, COD_ESCA, COD_GPRO"},
    {"NM_CUENT", "COD_EMPR, COD_EMPL, NRO_CONT, TIP_ENTI, COD_ENTI, COD_SUCU, CLA_CUEN, NRO_CUEN, TIP_MONE, FEC_INIC"},
    {"BI_EMPLE", "COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, TIP_DOCU, REL_EMPL, PAI_EXPE, FEC_NACI, PAI_NACI, "
                 "PAI_EXTR, SEX_EMPL, PRI_APEE, SDO_APEE, PAI_RESI, DTO_RESI, MPI_RESI, LOC_RESI, DIR_RESI, "
                 "TEL_RESI, BOX_MAIL, IND_DISC"},
    {"NM_TNOMI", "COD_EMPR, COD_TNOM, NOM_TNOM"},
    {"NM_ACUMU", "COD_EMPR, COD_EMPL, NRO_CONT, FEC_ACUM, TIP_NOMI, COD_CONC, VAL_ACUM"},
    {"NM_PRENO", "COD_EMPR, COD_EMPL, NRO_CONT, FEC_ACUM, TIP_NOMI, COD_CONC, VAL_ACUM"},
    {"NM_CONCE", "COD_EMPR, COD_CONC, NOM_CONC, TIP_CONC"},
    {"NM_HCONC", "COD_EMPR, COD_CONC, COD_CHOM, CON_OBLI"},
    {"NM_ENTID", "COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU, NOM_ENTI, COD_SUC1"},
    {"NM_SUREL", "COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU, COD_RELA"},
    {"NM_SUSTI", "COD_EMPR, COD_EMPL, NRO_CONT, RMT_SUST, POR_SUST, IND_TUTO, COD_TUTO, IND_ACTI"},
    {"GN_TERCE", "COD_EMPR, COD_TERC, TIP_TERC, NOM_TERC, APE_TERC"},
    {"NM_AUSEN", "COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, COD_MAUS, FEC_DESD, FEC_HAST"},
    {"NM_DIASN", "COD_EMPR, COD_EMPL, NRO_CONT, FEC_DESD, FEC_HAST"},
    {"NM_PAINC", "COD_EMPR, LIQ_SERP, CON_SUEL"},
    {"NM_PARCO", "COD_EMPR, COD_PENS, COD_VACT"},
    {"NM_GPROT", "COD_EMPR, COD_GPRO, NOM_GPRO"},
    {"NM_TURNO", "COD_EMPR, COD_TURN, NOM_TURN"},
    {"NM_CHEGI", "ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU, COD_EMPL, NRO_CONT, "
                 "NUM_CHEQ, VAL_PAGA, FEC_IMPR, EST_CHEQ, FEC_INIC, FEC_FINA, COD_CCOS"},
    {"NM_MDAPE", "COD_EMPR, COD_DAIM, NOM_DAIM, GEN_AIMP, INP_AIMP"},
    {"NM_CENTP", "COD_EMPR, COD_ACTI, COD_CENP, NOM_CENP, ZON_CENP, TAR_ATEP"},
    {"GN_DEMPR", "COD_EMPR, TIP_DUCO, NOM_TIDO, HOM_NOEL"},
    {"NM_PESUN", "COD_EMPR, COD_EMPL, NRO_CONT, TIP_TRAB, DOM_ICIL, CON_DOTR, RUC_TIPO, PER_FORM, SCT_SALU, "
                 "TAS_SCTR, IND_SCTR, AFI_PENS, APO_VSEA, APO_FDSA, REG_LABO, NIV_EDUC, OCU_PACI, NUM_CUSS, "
                 "SCT_PENS, TIP_CONT, REG_ALTE, JOR_MAXI, HOR_NOCT, SIN_DICA, PER_REMU, EPS_SITU, QUI_EXON, "
                 "SIT_ESPT, TIP_PAGO, CAT_OCEM, TIV_DIR1, NBV_DIR1, NUV_DIR1, DTO_DIR1, INT_DIR1, MAN_DIR1, "
                 "LOT_DIR1, KIL_DIR1, BLK_DIR1, ETA_DIR1, TIZ_DIR1, NBZ_DIR1, REF_DIR1, DTO_DSU1, MPI_DSU1, "
                 "LOC_DSU1, TIV_DIR2, REF_DIR2, DTO_DSU2, MPI_DSU2, LOC_DSU2, DIR_RSUN"},
    {"NM_PARAM", "COD_EMPR"},
    {"NM_MDEJA", "COD_EMPR, COD_MDEJ, NOM_MDEJ, TIP_MDEJ, HOM_PLAM"},
    {"GN_PAISE", "COD_PAIS, NOM_PAIS, ABR_PAIS, IND_PAIS"},
    {"GN_EMPRE", "COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR"},
    {"GN_PAPAI", "COD_PAIS, IDE_NDIG"},
    {"GN_DEPTO", "COD_PAIS, COD_DPTO, NOM_DPTO"},
    {"GN_MUNIC", "COD_PAIS, COD_DPTO, COD_MPIO, NOM_MPIO"},
    {"GN_LOCAL", "COD_PAIS, COD_DPTO, COD_MPIO, COD_LOCA, NOM_LOCA"},
    {"NM_HIASS", "ACT_USUA, ACT_HORA, ACT_ESTA, CAS_CONT, ADJ_GUID, COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, "
                 "FEC_FINA, REL_EMPL, TIP_REGI, TIP_PLAN, SEC_PLAN, DOM_ILIA, CON_DOTR, RUC_OTRO, MON_OTRO, "
                 "HOR_ORTR, MIN_ORTR, HOR_SOTR, MIN_SOTR, TIP_SURL, NUM_DISU, COD_CORE, MON_DEVE, MON_PADE, "
                 "COD_CONI, MON_DEVP, MON_PADP, TIP_CEMI, SER_CEMI, NUM_CEMI, MON_TOTS, FEC_EMIS, FEC_PAGO, "
                 "IND_RECC, IND_RRPE, IMP_ARPE, MON_PAGA, TAS_SCRT, BAS_SCTR, IND_SCTR, TAS_APOR, IND_AAPE, "
                 "IND_AVSA, IND_AFDS, DOM_ICIL, IND_AVIS, NUM_SEMA, ACT_PESQ, CAR_DESE"},
    {"NM_DHASS", "ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, "
                 "TIP_PLAN, COD_CONC, MON_DEVE, MON_PADE, SEC_PLAN"},
    {"NM_DHSDN", "ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, "
                 "TIP_PLAN, TIP_SURL, FEC_INIS, FEC_FINS, NUM_DISU"},
    {"NM_PROPA", "ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_PROP, TIP_LIQU, COD_EMPL, NRO_CONT, COD_PROV, "
                 "IND_PROV, NIT_BENE, FEC_LIQU, BAS_LIQU, VAL_LIQU, COD_CCOS, POR_APOR, EST_CONT, EST_CXAP, "
                 "DIA_LIQU, SUS_PATR, CAS_CONT, IND_AJUS, ADJ_GUID, EST_PRES"},
    {"NM_BEPRO", "COD_EMPR, COD_PROV, NOM_PROV, TIP_PROV"},
    {"NM_MAPPE", "COD_EMPR, COD_EMPL, NRO_CONT, TIP_COMP, SER_COMP, NUM_COMP, MON_TOTA, FEC_EMIS, FEC_PAGO, "
                 "RET_CCAT, IND_RRPE, IMP_ARPE"},
    {"NM_ECSRI", "COD_EMPR, COD_EMPL, NRO_CONT, FEC_REGI, COD_TERC, IMP_CAUS"},
    {"NM_MAHPE", "COD_EMPR, COD_EMPL, NRO_CONT, FEC_HORA, TIP_HORA, NUM_HORA, NUM_MINU"},
    {"NM_MAUSE", "COD_EMPR, COD_CONC, COD_MAUS, NOM_MAUS, HOM_PLAM"},
    {"BI_FAMIL", "COD_EMPR, COD_EMPL, COD_FAMI, TIP_IDEN, PAI_EXPE, FEC_NACI, APE_FAMI, NOM_FAMI, SEX_FAMI, "
                 "TIP_RELA, DOC_ACRE, NRO_DOVI, FEC_INDR, COD_LADI"},
    {"NM_DDSUF", "COD_EMPR, COD_EMPL, COD_FAMI, TIV_DIR1, REF_DIR1, DTO_DSU1, MPI_DSU1, LOC_DSU1, TIV_DIR2, "
                 "DTO_DSU2, MPI_DSU2, LOC_DSU2, DIR_RSUN"},
    {"GN_DLOGE", "ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, "
                 "RMT_THRD, TXT_ERRO"},
    {"GN_DLOGF", "ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_FLAG, TXT_FLAG"},
    {"GN_CORMT", "COD_EMPR, NOM_TABL, RMT_MAXI"},
    {"GN_PROGR", "COD_PROG"},
    {"GN_LOGPR", "COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG"},
    {"GN_RGPRO", "COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG"},
};

TEST_P(SchemaTest, EveryTableHasTheColumnsTheModuleNames)
{
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.table);
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                                .arg(QLatin1String(c.columns), QLatin1String(c.table));
        EXPECT_NO_THROW(Server().Query(sql));
        const vx::RowSet rows = Server().Query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table)));
        EXPECT_EQ(rows.rows.value(0).value(0).toInt(), 0);
    }
}

// A database made before the banks' header columns gets them, empty, and keeps its rows.
TEST_P(SchemaTest, AnOlderDefinitionTableGetsTheNewColumns)
{
    const char* nuevas[] = {"STR_CTAM", "STR_CTAI", "STR_PASA", "STR_RUCE", "STR_MOSO", "STR_MODO",
                            "CTA_CARG", "CLA_CARG", "MON_CARG", "FIN_LINE", "FIN_ULTI", "RED_IMPO"};
    for (const char* c : nuevas)
        Server().Execute(QStringLiteral("ALTER TABLE NM_CABAN DROP COLUMN %1").arg(QLatin1String(c)));
    Server().Execute(QStringLiteral("INSERT INTO NM_CABAN (COD_EMPR, COD_MAGN, NOM_MAGN, TIP_ENTI, COD_ENTI, FMT_FECH, "
                                    "REG_LINE, REG_REPI, CAN_DECI) VALUES (1, 1, 'ANTIGUA', 'BAN', 1, 'ddmmyyyy', 1, 2, 2)"));
    EXPECT_ANY_THROW(Server().Query(QStringLiteral("SELECT CTA_CARG FROM NM_CABAN")));
    Server().AddMissingColumns();
    const vx::RowSet rows = Server().Query(QStringLiteral("SELECT NOM_MAGN, CTA_CARG, FIN_LINE, RED_IMPO FROM NM_CABAN"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows.first().value(0).toString(), QStringLiteral("ANTIGUA"));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(rows.rows.first().value(i).isNull()) << i;
    Server().AddMissingColumns();   // nothing left to add
}

TEST_P(SchemaTest, ErrorLogNumbersItsRows)
{
    const QString insert = QStringLiteral(
        "INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, "
        "FEC_PROC, RMT_THRD, TXT_ERRO) VALUES ('U1', :HORA, 'A', 1, 77, 'U1', 'VNmPemag', :HORA, 0, :TXT)");
    const QDateTime hora(QDate(2026, 11, 30), QTime(9, 15));
    for (const char* text : {"primero", "segundo"})
        Server().Execute(insert, {{"HORA", QMetaType::QDateTime, hora}, {"TXT", QMetaType::QString, text}});
    const vx::RowSet rows = Server().Query(QStringLiteral(
        "SELECT RMT_ERRO, TXT_ERRO FROM GN_DLOGE WHERE COD_EMPR = 1 AND RMT_LOGP = 77 ORDER BY RMT_ERRO"));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_LT(rows.rows[0][0].toLongLong(), rows.rows[1][0].toLongLong());
    EXPECT_EQ(rows.rows[0][1].toString(), QStringLiteral("primero"));
}

// Keys that make the database refuse a second copy of a row the module posts.
struct DuplicateCase
{
    const char* name;
    const char* insert;
};

const DuplicateCase kDuplicates[] = {
    {"history summary per employee, period and structure",
     "INSERT INTO NM_HIASS (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN) "
     "VALUES (1, 41520367, '1', '2026-11-01', '2026-11-30', 7, 'N')"},
    {"declared concept per structure",
     "INSERT INTO NM_DHASS (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN, COD_CONC) "
     "VALUES (1, 41520367, '1', '2026-11-01', '2026-11-30', 18, 'N', 1)"},
    {"suspension per type and start",
     "INSERT INTO NM_DHSDN (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN, TIP_SURL, FEC_INIS) "
     "VALUES (1, 41520367, '1', '2026-11-01', '2026-11-30', 15, 'N', '21', '2026-11-03')"},
    {"definition code per company",
     "INSERT INTO NM_CABAN (COD_EMPR, COD_MAGN, NOM_MAGN, TIP_ENTI, COD_ENTI, FMT_FECH, REG_LINE, REG_REPI, CAN_DECI) "
     "VALUES (1, 1, 'A', 'BAN', 1, 'ddmmyyyy', 1, 2, 2)"},
    {"field position in a record group",
     "INSERT INTO NM_DEBAN (COD_EMPR, COD_MAGN, ORD_REGI, ORD_CAMP, POS_INIC, POS_FINA, TIP_INFO, JUS_INFO, CAR_RELL, GEN_INTE) "
     "VALUES (1, 1, 2, 1, 1, 5, 'NE', 'D', '0', 'N')"},
    {"row counter per company and table",
     "INSERT INTO GN_CORMT (COD_EMPR, NOM_TABL, RMT_MAXI) VALUES (1, 'GN_DLOGF', 5)"},
};

TEST_P(SchemaTest, PostedRowsCannotBeDuplicated)
{
    for (const DuplicateCase& c : kDuplicates) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromLatin1(c.insert);
        EXPECT_NO_THROW(Server().Execute(sql));
        EXPECT_THROW(Server().Execute(sql), vx::EDatabaseError);
    }
}

TEST_P(SchemaTest, TextsComeBackAsStoredWithoutPadding)
{
    Server().Execute(QStringLiteral(
        "INSERT INTO NM_CABAN (COD_EMPR, COD_MAGN, NOM_MAGN, TIP_ENTI, COD_ENTI, FMT_FECH, STR_CTAA, REG_LINE, "
        "REG_REPI, CAN_DECI) VALUES (1, 9, 'ÑANDÚ', 'BAN', 1, 'ddmmyyyy', 'AH', 1, 2, 2)"));
    const vx::RowSet rows = Server().Query(QStringLiteral("SELECT NOM_MAGN, STR_CTAA FROM NM_CABAN WHERE COD_MAGN = 9"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toString(), QStringLiteral("ÑANDÚ"));
    EXPECT_EQ(rows.rows[0][1].toString(), QStringLiteral("AH"));
}

VX_INSTANTIATE_ENGINES(SchemaTest);

} // namespace
