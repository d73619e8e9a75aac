// The provider catalogue: every provider prepares and opens on the demo company on both
// engines, delivers the columns its consumers read, and the statements the server writes
// itself give the rows the runs expect.
#include "support/VxTestDatabase.h"

#include "server/ProviderDef.h"
#include "server/VxSqlDialect.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

using vx::ProviderCatalog;
using vx::ProviderDef;
using vx::RowSet;
using vx::SqlParams;

const QDateTime kInicio(QDate(2026, 11, 1), QTime(0, 0));
const QDateTime kFin(QDate(2026, 11, 30), QTime(0, 0));

// Binds the values to the provider's declared parameters, in declared order.
SqlParams Parametros(const ProviderDef& def, const QVariantList& values)
{
    SqlParams params;
    for (int i = 0; i < def.params.size(); ++i)
        params.append({def.params[i].name, def.params[i].type, values.value(i)});
    return params;
}

QSet<QString> Upper(const QStringList& names)
{
    QSet<QString> set;
    for (const QString& n : names)
        set.insert(n.toUpper());
    return set;
}

TEST(ProviderCatalogTest, NamesAreUniqueAndParametersMatchTheStatements)
{
    QSet<QString> seen;
    for (const ProviderDef& def : ProviderCatalog()) {
        SCOPED_TRACE(def.name.toStdString());
        EXPECT_FALSE(seen.contains(def.name.toUpper())) << "provider listed twice";
        seen.insert(def.name.toUpper());
        QStringList declared;
        for (const vx::ParamDef& p : def.params) {
            declared << p.name;
            EXPECT_NE(p.type, QMetaType::UnknownType) << p.name.toStdString();
        }
        EXPECT_EQ(declared.size(), Upper(declared).size()) << "parameter declared twice";
        for (const char* tag : {"SQLITE", "PG"}) {
            const QString sql = vx::ExpandDialectSections(def.sql, QString::fromLatin1(tag));
            EXPECT_EQ(Upper(vx::StatementParamNames(sql)), Upper(declared)) << tag;
        }
        EXPECT_EQ(def.table.isEmpty(), def.keyFields.isEmpty()) << "a posted table needs its key";
    }
}

// One row per provider of the catalogue: sample values in declared order, whether the demo
// gives rows for them, and the columns its consumers read by name.
struct OpenCase
{
    const char* provider;
    QVariantList values;
    bool rows;
    const char* columns;
};

