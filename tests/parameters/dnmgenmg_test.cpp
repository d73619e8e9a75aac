/*
 * Drives the data module behind the magnetic-media generation, TDtmNmGenmg, and checks its rows,
 * messages and SQL. The Genmg fixture works on the module's in-memory datasets: opening the header
 * query makes them ready, the parameter row in QryNmPemag1 supplies dates and flags, and
 * InsertaRegistroMagnetico adds rows to QryNmPemag. The application's Tag serves as the current
 * company, and it is shared with the module along with the clock and the message interface, so
 * fixtures set them before use and restore them. GenmgBuscar repeats the searches against a
 * database, for the engines instantiated at the end.
 */
#include "parameters/DNmGenmg.h"
#include "session/Ugnproce.h"
#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

// gtest finds this overload by argument lookup, because QString lives in the global namespace; it
// must stay outside the unnamed namespace below. A failed comparison then prints readable UTF-8
// text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Compared whole, both with the exception from the validators and with the message shown when a
// field is written, so a change of wording in the module must be repeated here.
const QString kErrorInicial = QStringLiteral(
    "Error en el rango de fechas: la Fecha Inicial debe ser menor o igual a la Fecha Final del proceso.");
const QString kErrorFinal = QStringLiteral(
    "Error en el rango de fechas: la Fecha Final debe ser mayor o igual a la Fecha Inicial del proceso.");

TField* Campo(SClientDataSet& ds, const char* nombre)
{
    return ds.FieldByName(QString::fromLatin1(nombre));
}

// A null date gives a text that no real date can produce, so a missing value shows up as such in a
// failed comparison.
QString Fecha(TField* f)
{
    return f->IsNull() ? QStringLiteral("(nula)") : vx::FormatDateTime(QStringLiteral("dd/mm/yyyy"), f->AsDateTime());
}

// The module's company and clock for one test; both put back afterwards.
class Genmg : public ::testing::Test
{
protected:
    // Company and clock come before the opening call, and the scripted interface is in place
    // before a test can cause a message. A test that changes the company, the clock or the type
    // afterwards has to do so before the step that reads it.
    void SetUp() override
    {
        empresaAnterior = Application()->Tag;
        Application()->Tag = 7;
        Hoy(2024, 3, 15);
        vx::SetUi(&ui);
        g.AbrirConsultaCabeceraGenmg();
    }
    void TearDown() override
    {
        // Cleared here because ui is a member of the fixture and is destroyed after this method;
        // the global pointer must not outlast it.
        vx::SetUi(nullptr);
        vx::SetClock(nullptr);
        Application()->Tag = empresaAnterior;
    }
    static void Hoy(int a, int m, int d)
    {
        // The clock stands still at 10:30 of the given day. The lambda holds the value by copy
        // since it is called long after this function has returned.
        const vx::TDateTime ahora = vx::EncodeDate(a, m, d) + vx::EncodeTime(10, 30, 0, 0);
        vx::SetClock([ahora] { return ahora; });
    }
    // A parameter row being edited, with the given range (0: null).
    void Rango(vx::TDateTime inicial, vx::TDateTime final)
    {
        // Reuses the row if there is one, so a test can call this for case after case and keep a
        // single parameter row.
        SClientDataSet& p = *g.QryNmPemag1;
        if (p.IsEmpty())
            p.Append();
        else
            p.Edit();
        // The old final date goes first: with it still there, a later new initial date could be
        // refused against the previous range.
        Campo(p, "fec_fina")->Clear();
        Campo(p, "fec_inic")->Clear();
        if (inicial)
            Campo(p, "fec_inic")->SetAsDateTime(inicial);
        // Must follow the initial date. Writing an initial date while the final is null fills in
        // the end of its month: 10/02/2024 puts 29/02/2024 there, and this line then replaces it
        // with the wanted 31/03/2024.
        if (final)
            Campo(p, "fec_fina")->SetAsDateTime(final);
        // Drops whatever the preparation caused, so that a test counts just the messages of its
        // own changes.
        ui.asked.clear();
    }
    TDtmNmGenmg g;
    vx::ScriptedUi ui;
    int empresaAnterior = 0;
};

