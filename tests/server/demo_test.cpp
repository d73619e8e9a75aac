// The demo company loads on both engines and holds the cases the runs branch on; its file
// definitions keep the rules the engine relies on; its RUCs pass SUNAT's check digit.
#include "support/VxTestDatabase.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace {

using vx::RowSet;

// The test bodies below only issue SELECT statements through Server(), so they neither prepare
// data for one another nor depend on the order in which they run.
class DemoTest : public vx::test::DemoDatabaseTest
{
protected:
    // Reduces a query to the first cell of its first row. A result without rows, a null cell or a
    // value that isn't numeric becomes 0, because the defaulted value(0) calls yield an invalid
    // QVariant rather than reading past the end. Every query given to it must therefore put its
    // answer in a single leading column.
    long long Contar(const char* sql) { return Server().Query(QString::fromUtf8(sql)).rows.value(0).value(0).toLongLong(); }
};

// Each case names a situation a run must meet and counts the demo rows that show it.
struct Caso
{
    // Shown as trace text when the case fails, since the comparison itself prints only two
    // numbers.
    const char* nombre;
    // Must return one number where larger is better, because it is only compared with a lower
    // bound. A rule that forbids rows is therefore written as 1 - COUNT(*): no offending row gives
    // 1 and passes against a minimum of 1, while two offending rows give -1 and fail.
    const char* sql;
    // Inclusive lower bound, not an exact count, so adding demo rows doesn't break a case that
    // counts rows directly.
    long long minimo;
};