const double kQuispe = 41520367; // active, AFP, CTS, two addresses
const QList<OpenCase>& OpenCases()
{
    static const QList<OpenCase> cases = {
        {"DtsPNmCaban", {1}, true, "COD_EMPR;COD_MAGN;NOM_MAGN;TIP_ENTI;COD_ENTI;NOM_FISI;FMT_FECH;REG_LINE;REG_REPI;TIP_MONE"},
        {"DtsPMagnetico", {1}, true, "COD_MAGN;NOM_MAGN;TIP_ENTI;COD_ENTI;NOM_FISI"},
        {"DtsPNmDeban", {1, 1}, true, "ORD_REGI;ORD_CAMP;POS_INIC;POS_FINA;TIP_INFO;JUS_INFO;CAR_RELL;VAL_FIJO;GEN_INTE"},
        {"DtsPCtaReg", {1, 1}, true, "ORD_REGI;GEN_INTE"},
        {"DtsPEmpleados", {kInicio, kFin}, true,
         "cod_empr;cod_empl;nom_empl;ape_empl;tip_docu;nro_cont;cod_tnom;nom_tnom;cod_cenp;cod_ccos;cod_arbo;"
         "ide_arbo;cod_niv1;cod_niv7;rmt_nive;ind_acti;tip_enti;cod_enti;cla_cuen;nro_cuen;cod_sucu;cod_gpro;"
         "DTO_RESI;MPI_RESI;LOC_RESI;PAI_RESI;DIR_RESI;FEC_DEJA;FEC_INGR;TIP_RETE;TIP_CONT;tip_mone;COD_MDEJ;"
         "REL_EMPL;SUE_BASI;FEC_NACI;PAI_NACI;SEX_EMPL;PRI_APEE;SDO_APEE;PAI_EXTR;TEL_RESI;BOX_MAIL;PAI_EXPE;"
         "IND_DISC;COD_ESCA;TIP_CNFJ"},
        {"DtsPFntDatos", {1, kQuispe, "1", kInicio, kFin}, true, "sum_acum;cod_empl;nro_cont;tip_conc"},
        {"DtsPNmAcumu", {1, kQuispe, "1", 1, kInicio, kFin}, true, "VAL_TOTA"},
        {"DtsPNmPreno", {1, kQuispe, "1", 1, kInicio, kFin}, true, "VAL_TOTA"},
        {"DtsPNmEntid", {1, "BAN", 1, 2}, true, "NOM_ENTI;COD_SUC1"},
        {"DtsPNmSuRel", {1, "BAN", 1, 1}, true, "COD_RELA"},
        {"DtsPSustituto", {1, 41098763.0, "1"}, true, "COD_EMPR;COD_EMPL;NRO_CONT;RMT_SUST;POR_SUST;IND_TUTO;COD_TUTO;IND_ACTI"},
        {"DtsPGnTerce", {1, 10450023.0}, true, "NOM_TERC;APE_TERC;TIP_TERC;COD_TERC"},
        {"DtsPNmGprot", {1}, true, "COD_GPRO;NOM_GPRO"},
        {"DtsPNmTurno", {1}, true, "COD_TURN;NOM_TURN"},
        {"DtsPNmPainc", {1}, true, "LIQ_SERP;CON_SUEL"},
        {"DtsPNmParco", {1}, true, "COD_PENS;COD_VACT"},
        {"DtsPNmAusen", {1, 44012398.0, "1", 5, kInicio, kFin}, true, "FEC_DESD;FEC_HAST"},
        {"DtsPNmDiasn", {1, 44789021.0, "1", kInicio, kFin}, true, "FEC_DESD;FEC_HAST"},
        {"DtsPNoInclud", {1}, true, "COD_EMPR;COD_EMPL;NRO_CONT;APE_EMPL;NOM_EMPL"},
        {"DtsPEmplCheques", {1}, true, "COD_EMPL;NRO_CONT;NOM_EMPL;APE_EMPL"},
        {"DtsPValCheEmpPreno", {1, kInicio, kFin, 41345098.0, "1"}, true, "VALOR"},
        {"DtsPValCheEmpAcumu", {1, kInicio, kFin, 41345098.0, "1"}, true, "VALOR"},
        {"DtsPNmCheGi", {}, false,
         "ACT_USUA;ACT_HORA;ACT_ESTA;COD_EMPR;TIP_ENTI;COD_ENTI;COD_SUCU;COD_EMPL;NRO_CONT;NUM_CHEQ;VAL_PAGA;"
         "FEC_IMPR;EST_CHEQ;FEC_INIC;FEC_FINA;COD_CCOS"},
        {"SPrvdrNmMdape", {1}, true, "COD_DAIM;NOM_DAIM;GEN_AIMP;INP_AIMP"},
        {"DtsPNmCentp", {1}, true, "COD_ACTI;COD_CENP;NOM_CENP;ZON_CENP;TAR_ATEP"},
        {"SPrvdrGnDempr", {1}, true, "TIP_DUCO;NOM_TIDO;HOM_NOEL"},
        {"SPrvdrNmPesun", {1}, true, "COD_EMPR;COD_EMPL;NRO_CONT;TIP_TRAB;SCT_SALU;TAS_SCTR;DOM_ICIL;DIR_RSUN"},
        {"SPrvdrNmParam", {1}, true, "COD_EMPR"},
        {"SPrvdrNmMdeja", {1}, true, "COD_MDEJ;NOM_MDEJ;TIP_MDEJ;HOM_PLAM"},
        {"SPrvdrGnPaise", {}, true, "COD_PAIS;NOM_PAIS;ABR_PAIS;IND_PAIS"},
        {"SPrvdrGnEmpre", {}, true, "COD_EMPR;NIT_EMPR;NOM_EMPR"},
        {"SPrvdrNmHiass", {}, false, "ACT_USUA;COD_EMPR;COD_EMPL;NRO_CONT;FEC_INIC;FEC_FINA;REL_EMPL;TIP_REGI;TIP_PLAN"},
        {"SPrvdrNmDhass", {}, false, "COD_EMPR;TIP_REGI;TIP_PLAN;COD_CONC;MON_DEVE;MON_PADE"},
        {"SPrvdrNmDhsdn", {}, false, "COD_EMPR;TIP_REGI;TIP_PLAN;TIP_SURL;FEC_INIS;FEC_FINS;NUM_DISU"},
        {"SPrvdrNmPropa", {}, true, "COD_PROV;ADJ_GUID;BAS_LIQU"},
        {"SPrvdrNmBepro", {1}, true, "COD_PROV;NOM_PROV"},
        {"SPrvdrMgnEst22", {1, 2, kInicio, kFin}, true, "COD_EMPL;NRO_CONT;BAS_LIQU"},
        {"SPrvdrNmEcsri", {1, kInicio, kFin}, true, "COD_EMPL;NRO_CONT;FEC_REGI;COD_TERC;IMP_CAUS"},
        {"SPrvdrNmMahpe", {1, kInicio, kFin}, true, "COD_EMPL;NRO_CONT;TIP_HORA;NUM_HORA;NUM_MINU"},
        {"SPrvdrDiasSubsidiados", {1, kInicio, kFin}, true, "COD_EMPL;NRO_CONT;TIP_SURL;DIA_SUBS"},
        {"SPrvdrNmAusen", {1, kInicio, kFin}, true, "COD_EMPL;NRO_CONT;COD_CONC;COD_MAUS;FEC_DESD;FEC_HAST"},
        {"SPrvdrNmMause", {1}, true, "COD_CONC;COD_MAUS;HOM_PLAM"},
        {"SPrvdrNmMappe", {1}, true,
         "COD_EMPL;NRO_CONT;TIP_COMP;SER_COMP;NUM_COMP;MON_TOTA;FEC_EMIS;FEC_PAGO;RET_CCAT;IND_RRPE;IMP_ARPE"},
        {"SPrvdrMgnEst18", {1, kInicio, kFin, kQuispe, "1"}, true, "COD_CONC;TIP_DOCU;COD_EMPL;COD_CHOM;VAL_ACUM"},
        {"SPrvdrSumaHomologados", {1, kInicio, kFin, kQuispe}, true, "TIP_DOCU;COD_EMPL;COD_CHOM;VAL_ACUM"},
        {"SPrvdrHomologadosOB", {1, kInicio, kFin, 72345610.0}, true, "COD_CHOM"},
        {"SPrvdrNmCuent", {1}, true, "COD_EMPL;NRO_CONT;TIP_ENTI;COD_ENTI;NRO_CUEN;COD_SUCU"},
        {"SPrvdrBancos", {1}, true, "COD_ENTI;COD_SUCU;COD_SUC1"},
        {"SPrvdrBiFamil", {1}, true,
         "COD_EMPL;COD_FAMI;TIP_IDEN;PAI_EXPE;FEC_NACI;APE_FAMI;NOM_FAMI;SEX_FAMI;TIP_RELA;DOC_ACRE;NRO_DOVI;"
         "FEC_INDR;COD_LADI"},
        {"SPrvdrNmDdsuf", {1}, true, "COD_EMPL;COD_FAMI;TIV_DIR1;REF_DIR1;DTO_DSU1;MPI_DSU2;DIR_RSUN"},
        {"DtsPGnEmpre", {1}, true, "COD_EMPR;INI_EMPR;NOM_EMPR;BMP_REPO;NIT_EMPR;PAI_EMPR"},
        {"DtsPGnPapai", {6}, true, "IDE_NDIG"},
        {"DtsPGnDloge", {1, 1}, false, "COD_EMPR;RMT_LOGP;COD_USUA;COD_PROG;FEC_PROC;RMT_ERRO;TXT_ERRO"},
        {"SPrvdrGnDloge", {1, 1}, false, "COD_EMPR;RMT_LOGP;COD_USUA;COD_PROG;FEC_PROC;RMT_ERRO;TXT_ERRO"},
        {"DtsPTemporal", {}, false, "COD_EMPR"},
    };
    return cases;
}