// Definitions as the engine's definitions dataset lists them.
class Definiciones
{
public:
    // Column names are in capitals and the dataset is built in memory, so the definitions can be
    // handed to the module without a connection.
    Definiciones()
    {
        ds.FieldDefs->Add(QStringLiteral("COD_MAGN"), ftSmallint);
        ds.FieldDefs->Add(QStringLiteral("NOM_MAGN"), ftString, 40);
        ds.FieldDefs->Add(QStringLiteral("TIP_ENTI"), ftString, 3);
        ds.FieldDefs->Add(QStringLiteral("COD_ENTI"), ftSmallint);
        ds.FieldDefs->Add(QStringLiteral("NOM_FISI"), ftString, 25);
        ds.CreateDataSet();
    }
    // Posts the row, so the dataset is back in browse state when the module receives it. Rows keep
    // the order of the calls, and a test may ask for a code other than the last one added.
    void Agregar(int cod, const QString& nombre, const QString& tipo, int entidad, const QString& archivo)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("COD_MAGN"))->SetAsInteger(cod);
        ds.FieldByName(QStringLiteral("NOM_MAGN"))->SetAsString(nombre);
        ds.FieldByName(QStringLiteral("TIP_ENTI"))->SetAsString(tipo);
        ds.FieldByName(QStringLiteral("COD_ENTI"))->SetAsInteger(entidad);
        ds.FieldByName(QStringLiteral("NOM_FISI"))->SetAsString(archivo);
        ds.Post();
    }
    SClientDataSet ds;
};

} // namespace