// The dates are fixed literals around November 2026, so moving the demo period means changing
// these queries together with the data. Two cases combine counts. The product of four table counts
// is 0 as soon as one table is empty, for instance 3 * 2 * 0 * 5, so it passes only when all four
// have rows. The difference between NM_ACUMU and NM_PRENO must be at least 1, so the accumulated
// table has to hold more rows, not merely a different number.
const Caso kCasos[] = {
    {"company 1 has at least 40 employees besides the template",
     "SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL > 0", 40},
    {"a second company with its own employees",
     "SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 2", 3},
    {"the template employee 0 has a contract and an account",
     "SELECT COUNT(*) FROM NM_CONTR c, NM_CUENT t WHERE c.COD_EMPR = 1 AND c.COD_EMPL = 0 "
     "AND t.COD_EMPR = c.COD_EMPR AND t.COD_EMPL = c.COD_EMPL AND t.NRO_CONT = c.NRO_CONT", 1},
    {"bank accounts in both currencies at one bank",
     "SELECT COUNT(DISTINCT TIP_MONE) FROM NM_CUENT WHERE COD_EMPR = 1 AND TIP_ENTI = 'BAN' AND COD_ENTI = 1", 2},
    {"an odd number of accounts at the bank of the two-records-per-line file",
     "SELECT COUNT(*) FROM NM_CUENT WHERE COD_EMPR = 1 AND TIP_ENTI = 'BAN' AND COD_ENTI = 2", 3},
    {"cooperative accounts of several classes",
     "SELECT COUNT(DISTINCT CLA_CUEN) FROM NM_CUENT WHERE COD_EMPR = 1 AND TIP_ENTI = 'COR'", 3},
    {"CTS accounts at two entities",
     "SELECT COUNT(DISTINCT COD_ENTI) FROM NM_CUENT WHERE COD_EMPR = 1 AND TIP_ENTI = 'AFC'", 2},
    {"pension accounts at three funds",
     "SELECT COUNT(DISTINCT COD_ENTI) FROM NM_CUENT WHERE COD_EMPR = 1 AND TIP_ENTI = 'AFP'", 3},
    {"a trainee with a trainee pension plan",
     "SELECT COUNT(*) FROM NM_CONTR c, NM_CUENT t WHERE c.TIP_CONT = 'P' AND t.TIP_ENTI = 'CPP' "
     "AND t.COD_EMPR = c.COD_EMPR AND t.COD_EMPL = c.COD_EMPL AND t.NRO_CONT = c.NRO_CONT", 1},
    {"an account number with letters",
     "SELECT COUNT(*) FROM NM_CUENT WHERE TIP_ENTI = 'BAN' AND NRO_CUEN LIKE '%X%'", 1},
    {"an account number longer than 20 characters",
     "SELECT COUNT(*) FROM NM_CUENT WHERE LENGTH(NRO_CUEN) > 20", 1},
    {"a contract left inside the period",
     "SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'I' AND FEC_DEJA BETWEEN '2026-11-01' AND '2026-11-30'", 1},
    {"a contract left before the period",
     "SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'I' AND FEC_DEJA < '2026-11-01'", 2},
    {"a contract left before the period with accumulated pay inside it",
     "SELECT COUNT(*) FROM NM_CONTR c WHERE c.IND_ACTI = 'I' AND c.FEC_DEJA < '2026-11-01' AND EXISTS "
     "(SELECT 1 FROM NM_ACUMU a WHERE a.COD_EMPR = c.COD_EMPR AND a.COD_EMPL = c.COD_EMPL "
     "AND a.FEC_ACUM BETWEEN '2026-11-01' AND '2026-11-30')", 1},
    {"a contract hired inside the period",
     "SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'A' AND FEC_INGR BETWEEN '2026-11-01' AND '2026-11-30'", 2},
    {"a contract paid to an active substitute whose guardian is known",
     "SELECT COUNT(*) FROM NM_CONTR c, NM_SUSTI s, GN_TERCE g WHERE c.IND_ACTI = 'B' "
     "AND s.COD_EMPR = c.COD_EMPR AND s.COD_EMPL = c.COD_EMPL AND s.NRO_CONT = c.NRO_CONT "
     "AND s.IND_ACTI = 'A' AND s.IND_TUTO = 'S' AND g.COD_EMPR = s.COD_EMPR AND g.COD_TERC = s.COD_TUTO", 1},
    {"contracts paid by cheque and in cash",
     "SELECT COUNT(DISTINCT FOR_PAGO) FROM NM_CONTR WHERE FOR_PAGO IN ('C', 'E')", 2},
    {"an employee with two contracts",
     "SELECT COUNT(*) FROM (SELECT COD_EMPL FROM NM_CONTR GROUP BY COD_EMPR, COD_EMPL HAVING COUNT(*) > 1) x", 1},
    {"an active employee with no pay in the period",
     "SELECT COUNT(*) FROM NM_CONTR c WHERE c.COD_EMPL > 0 AND c.IND_ACTI = 'A' AND NOT EXISTS "
     "(SELECT 1 FROM NM_PRENO p WHERE p.COD_EMPR = c.COD_EMPR AND p.COD_EMPL = c.COD_EMPL)", 1},
    {"a contract whose deductions exceed its income",
     "SELECT COUNT(*) FROM (SELECT p.COD_EMPL FROM NM_PRENO p, NM_CONCE k WHERE k.COD_EMPR = p.COD_EMPR "
     "AND k.COD_CONC = p.COD_CONC AND p.TIP_NOMI = 'N' GROUP BY p.COD_EMPR, p.COD_EMPL, p.NRO_CONT "
     "HAVING SUM(CASE WHEN k.TIP_CONC = 'I' THEN p.VAL_ACUM ELSE -p.VAL_ACUM END) <= 0) x", 1},
    {"pay on the first and on the last day of the period",
     "SELECT COUNT(DISTINCT FEC_ACUM) FROM NM_PRENO WHERE FEC_ACUM IN ('2026-11-01', '2026-11-30')", 2},
    {"pre-payroll and accumulated payroll differ",
     "SELECT (SELECT COUNT(*) FROM NM_ACUMU) - (SELECT COUNT(*) FROM NM_PRENO)", 1},
    {"payroll types normal, CTS, holidays and final settlement",
     "SELECT COUNT(DISTINCT TIP_NOMI) FROM NM_ACUMU WHERE TIP_NOMI IN ('N', 'C', 'V', 'D')", 4},
    {"only income and deduction concepts in the payroll tables",
     "SELECT 1 - COUNT(*) FROM NM_ACUMU a, NM_CONCE k WHERE k.COD_EMPR = a.COD_EMPR "
     "AND k.COD_CONC = a.COD_CONC AND k.TIP_CONC NOT IN ('I', 'E')", 1},
    {"absences and holidays for every pension movement code",
     "SELECT COUNT(*) FROM NM_AUSEN WHERE FEC_DESD BETWEEN '2026-10-01' AND '2026-11-30'", 3},
    {"SUNAT structures generated for both processes",
     "SELECT COUNT(DISTINCT INP_AIMP) FROM NM_MDAPE WHERE COD_EMPR = 1 AND GEN_AIMP = 'S'", 2},
    {"a selected worker missing from the SUNAT worker parameters",
     "SELECT COUNT(*) FROM NM_CONTR c WHERE c.COD_EMPR = 1 AND c.COD_EMPL > 0 AND NOT EXISTS "
     "(SELECT 1 FROM NM_PESUN s WHERE s.COD_EMPR = c.COD_EMPR AND s.COD_EMPL = c.COD_EMPL AND s.NRO_CONT = c.NRO_CONT)", 1},
    {"a CAS worker, whose basic pay is declared under another code",
     "SELECT COUNT(*) FROM NM_PESUN WHERE TIP_TRAB = 67", 1},
    {"obligatory SUNAT codes",
     "SELECT COUNT(*) FROM NM_HCONC WHERE COD_EMPR = 1 AND CON_OBLI = 'S'", 2},
    {"a concept declared in remunerations but not in pension bases",
     "SELECT COUNT(*) FROM NM_HCONC WHERE COD_CHOM = '0604'", 1},
    {"a dependant without SUNAT parameters",
     "SELECT COUNT(*) FROM BI_FAMIL f WHERE NOT EXISTS (SELECT 1 FROM NM_DDSUF d WHERE d.COD_EMPR = f.COD_EMPR "
     "AND d.COD_EMPL = f.COD_EMPL AND d.COD_FAMI = f.COD_FAMI)", 1},
    {"a dependant who leaves in the period",
     "SELECT COUNT(*) FROM BI_FAMIL WHERE FEC_BAJA BETWEEN '2026-11-01' AND '2026-11-30' AND MOT_BAJA IS NOT NULL", 1},
    {"a pensioner with a pensioner type",
     "SELECT COUNT(*) FROM NM_CONTR c, NM_PESUN s WHERE c.IND_ACTI = 'P' AND s.TIP_PENS IS NOT NULL "
     "AND s.COD_EMPR = c.COD_EMPR AND s.COD_EMPL = c.COD_EMPL AND s.NRO_CONT = c.NRO_CONT", 1},
    {"dependants of every relationship",
     "SELECT COUNT(DISTINCT TIP_RELA) FROM BI_FAMIL", 4},
    {"fourth-category receipts, other employers' income, hours and SCTR bases",
     "SELECT (SELECT COUNT(*) FROM NM_MAPPE) * (SELECT COUNT(*) FROM NM_ECSRI) * (SELECT COUNT(*) FROM NM_MAHPE) "
     "* (SELECT COUNT(*) FROM NM_PROPA WHERE COD_PROV = 2)", 1},
    {"every residence is found in the political division",
     "SELECT 1 - COUNT(*) FROM BI_EMPLE e WHERE NOT EXISTS (SELECT 1 FROM GN_LOCAL l WHERE l.COD_PAIS = e.PAI_RESI "
     "AND l.COD_DPTO = e.DTO_RESI AND l.COD_MPIO = e.MPI_RESI AND l.COD_LOCA = e.LOC_RESI)", 1},
    {"an employee of the SUNAT selection needs a health account",
     "SELECT COUNT(*) FROM NM_CUENT WHERE TIP_ENTI = 'EPS'", 40},
};