TEST(ProviderCatalogTest, EveryProviderHasAnOpeningCase)
{
    QSet<QString> covered;
    for (const OpenCase& c : OpenCases())
        covered.insert(QString::fromLatin1(c.provider).toUpper());
    for (const ProviderDef& def : ProviderCatalog())
        EXPECT_TRUE(covered.contains(def.name.toUpper())) << def.name.toStdString();
    EXPECT_EQ(covered.size(), ProviderCatalog().size());
}

class ProvidersTest : public vx::test::DemoDatabaseTest
{
protected:
    RowSet Abrir(const char* provider, const QVariantList& values)
    {
        const ProviderDef& def = Server().Provider(QString::fromLatin1(provider));
        return Server().OpenProvider(def.name, Parametros(def, values));
    }

    // The values of one column, as texts, in the order delivered.
    static QStringList Columna(const RowSet& rows, const char* column)
    {
        const int i = rows.IndexOf(QString::fromLatin1(column));
        QStringList values;
        for (const QVariantList& row : rows.rows)
            values << row.value(i).toString();
        return values;
    }

    static QVariant Valor(const RowSet& rows, const char* key, const QVariant& keyValue, const char* column)
    {
        const int k = rows.IndexOf(QString::fromLatin1(key));
        const int c = rows.IndexOf(QString::fromLatin1(column));
        for (const QVariantList& row : rows.rows)
            if (row.value(k) == keyValue || row.value(k).toString() == keyValue.toString())
                return row.value(c);
        return {};
    }
};