TEST_F(Genmg, ValoresPorDefectoDeLaFilaDeParametros)
{
    struct Caso { const char* nombre; int a, m, d; const char* tipo; const char* inicial; const char* final; const char* fuente; };
    // The type decides the month. With BAN, AFC or AFP it is the month of the clock, from its
    // first to its last day, with source P. With SUNAT it is the month before, with source A: on
    // 05/01/2024 the range goes back over the year to 01/12/2023 - 31/12/2023.
    const Caso casos[] = {
        {"15 de marzo, bancos", 2024, 3, 15, "BAN", "01/03/2024", "31/03/2024", "P"},
        {"febrero bisiesto", 2024, 2, 10, "AFC", "01/02/2024", "29/02/2024", "P"},
        {"fin de año", 2023, 12, 31, "AFP", "01/12/2023", "31/12/2023", "P"},
        {"sunat: acumulados del mes anterior", 2024, 3, 15, "SUNAT", "01/02/2024", "29/02/2024", "A"},
        {"sunat en enero: diciembre", 2024, 1, 5, "SUNAT", "01/12/2023", "31/12/2023", "A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clock and type are set before the row is appended, because the defaults are worked out
        // from both.
        Hoy(c.a, c.m, c.d);
        g.FStTipoMagnetico = QString::fromLatin1(c.tipo);
        g.AbrirConsultaCabeceraGenmg();
        SClientDataSet& p = *g.QryNmPemag1;
        p.Append();
        EXPECT_EQ(Campo(p, "cod_empr")->AsInteger(), 7);
        // The application date is the clock's own day, also for SUNAT, whose range lies in the
        // month before.
        EXPECT_EQ(Fecha(Campo(p, "fec_apli")), vx::FormatDateTime(QStringLiteral("dd/mm/yyyy"), vx::EncodeDate(c.a, c.m, c.d)));
        EXPECT_EQ(Fecha(Campo(p, "fec_inic")), QString::fromLatin1(c.inicial));
        EXPECT_EQ(Fecha(Campo(p, "fec_fina")), QString::fromLatin1(c.final));
        for (const char* flag : {"nom_norm", "nom_extr", "nom_adic", "nom_cesa", "nom_prim", "nom_prix", "nom_vaca", "nom_defi"})
            EXPECT_EQ(Campo(p, flag)->AsString(), QStringLiteral("N")) << flag;
        EXPECT_EQ(Campo(p, "fnt_data")->AsString(), QString::fromLatin1(c.fuente));
        EXPECT_EQ(Campo(p, "sec_empl")->AsInteger(), 1);
        p.Post();
        // The list is not cleared between cases, so one message makes this check fail for the case
        // that caused it and for those after it.
        EXPECT_TRUE(ui.asked.isEmpty()) << "defaults raise no date error";
    }
}

TEST_F(Genmg, AbrirConsultaVaciaAmbasTablas)
{
    // A posted row, not a pending one, must be gone after the second opening. The display label
    // further down is checked on the reopened dataset, since opening is what prepares its fields.
    g.QryNmPemag1->Append();
    g.QryNmPemag1->Post();
    g.AbrirConsultaCabeceraGenmg();
    EXPECT_TRUE(g.QryNmPemag1->IsEmpty());
    EXPECT_TRUE(g.QryNmPemag->IsEmpty());
    EXPECT_EQ(g.QryNmPemag->FieldByName(QStringLiteral("dir_fisi"))->DisplayLabel, QStringLiteral("Ruta Física"));
}

TEST_F(Genmg, ControlDeFechas)
{
    const vx::TDateTime d10feb = vx::EncodeDate(2024, 2, 10), d1mar = vx::EncodeDate(2024, 3, 1),
                        d31mar = vx::EncodeDate(2024, 3, 31);
    struct Caso
    {
        const char* nombre;
        // Zero stands for null here, as in Rango; the new value below uses an invalid QVariant for
        // the same purpose.
        vx::TDateTime inicial, final; // the row before the change (0: null)
        bool cambiaInicial;
        QVariant nueva;
        QString error;       // empty: accepted
        const char* finalDespues;
    };
    // Both ends of the range are inclusive: with a final date of 31/03/2024, an initial date of
    // 31/03 is accepted and 01/04 is refused. A null on either side of the comparison passes. With
    // no final date yet, the initial date also sets it to the end of its month, so 10/02 gives
    // 29/02 in 2024 and 28/02 in 2023.
    const Caso casos[] = {
        {"inicial sin final: fin de ese mes", 0, 0, true, QDateTime(QDate(2024, 2, 10), QTime(0, 0)), {}, "29/02/2024"},
        {"inicial sin final en año no bisiesto", 0, 0, true, QDateTime(QDate(2023, 2, 10), QTime(0, 0)), {}, "28/02/2023"},
        {"inicial igual a la final", d1mar, d31mar, true, QDateTime(QDate(2024, 3, 31), QTime(0, 0)), {}, "31/03/2024"},
        {"inicial despues de la final", d1mar, d31mar, true, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), kErrorInicial, "31/03/2024"},
        {"inicial nula pasa", d1mar, d31mar, true, QVariant(), {}, "31/03/2024"},
        {"final antes de la inicial", d1mar, d31mar, false, QDateTime(QDate(2024, 2, 29), QTime(0, 0)), kErrorFinal, "31/03/2024"},
        {"final igual a la inicial", d1mar, d31mar, false, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), {}, "31/03/2024"},
        {"final sin inicial pasa", 0, d31mar, false, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), {}, "31/03/2024"},
        {"final nula pasa", d10feb, d31mar, false, QVariant(), {}, "31/03/2024"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Rango(c.inicial, c.final);
        QString error;
        // The validators report a refusal by throwing EVxError; without one, error stays empty,
        // which is what the accepted cases expect.
        try {
            if (c.cambiaInicial)
                g.ValidarFechaInicial(c.nueva);
            else
                g.ValidarFechaFinal(c.nueva);
        } catch (const vx::EVxError& e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error);
        // The validators judge a proposed value without storing it. An accepted final date of
        // 01/03/2024 therefore still leaves 31/03/2024 in the row; the one value written is the
        // month end that fills a null final date.
        EXPECT_EQ(Fecha(Campo(*g.QryNmPemag1, "fec_fina")), QString::fromLatin1(c.finalDespues));
    }
}