TEST_P(DemoTest, HoldsTheCasesTheRunsBranchOn)
{
    // EXPECT_GE doesn't stop the test, so one run reports every case the demo data no longer meets
    // instead of only the first.
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_GE(Contar(c.sql), c.minimo);
    }
}

TEST_P(DemoTest, HasDefinitionsOfEveryKindAndLayout)
{
    // COUNT(DISTINCT ...) ignores nulls, so the decimal separator query turns null into '-' to
    // make it count as a value of its own; the minimum of 3 can then be met by null plus two
    // different separators. The delimited query treats both a null TIP_FILE and 'F' as not
    // delimited, the same reading the rule test below uses.
    const Caso casos[] = {
        {"bank definitions", "SELECT COUNT(*) FROM NM_CABAN WHERE COD_EMPR = 1 AND TIP_ENTI IN ('BAN', 'COR')", 4},
        {"a CTS definition", "SELECT COUNT(*) FROM NM_CABAN WHERE COD_EMPR = 1 AND TIP_ENTI = 'AFC'", 1},
        {"an AFP.Net definition", "SELECT COUNT(*) FROM NM_CABAN WHERE COD_EMPR = 1 AND TIP_ENTI = 'AFP'", 1},
        {"a delimited definition", "SELECT COUNT(*) FROM NM_CABAN WHERE TIP_FILE IS NOT NULL AND TIP_FILE <> 'F'", 1},
        {"two records per line", "SELECT COUNT(*) FROM NM_CABAN WHERE REG_LINE = 2", 1},
        {"definitions with and without currency", "SELECT COUNT(*) FROM NM_CABAN WHERE TIP_MONE IS NULL", 1},
        {"an extra record per employee", "SELECT COUNT(*) FROM NM_DEBAN WHERE GEN_INTE = 'S'", 1},
        {"implied decimals and a decimal comma", "SELECT COUNT(DISTINCT COALESCE(SEP_DECI, '-')) FROM NM_CABAN", 3},
        {"the bank company's catalogue definitions with their charge accounts",
         "SELECT COUNT(*) FROM NM_CABAN WHERE COD_EMPR = 5 AND CTA_CARG IS NOT NULL", 2},
        {"a file with LF and no line end after the last line",
         "SELECT COUNT(*) FROM NM_CABAN WHERE FIN_LINE = 'LF' AND FIN_ULTI = 'N'", 1},
        {"a savings, a current and an interbank account at one bank",
         "SELECT COUNT(DISTINCT CLA_CUEN) FROM NM_CUENT WHERE COD_EMPR = 5 AND TIP_ENTI = 'BAN' AND COD_ENTI = 2", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_GE(Contar(c.sql), c.minimo);
    }
    // Field codes of the formatter that the demo must exercise.
    const QStringList usados = [&] {
        QStringList codes;
        // DISTINCT already gives each code once, so a plain list is enough. A null code would
        // become an empty string, which matches none of the expected codes.
        for (const QVariantList& row : Server().Query(QStringLiteral("SELECT DISTINCT TIP_INFO FROM NM_DEBAN")).rows)
            codes << row.value(0).toString();
        return codes;
    }();
    // The check goes one way: each code listed here must appear in some definition, but a code
    // found only in the table doesn't fail. A new code is covered only once it is added to this
    // list.
    for (const char* code : {"VF", "FP", "HP", "FA", "CE", "CR", "NL", "SN", "NT", "ND", "SU", "CS", "OA", "OC", "OD",
                             "CA", "CC", "CD", "SE", "LG", "LE", "TC", "NC", "SC", "NE", "IN", "DN", "NA", "AN",
                             "NO", "AP", "PA", "SA", "DP", "MU", "LO", "DE", "TI", "NI", "NU", "SR", "EC", "MO",
                             "FM", "VB", "BC"})
        EXPECT_TRUE(usados.contains(QLatin1String(code))) << code;
}

// The rules the engine relies on, checked on every definition; definition 7 of company 1
// lacks its detail group on purpose.
TEST_P(DemoTest, DefinitionsKeepTheRulesTheEngineRelies)
{
    // The loop reads these columns by position, h[0] to h[4], so reordering the SELECT list means
    // renumbering the reads as well.
    const RowSet headers = Server().Query(QStringLiteral(
        "SELECT COD_EMPR, COD_MAGN, REG_LINE, REG_REPI, TIP_FILE FROM NM_CABAN ORDER BY COD_EMPR, COD_MAGN"));
    // Fatal on purpose of the loop below: with an empty table it would check nothing and the test
    // would pass.
    ASSERT_GE(headers.rows.size(), 6);
    for (const QVariantList& h : headers.rows) {
        const int empr = h[0].toInt(), magn = h[1].toInt(), repi = h[3].toInt();
        // Null, empty and "F" all mean fixed width; any other value is treated as delimited. The
        // choice decides which position rule each field must meet.
        const bool fija = h[4].isNull() || h[4].toString().isEmpty() || h[4].toString() == QLatin1String("F");
        SCOPED_TRACE(QStringLiteral("definition %1/%2").arg(empr).arg(magn).toStdString());
        EXPECT_GE(h[2].toInt(), 1) << "REG_LINE";
        // The order matters: the loop detects a new group by a change in ORD_REGI and compares
        // each field with the one just before it. Unsorted rows would report gaps that don't
        // exist.
        const RowSet fields = Server().Query(
            QStringLiteral("SELECT ORD_REGI, ORD_CAMP, POS_INIC, POS_FINA, GEN_INTE FROM NM_DEBAN "
                           "WHERE COD_EMPR = :E AND COD_MAGN = :M ORDER BY ORD_REGI, ORD_CAMP"),
            {{"E", QMetaType::Short, empr}, {"M", QMetaType::Short, magn}});
        // Collects the distinct GEN_INTE values of each group, keyed by group number. QMap keeps
        // its keys sorted, which firstKey and lastKey below rely on; a QHash could not replace it.
        QMap<int, QSet<QString>> inte;
        // anterior holds the end position of the previous field. grupo starts at -1, which differs
        // from a group number such as 1, so the first row opens a group.
        int anterior = -1, grupo = -1;
        for (const QVariantList& f : fields.rows) {
            const int regi = f[0].toInt();
            inte[regi].insert(f[4].toString());
            if (regi != grupo) {
                grupo = regi;
                // Positions restart with each group: an end of 0 makes the first field of a
                // fixed-width group start at 1.
                anterior = 0;
            }
            // Fixed-width fields must follow one another without gap or overlap. A field covering
            // 1 to 8 must be followed by one starting at 9; a start of 8 or 10 fails. Delimited
            // fields need no such chain, only an end position of at least 1.
            if (fija)
                EXPECT_EQ(f[2].toInt(), anterior + 1) << "group " << regi << " field " << f[1].toInt();
            else
                EXPECT_GE(f[3].toInt(), 1) << "group " << regi << " field " << f[1].toInt();
            anterior = f[3].toInt();
        }
        // One distinct value means the whole group agrees on GEN_INTE. A null reads as an empty
        // string and so counts as a separate value next to 'N' or 'S'.
        for (auto it = inte.cbegin(); it != inte.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << "group " << it.key() << " mixes GEN_INTE";
        // The gap in this definition is itself checked, so adding the detail group to the demo
        // data fails here. The position and GEN_INTE checks above have already run for it; only
        // the detail and numbering checks are skipped.
        if (empr == 1 && magn == 7) {
            EXPECT_FALSE(inte.contains(repi));
            continue;
        }
        // Must be fatal: value(repi) for an absent group returns an empty set, and the next line
        // dereferences its first element. It also guarantees a non-empty map for firstKey and
        // lastKey.
        ASSERT_TRUE(inte.contains(repi)) << "detail group";
        // The detail group can't be one of the extra per-employee groups, which are marked 'S'.
        EXPECT_EQ(*inte.value(repi).cbegin(), QStringLiteral("N"));
        EXPECT_EQ(inte.firstKey(), 1);
        // Keys are distinct integers starting at 1, so the highest equals the count only when none
        // is skipped. Groups 1, 2, 3 give 3 and 3; groups 1, 2, 4 give 4 and 3 and fail.
        EXPECT_EQ(inte.lastKey(), inte.size()) << "groups numbered 1, 2, 3, ...";
    }
}

// Multiplies the first ten digits by fixed weights, adds them up and derives the eleventh digit
// from the sum modulo 11. For 20604128731 the sum is 10+0+18+0+28+6+10+32+21+6 = 131, the
// remainder is 10, and 11 - 10 = 1 matches the last digit.
bool RucValido(const QString& ruc)
{
    static const int pesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    // Comes first because the code below indexes positions 0 to 10 without further bounds checks.
    if (ruc.size() != 11)
        return false;
    int suma = 0;
    for (int i = 0; i < 10; ++i) {
        // digitValue returns -1 for a character that isn't a digit, which would silently change
        // the sum instead of rejecting the number.
        if (!ruc[i].isDigit())
            return false;
        suma += ruc[i].digitValue() * pesos[i];
    }
    // The remainder runs from 0 to 10, so this gives 1 to 11, and the two results with two digits
    // need a replacement. For 20555012340 the sum is 100, the remainder 1 and the result 10, which
    // becomes 0. A remainder of 0 gives 11, which becomes 1.
    int digito = 11 - suma % 11;
    if (digito == 10)
        digito = 0;
    else if (digito == 11)
        digito = 1;
    // A letter in last place needs no check of its own: its digitValue is -1, while digito is
    // between 0 and 9 here.
    return ruc[10].digitValue() == digito;
}

// A plain TEST, since it checks the function alone and needs neither a database nor an engine
// parameter.
TEST(RucCheckDigit, KnownCases)
{
    // Hides the outer Caso within this test; the two structs are unrelated.
    struct Caso { const char* ruc; bool valido; };
    const Caso casos[] = {
        {"20604128731", true},   // remainder gives a plain digit
        {"20555012340", true},   // 11 - remainder = 10 becomes 0
        {"20604128732", false},  // wrong check digit
        {"2060412873", false},   // ten digits
        {"2060412873A", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RucValido(QString::fromLatin1(c.ruc)), c.valido) << c.ruc;
}

TEST_P(DemoTest, EveryRucPassesTheCheckDigit)
{
    // Optional columns exclude nulls, because a null would be read as 0 and fail as a RUC. The
    // columns queried without that filter must be filled in every row. GN_TERCE is limited to type
    // 'R', so codes of other types aren't held to this rule.
    const char* consultas[] = {
        "SELECT NIT_EMPR FROM GN_EMPRE",
        "SELECT NIT_ENTI FROM NM_ENTID WHERE NIT_ENTI IS NOT NULL",
        "SELECT COD_TERC FROM GN_TERCE WHERE TIP_TERC = 'R'",
        "SELECT COD_TERC FROM NM_ECSRI",
        "SELECT RUC_TIPO FROM NM_PESUN WHERE RUC_TIPO IS NOT NULL",
        "SELECT NIT_BENE FROM NM_PROPA WHERE NIT_BENE IS NOT NULL",
    };
    int vistos = 0;
    for (const char* sql : consultas) {
        for (const QVariantList& row : Server().Query(QString::fromLatin1(sql)).rows) {
            // Going through a 64-bit integer gives plain digits whatever numeric type the driver
            // returns. An eleven-digit RUC doesn't fit in 32 bits, so toInt would not do. A value
            // that can't be converted becomes "0" and fails on length.
            const QString ruc = QString::number(row.value(0).toLongLong());
            EXPECT_TRUE(RucValido(ruc)) << sql << ": " << ruc.toStdString();
            ++vistos;
        }
    }
    // Keeps the test from passing on empty tables. The minimum applies to the six queries
    // together, so a single one may still return no rows.
    EXPECT_GE(vistos, 10);
}

// TEST_P bodies run only for the parameters an instantiation supplies, so another parameterised
// fixture in this namespace would need its own instantiation.
VX_INSTANTIATE_ENGINES(DemoTest);

} // namespace