TEST_P(ProvidersTest, EveryProviderOpensOnTheDemoCompany)
{
    for (const OpenCase& c : OpenCases()) {
        SCOPED_TRACE(c.provider);
        RowSet rows;
        ASSERT_NO_THROW(rows = Abrir(c.provider, c.values));
        EXPECT_EQ(!rows.rows.isEmpty(), c.rows) << rows.rows.size() << " rows";
        for (const QString& column : QString::fromLatin1(c.columns).split(QLatin1Char(';')))
            EXPECT_GE(rows.IndexOf(column), 0) << column.toStdString();
    }
}

TEST_P(ProvidersTest, RecordGroupsComeInOrderWithTheirRepetitionFlag)
{
    const RowSet rows = Abrir("DtsPCtaReg", {1, 4});
    EXPECT_EQ(Columna(rows, "ORD_REGI"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(Columna(rows, "GEN_INTE"), QStringList({"N", "N", "S", "N"}));
}

TEST_P(ProvidersTest, FieldRowsComeByGroupThenField)
{
    const RowSet rows = Abrir("DtsPNmDeban", {1, 4});
    const int g = rows.IndexOf(QStringLiteral("ORD_REGI"));
    const int f = rows.IndexOf(QStringLiteral("ORD_CAMP"));
    ASSERT_GT(rows.rows.size(), 10);
    const bool ordenado = std::is_sorted(rows.rows.begin(), rows.rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        return std::pair(a[g].toInt(), a[f].toInt()) < std::pair(b[g].toInt(), b[f].toInt());
    });
    EXPECT_TRUE(ordenado);
}

TEST_P(ProvidersTest, OnlyTheActiveSubstituteIsPaid)
{
    const RowSet rows = Abrir("DtsPSustituto", {1, 41098763.0, "1"});
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(Columna(rows, "IND_TUTO"), QStringList({"S"}));
    EXPECT_EQ(Columna(rows, "COD_TUTO"), QStringList({"10450023"}));
}

TEST_P(ProvidersTest, AbsenceStartedBeforeThePeriodStillTouchesIt)
{
    const RowSet dentro = Abrir("DtsPNmAusen", {1, 44012398.0, "1", 5, kInicio, kFin});
    ASSERT_EQ(dentro.rows.size(), 1);
    EXPECT_EQ(Columna(dentro, "FEC_DESD").value(0).left(10), QStringLiteral("2026-10-20"));
    const RowSet fuera = Abrir("DtsPNmAusen", {1, kQuispe, "1", 5, kInicio, kFin});
    EXPECT_TRUE(fuera.rows.isEmpty()) << "a September absence is not in November";
}

// Days of an absence that fall inside November, per SUNAT suspension type.
TEST_P(ProvidersTest, SubsidisedDaysAreCutToThePeriod)
{
    struct Caso { const char* nombre; double empleado; const char* tipo; int dias; };
    const Caso casos[] = {
        {"runs past the period end (25 Nov - 10 Dec)", 46980123, "21", 6},
        {"began before the period (20 Oct - 8 Nov)", 44012398, "21", 8},
        {"holiday absence into December (23 Nov - 7 Dec)", 45678120, "23", 8},
        {"two days inside the period", 44876509, "5", 2},
    };
    const RowSet rows = Abrir("SPrvdrDiasSubsidiados", {1, kInicio, kFin});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Valor(rows, "COD_EMPL", qlonglong(c.empleado), "TIP_SURL").toString(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(Valor(rows, "COD_EMPL", qlonglong(c.empleado), "DIA_SUBS").toInt(), c.dias);
    }
    EXPECT_FALSE(Valor(rows, "COD_EMPL", qlonglong(43109876), "DIA_SUBS").isValid())
        << "an absence type without SUNAT code is not declared";
}

TEST_P(ProvidersTest, ChequeValueIsIncomeLessDeductions)
{
    // 2450.00 of basic pay less 10 % pension and 1.70 % insurance.
    const RowSet rows = Abrir("DtsPValCheEmpAcumu", {1, kInicio, kFin, 41345098.0, "1"});
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_DOUBLE_EQ(Columna(rows, "VALOR").value(0).toDouble(), 2450.00 - 245.00 - 41.65);
    const RowSet ninguno = Abrir("DtsPValCheEmpAcumu", {1, kInicio, kFin, 45236781.0, "1"});
    ASSERT_EQ(ninguno.rows.size(), 1) << "one row with zero when nothing was paid";
    EXPECT_DOUBLE_EQ(Columna(ninguno, "VALOR").value(0).toDouble(), 0.0);
}

TEST_P(ProvidersTest, PensionBaseIsTheConceptSumOfThePeriod)
{
    const RowSet acumu = Abrir("DtsPNmAcumu", {1, kQuispe, "1", 1, kInicio, kFin});
    ASSERT_EQ(acumu.rows.size(), 1) << "October's pay is not added";
    EXPECT_DOUBLE_EQ(Columna(acumu, "VAL_TOTA").value(0).toDouble(), 2500.00);
    const RowSet nada = Abrir("DtsPNmPreno", {1, 45236781.0, "1", 1, kInicio, kFin});
    EXPECT_TRUE(nada.rows.isEmpty()) << "no row, so the employee is left out of the pension file";
}

TEST_P(ProvidersTest, ScTrBasesSumTheChosenProvisionInThePeriod)
{
    const RowSet rows = Abrir("SPrvdrMgnEst22", {1, 2, kInicio, kFin});
    EXPECT_DOUBLE_EQ(Valor(rows, "COD_EMPL", qlonglong(44876509), "BAS_LIQU").toDouble(), 3100.00);
    EXPECT_TRUE(Valor(rows, "COD_EMPL", qlonglong(43109876), "BAS_LIQU").isNull());
    EXPECT_TRUE(Abrir("SPrvdrMgnEst22", {1, QVariant(), kInicio, kFin}).rows.isEmpty())
        << "no provision chosen";
}

TEST_P(ProvidersTest, HoursAreSummedPerType)
{
    const RowSet rows = Abrir("SPrvdrNmMahpe", {1, kInicio, kFin});
    int horas = -1, minutos = -1, extras = -1;
    for (const QVariantList& row : rows.rows) {
        if (row[rows.IndexOf(QStringLiteral("COD_EMPL"))].toLongLong() != 43109876)
            continue;
        const QString tipo = row[rows.IndexOf(QStringLiteral("TIP_HORA"))].toString();
        if (tipo == QLatin1String("O")) {
            horas = row[rows.IndexOf(QStringLiteral("NUM_HORA"))].toInt();
            minutos = row[rows.IndexOf(QStringLiteral("NUM_MINU"))].toInt();
        } else {
            extras = row[rows.IndexOf(QStringLiteral("NUM_HORA"))].toInt();
        }
    }
    EXPECT_EQ(horas, 8) << "December's day is outside the period";
    EXPECT_EQ(minutos, 75);
    EXPECT_EQ(extras, 2);
}

TEST_P(ProvidersTest, ObligatoryCodesWithoutAmountsAreListed)
{
    // A trainee paid a stipend only: neither basic pay nor family allowance.
    EXPECT_EQ(Columna(Abrir("SPrvdrHomologadosOB", {1, kInicio, kFin, 72345610.0}), "COD_CHOM"),
              QStringList({"0121", "0201"}));
    // Basic pay and family allowance both paid.
    EXPECT_TRUE(Abrir("SPrvdrHomologadosOB", {1, kInicio, kFin, kQuispe}).rows.isEmpty());
}

TEST_P(ProvidersTest, DefaultSelectionKeepsContractsLeftInsideThePeriod)
{
    const QStringList empleados = Columna(Abrir("DtsPEmpleados", {kInicio, kFin}), "COD_EMPL");
    EXPECT_TRUE(empleados.contains(QStringLiteral("40987256"))) << "left on 20 November";
    EXPECT_FALSE(empleados.contains(QStringLiteral("43578102"))) << "left on 15 October";
}

// Rows the module posts through a provider reach its table; the table's key refuses a
// second copy of the same row.
TEST_P(ProvidersTest, PostedRowsReachTheirTable)
{
    const QDateTime hora(QDate(2026, 11, 30), QTime(10, 5, 7));
    const QVariantHash periodo = {{"ACT_USUA", "SCHEMA"}, {"ACT_HORA", hora}, {"ACT_ESTA", "A"},
                                  {"COD_EMPR", 1}, {"COD_EMPL", kQuispe}, {"NRO_CONT", "1"},
                                  {"FEC_INIC", kInicio}, {"FEC_FINA", kFin}, {"TIP_PLAN", "N"}};
    struct Caso
    {
        const char* provider;
        QVariantHash extra;
        bool historia; // keyed, and its dataset only appends
    };
    const Caso casos[] = {
        {"SPrvdrNmHiass", {{"TIP_REGI", 7}, {"REL_EMPL", "41520367"}, {"DOM_ILIA", "1"}}, true},
        {"SPrvdrNmDhass", {{"TIP_REGI", 18}, {"COD_CONC", 1}, {"MON_DEVE", 2500.0}, {"MON_PADE", 2500.0}}, true},
        {"SPrvdrNmDhsdn", {{"TIP_REGI", 15}, {"TIP_SURL", "21"}, {"FEC_INIS", kInicio}, {"NUM_DISU", 3}}, true},
        {"DtsPNmCheGi", {{"TIP_ENTI", "BAN"}, {"COD_ENTI", 1}, {"COD_SUCU", 1}, {"NUM_CHEQ", 1910245},
                         {"VAL_PAGA", 2130.25}, {"FEC_IMPR", kFin}, {"EST_CHEQ", "N"}, {"COD_CCOS", 100}}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.provider);
        QVariantHash fila = periodo;
        for (auto it = c.extra.cbegin(); it != c.extra.cend(); ++it)
            fila.insert(it.key(), it.value());
        const QString provider = QString::fromLatin1(c.provider);
        ASSERT_NO_THROW(Server().ApplyUpdate(provider, vx::UpdateKind::Insert, fila, {}));
        if (c.historia) {
            EXPECT_THROW(Server().ApplyUpdate(provider, vx::UpdateKind::Insert, fila, {}), vx::EDatabaseError);
        }
        const ProviderDef& def = Server().Provider(provider);
        const RowSet rows = Server().Query(QStringLiteral("SELECT ACT_USUA FROM %1").arg(def.table));
        EXPECT_EQ(Columna(rows, "ACT_USUA"), QStringList({"SCHEMA"}));
        EXPECT_EQ(Server().OpenProvider(provider, {}).rows.isEmpty(), c.historia);
    }
    // The error log numbers its rows itself.
    const QVariantHash error = {{"ACT_USUA", "SCHEMA"}, {"ACT_HORA", hora}, {"ACT_ESTA", "A"}, {"COD_EMPR", 1},
                                {"RMT_LOGP", 31}, {"COD_USUA", "SCHEMA"}, {"COD_PROG", "VNmPemag"},
                                {"FEC_PROC", hora}, {"RMT_THRD", 0}, {"TXT_ERRO", "<b>1:</b>  prueba"}};
    Server().ApplyUpdate(QStringLiteral("DtsPGnDloge"), vx::UpdateKind::Insert, error, {});
    Server().ApplyUpdate(QStringLiteral("DtsPGnDloge"), vx::UpdateKind::Insert, error, {});
    const RowSet log = Abrir("SPrvdrGnDloge", {1, 31});
    ASSERT_EQ(log.rows.size(), 2);
    EXPECT_NE(Columna(log, "RMT_ERRO").value(0), Columna(log, "RMT_ERRO").value(1));
}

VX_INSTANTIATE_ENGINES(ProvidersTest);

} // namespace