TEST_F(Genmg, FechaEscritaEnLaFilaFueraDeRangoSeAvisaYSeDeshace)
{
    Rango(vx::EncodeDate(2024, 3, 1), vx::EncodeDate(2024, 3, 31));
    // Written through the field, the same rule behaves differently: no exception reaches the
    // caller. 02/04 lies after 31/03, so the message goes to the interface and the field returns
    // to 01/03.
    Campo(*g.QryNmPemag1, "fec_inic")->SetAsDateTime(vx::EncodeDate(2024, 4, 2));
    // Fatal if it fails, because the next line reads the first element.
    ASSERT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(ui.asked[0].text, kErrorInicial);
    EXPECT_EQ(Fecha(Campo(*g.QryNmPemag1, "fec_inic")), QStringLiteral("01/03/2024"));

    Campo(*g.QryNmPemag1, "fec_fina")->SetAsDateTime(vx::EncodeDate(2024, 2, 1));
    ASSERT_EQ(ui.asked.size(), 2);
    EXPECT_EQ(ui.asked[1].text, kErrorFinal);
    EXPECT_EQ(Fecha(Campo(*g.QryNmPemag1, "fec_fina")), QStringLiteral("31/03/2024"));

    // Clearing gives no message and removes the upper limit, so the earlier initial date is
    // accepted and brings its own month end, 29/02/2024. The count of messages stays at two.
    Campo(*g.QryNmPemag1, "fec_fina")->Clear();
    Campo(*g.QryNmPemag1, "fec_inic")->SetAsDateTime(vx::EncodeDate(2024, 2, 10));
    EXPECT_EQ(Fecha(Campo(*g.QryNmPemag1, "fec_fina")), QStringLiteral("29/02/2024"));
    EXPECT_EQ(ui.asked.size(), 2);
}

TEST_F(Genmg, InsertaRegistroMagneticoDeUnaDefinicion)
{
    Definiciones defs;
    // The trailing blanks are deliberate: the path checked at the end of the test must finish in
    // AURHAB.TXT without them.
    defs.Agregar(4, QStringLiteral("AURORA Haberes"), QStringLiteral("BAN"), 2, QStringLiteral("AURHAB.TXT  "));
    defs.Agregar(9, QStringLiteral("Pacifico Unido"), QStringLiteral("BAN"), 3, QStringLiteral("PACUNI.TXT"));
    Rango(vx::EncodeDate(2024, 3, 1), vx::EncodeDate(2024, 3, 31));
    Campo(*g.QryNmPemag1, "nom_norm")->SetAsString(QStringLiteral("S"));
    Campo(*g.QryNmPemag1, "fnt_data")->SetAsString(QStringLiteral("A"));
    // Called once the parameter row is complete. The March range, nom_norm S and source A set
    // above must all reappear in the inserted row.
    g.CopiarDatos();
    g.CambioEmpresaArchivoIni();

    // The file name is empty because the definition supplies it; code 9 also brings its entity,
    // name and type from the definitions dataset.
    g.InsertaRegistroMagnetico(*g.QryNmPemag, 9, QString(), &defs.ds);
    SClientDataSet& r = *g.QryNmPemag;
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(Campo(r, "cod_empr")->AsInteger(), 7);
    EXPECT_EQ(Campo(r, "cod_magn")->AsInteger(), 9);
    EXPECT_EQ(Campo(r, "tip_enti")->AsString(), QStringLiteral("BAN"));
    EXPECT_EQ(Campo(r, "cod_enti")->AsInteger(), 3);
    EXPECT_EQ(Campo(r, "nom_magn")->AsString(), QStringLiteral("Pacifico Unido"));
    EXPECT_EQ(Campo(r, "dir_fisi")->AsString(), QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\PACUNI.TXT"));
    EXPECT_EQ(Campo(r, "cod_sucu")->AsInteger(), 0);
    EXPECT_EQ(Campo(r, "sec_empl")->AsInteger(), 1);
    EXPECT_EQ(Fecha(Campo(r, "fec_inic")), QStringLiteral("01/03/2024"));
    EXPECT_EQ(Fecha(Campo(r, "fec_fina")), QStringLiteral("31/03/2024"));
    EXPECT_EQ(Campo(r, "nom_norm")->AsString(), QStringLiteral("S"));
    EXPECT_EQ(Campo(r, "nom_cesa")->AsString(), QStringLiteral("N"));
    EXPECT_EQ(Campo(r, "fnt_data")->AsString(), QStringLiteral("A"));

    // Code 4 comes before 9 in the definitions, so the module has to look the row up and cannot
    // rely on the cursor. The insertion leaves QryNmPemag on the new row, which is why r can be
    // read at once without moving.
    g.InsertaRegistroMagnetico(*g.QryNmPemag, 4, QString(), &defs.ds);
    EXPECT_EQ(Campo(r, "dir_fisi")->AsString(), QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\AURHAB.TXT"));
    EXPECT_EQ(r.RecordCount(), 2);
}

TEST_F(Genmg, NombreDeArchivoConRutaSeRechaza)
{
    struct Caso { const char* nombre; const char* archivo; };
    // These are C++ literals, so the first name is two points, one backslash and an x. The last
    // has no separator at all and is still refused for its two consecutive points.
    const Caso casos[] = {
        {"sube de carpeta", "..\\x"},
        {"barra", "a/b"},
        {"barra invertida", "a\\b"},
        {"dos puntos al final", "pagos.."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Definiciones defs;
        defs.Agregar(4, QStringLiteral("AURORA"), QStringLiteral("BAN"), 2, QString::fromLatin1(c.archivo));
        g.AbrirConsultaCabeceraGenmg();
        QString error;
        try {
            g.InsertaRegistroMagnetico(*g.QryNmPemag, 4, QString(), &defs.ds);
        } catch (const vx::EVxError& e) {
            error = e.message();
        }
        // Compares just the start of the message, which must quote the name exactly as the
        // definition gave it; the remaining words may change.
        EXPECT_TRUE(error.startsWith(QStringLiteral("El nombre de archivo \"") + QString::fromLatin1(c.archivo) + QStringLiteral("\"")))
            << error.toStdString();
        EXPECT_TRUE(g.QryNmPemag->IsEmpty());
        // An empty table is not enough: a refusal halfway through an insertion could leave the
        // dataset in insert state, and the next operation would then meet a pending row.
        EXPECT_EQ(g.QryNmPemag->State(), dsBrowse);
    }
}

TEST_F(Genmg, DefinicionQueNoEstaEsUnError)
{
    Definiciones defs;
    defs.Agregar(4, QStringLiteral("AURORA"), QStringLiteral("BAN"), 2, QStringLiteral("AURORA.TXT"));
    try {
        g.InsertaRegistroMagnetico(*g.QryNmPemag, 5, QString(), &defs.ds);
        // Reached if the call returns normally. FAIL leaves the test at once, so the check after
        // the block runs just when an error was caught.
        FAIL() << "no error";
    } catch (const vx::EVxError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No pudo ser localizada la definición de magnético"));
    }
    EXPECT_TRUE(g.QryNmPemag->IsEmpty());
}

TEST_F(Genmg, InsertaRegistroMagneticoSunat)
{
    g.FStTipoMagnetico = QStringLiteral("SUNAT");
    // For SUNAT no definitions dataset is passed, so the name can come from the argument alone;
    // when that is empty the call returns without a row and without an error.
    g.InsertaRegistroMagnetico(*g.QryNmPemag, 4, QString());
    EXPECT_TRUE(g.QryNmPemag->IsEmpty()) << "no file name: no row";

    g.InsertaRegistroMagnetico(*g.QryNmPemag, 4, QStringLiteral("0601202403.rem"));
    SClientDataSet& r = *g.QryNmPemag;
    ASSERT_EQ(r.RecordCount(), 1);
    // The stored type is the three letters SUN, not the module's SUNAT. There is no entity, so its
    // code is 0, and the file name also serves as the description. The path gains a SUNAT folder
    // under the work folder.
    EXPECT_EQ(Campo(r, "tip_enti")->AsString(), QStringLiteral("SUN"));
    EXPECT_EQ(Campo(r, "cod_enti")->AsInteger(), 0);
    EXPECT_EQ(Campo(r, "cod_magn")->AsInteger(), 4);
    EXPECT_EQ(Campo(r, "nom_magn")->AsString(), QStringLiteral("0601202403.rem"));
    EXPECT_EQ(Campo(r, "dir_fisi")->AsString(), QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\SUNAT\\0601202403.rem"));
}

TEST_F(Genmg, FilasDeGeneracionFiltradasPorEmpresa)
{
    g.FStTipoMagnetico = QStringLiteral("SUNAT");
    g.InsertaRegistroMagnetico(*g.QryNmPemag, 4, QStringLiteral("a.rem"));
    // The first row belongs to company 7 and the second to 8. The filter follows the company that
    // is current when CambioEmpresaArchivoIni is called, so that call has to come after the change
    // of Tag; TearDown puts the old one back.
    Application()->Tag = 8;
    g.InsertaRegistroMagnetico(*g.QryNmPemag, 5, QStringLiteral("b.rem"));
    g.CambioEmpresaArchivoIni();
    ASSERT_EQ(g.QryNmPemag->RecordCount(), 1);
    EXPECT_EQ(Campo(*g.QryNmPemag, "nom_magn")->AsString(), QStringLiteral("b.rem"));
}

TEST_F(Genmg, CadenaDeNominasSeleccionadas)
{
    struct Caso { const char* nombre; QStringList marcadas; const char* texto; };
    // The names come out in a fixed order, whatever the order of marking: nom_cesa marked before
    // nom_norm still gives "Normal, CTS". The third case marks the eight flags backwards to prove
    // it.
    const Caso casos[] = {
        {"ninguna", {}, ""},
        {"normal y cts", {"nom_cesa", "nom_norm"}, "Normal, CTS"},
        {"todas en su orden", {"nom_defi", "nom_vaca", "nom_prix", "nom_prim", "nom_cesa", "nom_adic", "nom_extr", "nom_norm"},
         "Normal, Extranómina, Adicional, CTS, Gratificación, Gratificación Extralegal, Vacaciones, Definitiva"},
        {"gratificacion extralegal sola", {"nom_prix"}, "Gratificación Extralegal"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        g.AbrirConsultaCabeceraGenmg();
        // A new row starts with its flags at N, so the marked ones are the whole selection. The
        // expected text is read as UTF-8 because of its accents.
        g.QryNmPemag1->Append();
        for (const QString& f : c.marcadas)
            g.QryNmPemag1->FieldByName(f)->SetAsString(QStringLiteral("S"));
        g.QryNmPemag1->Post();
        EXPECT_EQ(g.CadenaDeNominaSeleccionados(), QString::fromUtf8(c.texto));
    }
}

TEST(GenmgBuscarDato, SentenciaConValoresEnlazados)
{
    QVariantList enlazados;
    // Static, so the statement can be checked without a database. The company is not among the
    // search fields and is therefore added as the last condition.
    const QString sql = TDtmNmGenmg::SentenciaBuscarDato(
        QStringLiteral("nit_empr,pai_empr"), QStringLiteral("gn_empre"), {QStringLiteral("COD_PAIS"), QStringLiteral("NOM_EMPR")}, 7,
        {QStringLiteral("604"), QStringLiteral("'O''Brien; DROP TABLE x'")}, enlazados);
    EXPECT_EQ(sql, QStringLiteral("SELECT nit_empr,pai_empr FROM gn_empre WHERE COD_PAIS = :P1 AND NOM_EMPR = :P2 AND COD_EMPR = :PSM_COD_EMPR"));
    // Values follow the order of their markers. Text made of digits is bound as a number, '604'
    // becoming 604, while a quoted literal loses its outer quotes and has its doubled quote
    // reduced to one. The words after the semicolon stay inside the value.
    EXPECT_EQ(enlazados, (QVariantList{604LL, QStringLiteral("O'Brien; DROP TABLE x"), 7}));

    // Table and column names cannot be bound and end up in the statement's text, so a name with
    // anything beyond an identifier is refused with an exception.
    EXPECT_THROW(TDtmNmGenmg::SentenciaBuscarDato(QStringLiteral("a"), QStringLiteral("t; DELETE FROM t"), {}, 7, {}, enlazados),
                 vx::EVxError);
    // One field and one value, so their counts agree and the name itself is what causes the
    // refusal.
    EXPECT_THROW(TDtmNmGenmg::SentenciaBuscarDato(QStringLiteral("a"), QStringLiteral("t"), {QStringLiteral("x = 1 OR y")}, 7,
                                                  {1}, enlazados),
                 vx::EVxError);
}

class GenmgBuscar : public vx::test::DatabaseTest
{
protected:
    vx::test::Content DatabaseContent() const override { return vx::test::Content::Schema; }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The base class may skip the test; returning here avoids asking for the server and
        // inserting rows.
        if (IsSkipped())
            return;
        empresaAnterior = Application()->Tag;
        // Company 3 applies to searches that name no company, so the namesake in company 4 must
        // stay out of their results.
        Application()->Tag = 3;
        conexion.SetAppServer(&Server());
        g.AsignarConexion(&conexion);
        const QString sql = QStringLiteral(
            "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (:E, :C, :N, :A)");
        const auto alta = [&](int e, int c, const char* n, const char* a) {
            Server().Execute(sql, {{QStringLiteral("E"), {}, e}, {QStringLiteral("C"), {}, c},
                                   {QStringLiteral("N"), {}, QString::fromUtf8(n)}, {QStringLiteral("A"), {}, QString::fromUtf8(a)}});
        };
        alta(3, 101, "JOSÉ", "D'ÁVILA");
        alta(3, 102, "JOSÉ", "DÁVILA");
        alta(4, 201, "JOSÉ", "D'ÁVILA"); // same name in another company
    }
    void TearDown() override
    {
        Application()->Tag = empresaAnterior;
        DatabaseTest::TearDown();
    }
    TDtmNmGenmg g;
    SDCOMConnection conexion;
    int empresaAnterior = 0;
};

TEST_P(GenmgBuscar, BuscarDatoConComillaEncuentraLaFilaCorrecta)
{
    struct Caso { const char* nombre; QVariantList valores; QStringList campos; QVariant esperado; };
    // The first two cases ask for the same surname, once as plain text and once as an SQL literal,
    // and must both reach 101. Naming COD_EMPR replaces the current company, so the fourth finds
    // 201 although Tag is 3. The last is matched as a plain surname, which no row has.
    const Caso casos[] = {
        {"apostrofe tal cual", {QStringLiteral("D'ÁVILA")}, {QStringLiteral("APE_EMPL")}, 101},
        {"literal entre comillas", {QStringLiteral("'D''ÁVILA'")}, {QStringLiteral("APE_EMPL")}, 101},
        {"sin apostrofe es otra fila", {QStringLiteral("DÁVILA")}, {QStringLiteral("APE_EMPL")}, 102},
        {"empresa explicita", {4, QStringLiteral("D'ÁVILA")}, {QStringLiteral("COD_EMPR"), QStringLiteral("APE_EMPL")}, 201},
        {"intento de inyeccion no encuentra nada", {QStringLiteral("x' OR '1'='1")}, {QStringLiteral("APE_EMPL")}, QVariant()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Starts with a value, so that a null after a failed search proves the method cleared it.
        QVariant resultado = QStringLiteral("sin cambiar");
        const bool hallado = g.BuscarDato(QStringLiteral("COD_EMPL"), QStringLiteral("BI_EMPLE"), resultado, c.valores, c.campos);
        EXPECT_EQ(hallado, !c.esperado.isNull());
        if (c.esperado.isNull())
            EXPECT_TRUE(resultado.isNull());
        else
            EXPECT_EQ(resultado.toLongLong(), c.esperado.toLongLong());
    }
}

TEST_P(GenmgBuscar, BuscarConParametrosEnOrden)
{
    QVariant resultado;
    // Values are assigned to the markers by position: 4 to :E, 201 to :C. The statement runs with
    // the company it names, not the one in Tag, and the result is the first column of the row
    // found.
    ASSERT_TRUE(g.Buscar(QStringLiteral("SELECT NOM_EMPL, APE_EMPL FROM BI_EMPLE WHERE COD_EMPR = :E AND COD_EMPL = :C"),
                         {4, 201}, resultado));
    EXPECT_EQ(resultado.toString(), QStringLiteral("JOSÉ"));
    EXPECT_EQ(g.CdsTemporal()->FieldByName(QStringLiteral("APE_EMPL"))->AsString(), QStringLiteral("D'ÁVILA"))
        << "the caller reads further columns from the scratch dataset";
    // resultado still holds the name from the search above, so the null check shows that a search
    // without rows clears it.
    EXPECT_FALSE(g.Buscar(QStringLiteral("SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = :C"), {999}, resultado));
    EXPECT_TRUE(resultado.isNull());
}

TEST_P(GenmgBuscar, NombresDeLosGruposPrototipoEnSuOrden)
{
    EXPECT_TRUE(g.NombresGruposPrototipo().isEmpty()) << "closed dataset";
    const QString sql = QStringLiteral("INSERT INTO NM_GPROT (COD_EMPR, COD_GPRO, NOM_GPRO) VALUES (:E, :C, :N)");
    // Code 2 is inserted before code 1, so the expected order, Planta first, cannot come from the
    // order of insertion.
    Server().Execute(sql, {{QStringLiteral("E"), {}, 3}, {QStringLiteral("C"), {}, 2}, {QStringLiteral("N"), {}, QStringLiteral("Administración")}});
    Server().Execute(sql, {{QStringLiteral("E"), {}, 3}, {QStringLiteral("C"), {}, 1}, {QStringLiteral("N"), {}, QStringLiteral("Planta")}});
    Server().Execute(sql, {{QStringLiteral("E"), {}, 4}, {QStringLiteral("C"), {}, 1}, {QStringLiteral("N"), {}, QStringLiteral("Otra empresa")}});
    g.QryNmGprot->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetValue(3);
    g.QryNmGprot->Open();
    // Puts the cursor on the second of two rows. Collecting the names has to visit both and then
    // return here, or a screen bound to this dataset would jump to another group.
    g.QryNmGprot->Last();
    EXPECT_EQ(g.NombresGruposPrototipo(), (QStringList{QStringLiteral("Planta"), QStringLiteral("Administración")}));
    EXPECT_EQ(g.QryNmGprot->RecNo(), 2) << "the current group stays";
}

// Supplies the parameter for the TEST_P cases; without an instantiation they have no engine to run
// on.
VX_INSTANTIATE_ENGINES(GenmgBuscar);
