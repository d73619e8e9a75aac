// The SUNAT pre-flight check rule by rule: for every structure a line SUNAT takes, and for
// every rule of SUNAT's published structures a faulty line with the finding it must give
// (field, rule, section). A last test runs the cases again and asks that every rule of the
// check's tables is met by some of them, so a rule added without its case fails.

#include "sunat/DMgSunat_Validacion.h"
#include "sunat/DMgSunat_Cuenta.h"

#include "runtime/VxDateTime.h"
#include "runtime/VxTextFile.h"

#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The rules that read today see the module's clock: every case here is on 25/11/2026.
[[maybe_unused]] const bool kReloj = [] {
    // This runs during static initialisation, so the clock is fixed before gtest starts a test.
    // Several limits below hang on the day: 30 days later is 25/12/2026, the last start date
    // taken, 5 days later is 30/11/2026, the last end date taken, and 2026 is the last year taken
    // in .edu. Changing the day means changing those cases too.
    vx::SetClock([] { return vx::EncodeDate(2026, 11, 25) + 0.5; });
    return true;
}();

// Adjacent string literals are joined by the compiler, so x must be a literal: RP("ide") becomes
// "RP_20604128731.ide". The result is itself a literal, which lets it be used inside
// QStringLiteral and be followed by further text such as ":1:0|".
#define RP(x) "RP_20604128731." x
// The digits are 0601, the year 2026, the month 11 and the RUC. The period matters to the contents
// as well as to the name: in .4ta a payment on 30/11/2026 falls inside it and one on 01/12/2026
// does not.
#define PL(x) "060120261120604128731." x
// The day in this name, 30/11/2026, is the day of sending against which the dependants' ages are
// judged, not the clock's 25/11/2026. Someone born on 30/11/2008 counts as 18 in this file, and
// someone born on 01/12/2008 is still a minor.
#define ALTA "RD_20604128731_30112026_ALTA.TXT"
#define BAJA "RD_20604128731_30112026_BAJA.TXT"

// Fields 13 to 26 (or 15 to 28) of a line with one address: vía, número, zona, ubigeo.
#define DIRECCION "01|LOS PROCERES|178||||||||01|SANTA ROSA|FRENTE AL PARQUE|150103"
// Thirteen separators make the fourteen empty fields of an absent address, the same number that
// DIRECCION fills. One "|" more or less would shift every later field, such as the address
// indicator at 41 in .ide.
#define SIN_DIRECCION "|||||||||||||"

// A base line has to pass the check with no finding at all, since the cases below change a few
// fields of it and compare the complete list of findings. A fault left in a base would turn up as
// an extra finding in each case built on it.
struct TBase
{
    // The full file name, which serves both as the key that Base looks up and as the name from
    // which ReglasDeArchivo picks the structure. The extension alone is not enough: RP("pen") and
    // PL("pen") have different fields.
    const char* archivo;
    const char* linea;                 // the fields, without the last "|" and the line end
};

// A line of each file that SUNAT takes.
const TBase kBases[] = {
    {RP("esp"), "0001|1"},
    {RP("edd"), "20555012340|521000|01/09/2026|28/02/2027"},
    {RP("ldd"), "20555012340|0003|1"},
    {RP("med"), "20528761047|749000|02/02/2026|31/12/2026"},
    {RP("ide"), "01|46501278||27/01/1990|FARFAN|QUINTO|DANIEL|1|9589||954123678|dfarfan@correo.example|" DIRECCION
                "|" SIN_DIRECCION "|1"},
    {RP("tra"), "01|46501278||01|13|241101|0|634567RGLAZ5|0|01|0|1|0|0|1|2400.00|1|0|0|2|01|0|"},
    {RP("pen"), "01|20456178||24|02||2"},
    {RP("pfl"), "01|72345610||01|1|13|241101|0|0|3|0"},
    {RP("ter"), "01|41765430||20528761047|1"},
    {RP("per"), "01|46501278||1|3|03/11/2026||01|1"},
    {RP("est"), "01|40123876||20604128731|0001"},
    {RP("lug"), "01|41765430||4|0001"},
    {RP("edu"), "01|40315982||13|1|000001234|000456|1999"},
    {RP("cta"), "01|46501278||002|1910245702510"},
    {RP("aos"), "01|46501278||1|00001234|01/02/2024|"},
    {BAJA, "01|45309812|01|45871236||10/05/1982|GONZALES|PRIETO|MARTIN|02|20/11/2026|04"},
    {ALTA, "01|45309812|01|78123456||14/03/1986|GONZALES|ROMERO|LUCIA|2|02|05|ACTA-1||" DIRECCION "|" SIN_DIRECCION
           "||1|998877665|promero@correo.example"},
    {PL("ps4"), "06|10401238761|SILVA|ORTIZ|ERNESTO|1|0"},
    {PL("or5"), "01|41765430|20555012340|1850"},
    {"060120260120604128731.REG", "01|41765430|20555012340|1850"},
    {PL("jor"), "01|20456178|160|30|10|15"},
    {PL("snl"), "01|44012398|21|08"},
    {PL("rem"), "01|20456178|0121|1300|1300"},
    {PL("pen"), "01|40123876|0121|3000|3000"},
    {PL("4ta"), "06|10418273653|R|E001|00000123|3500|28/11/2026|30/11/2026|1|1|280"},
    {PL("for"), "01|72345610|1025"},
    {PL("pte"), "01|43109876|1.2|3100"},
    {PL("tas"), "01|46501278|1|0.95"},
    {PL("toc"), "01|20456178|0|0|0|1"},
    {PL("poc"), "01|72345610|1"},
    {PL("sec"), "01|44876509|05|1|6"},
};

// The match is exact and case-sensitive, so a case must spell the name as the table does, best
// through the same macro.
QString Base(const QString& archivo)
{
    // The scan takes the first row with the name, so a second row for the same file would not be
    // reached from here.
    for (const TBase& b : kBases)
        if (archivo == QString::fromLatin1(b.archivo))
            return QString::fromUtf8(b.linea);
    // An unknown name gives a null string. Probar checks for it before building a line, because
    // splitting it would give a single empty field and a change to a later field would then index
    // past the end.
    return QString();
}

// A replacement for one field of a base line. It holds a bare pointer, so whoever builds a value
// at run time must keep its buffer alive until Linea returns.
struct TCambio
{
    // Counted from 1, as SUNAT and the findings count fields, and it must not exceed the number of
    // fields in the base line.
    int campo;
    // UTF-8 text, and "" empties the field.
    const char* valor;
};

// The base line of the file with some fields changed, as its bytes.
QByteArray Linea(const QString& archivo, const QList<TCambio>& cambios)
{
    // The split keeps empty parts, so field n sits at index n - 1 even after blanks: the .cta line
    // "01|46501278||002|1910245702510" gives five parts, with the empty country third and the bank
    // fourth. A base whose last field is empty needs its final "|" for that field to exist.
    QStringList campos = Base(archivo).split(QLatin1Char('|'));
    // Changes are applied in list order and a later one to the same field wins. The groups below
    // rely on this when they append a case's changes to a common list of starting values.
    for (const TCambio& c : cambios)
        campos[c.campo - 1] = QString::fromUtf8(c.valor);
    // The join puts "|" between the fields, and the suffix closes the last one and ends the line
    // with CR LF, both of which the check demands. Encoding to bytes here gives the check what it
    // would read from a file.
    return vx::EncodeCp1252(campos.join(QLatin1Char('|')) + QStringLiteral("|\r\n"));
}

// "field|rule|section" of each finding.
QStringList Claves(const QList<THallazgoSunat>& hallazgos)
{
    // The order of the findings is kept, so expected lists must follow the order in which the
    // check reports them, not just hold the same entries.
    QStringList r;
    // Both texts go into one arg call, which fills %2 and %3 in a single pass. With chained calls,
    // a "%" followed by a digit inside a rule's text would be taken for a marker.
    for (const THallazgoSunat& h : hallazgos)
        r << QStringLiteral("%1|%2|%3").arg(h.Campo).arg(h.Regla, h.Seccion);
    return r;
}

// One faulty or valid line and everything the check must say about it. An empty list of expected
// findings means the changed line must pass, which is how the good side of a limit is tested.
struct TCaso
{
    const char* archivo;
    // Applied in order by Linea to the base line of the file; fields not named here keep their
    // base values.
    QList<TCambio> cambios;
    QStringList esperados;             // "field|rule|section"
};

// The cases met, by file: "field|rule".
QMap<QString, QSet<QString>>& Cubiertos()
{
    // One map for the whole test program, created on first use and keyed by the Archivo of the
    // structure rather than by the tested file's name. Probar and the groups on names and on keys
    // add to it, and the coverage test empties it and then reads it.
    static QMap<QString, QSet<QString>> cubiertos;
    return cubiertos;
}

// Runs one case: builds the line, checks it, compares all findings and records which rules
// appeared. It must return void because the ASSERT macros leave through a plain return. Such a
// failure ends this call and not the caller's loop, so the remaining cases still run.
void Probar(const TCaso& c)
{
    const QString archivo = QString::fromLatin1(c.archivo);
    // The structure comes from the name, so a case also depends on ReglasDeArchivo recognising it;
    // a null result would be dereferenced below if the assertion did not stop here.
    const TReglasEstructura* r = ReglasDeArchivo(archivo);
    ASSERT_NE(r, nullptr) << c.archivo;
    ASSERT_FALSE(Base(archivo).isEmpty()) << c.archivo;
    const QByteArray bytes = Linea(archivo, c.cambios);
    const QStringList h = Claves(ValidarContenidoSunat(*r, archivo, bytes));
    // The whole lists are compared as one text, so a missing finding, an extra one or a different
    // order fails the case. EXPECT lets the recording below go on afterwards, and the message
    // shows the raw line tested.
    EXPECT_EQ(h.join(QLatin1Char('\n')).toStdString(), c.esperados.join(QLatin1Char('\n')).toStdString())
        << c.archivo << ": " << bytes.toStdString();
    // What is recorded is what the check reported, not what the case expected. The section is
    // dropped, since the coverage test asks by field and rule: "2|DNI de 8 dígitos|S3 E4-E30" is
    // kept as "2|DNI de 8 dígitos".
    for (const QString& k : h)
        Cubiertos()[r->Archivo].insert(k.section(QLatin1Char('|'), 0, 1));
}

// A group of cases is a function: its own test runs it, and the coverage test runs every
// group again, so that neither depends on the order or the filter of the tests.
#define CASOS(nombre)                                                                                                 \
    void nombre();                                                                                                    \
    TEST(ReglasSunat, nombre) { nombre(); }                                                                           \
    void nombre()

// This is the ground the other tests stand on: when a base line stops passing, look here first,
// because the cases derived from it fail along with it.
TEST(ReglasSunat, LaLineaDeCadaArchivoNoTieneHallazgos)
{
    QSet<QString> conBase;
    for (const TBase& b : kBases) {
        const TReglasEstructura* r = ReglasDeArchivo(QString::fromLatin1(b.archivo));
        // Here the assertion ends the whole test, so a name that no structure recognises hides the
        // result of the rows after it.
        ASSERT_NE(r, nullptr) << b.archivo;
        conBase.insert(r->Archivo);
        EXPECT_TRUE(ValidarNombreSunat(*r, QString::fromLatin1(b.archivo)).isEmpty()) << b.archivo;
        // An empty change list makes Linea return the base as it stands, closed with "|" and CR
        // LF. Comparing text instead of testing for emptiness makes a failure print the findings.
        EXPECT_EQ(Claves(ValidarContenidoSunat(*r, QString::fromLatin1(b.archivo), Linea(QString::fromLatin1(b.archivo), {})))
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  "")
            << b.archivo;
    }
    // The check in the other direction: each structure in the library's tables must be reached by
    // some base line, so adding a structure there fails this test until kBases has a row for it.
    for (const TReglasEstructura& r : ReglasSunat())
        EXPECT_TRUE(conBase.contains(r.Archivo)) << r.Archivo.toStdString();
}

// The person key of every file: document type, number and, where the file has it, the
// issuing country.
CASOS(ClaveDeLaPersonaEnCadaArchivo)
{
    // These tails begin with "|" because the field number is put in front of them: with the
    // country in field 3 the finding starts "3|país emisor". The wording and the section must
    // match the check's own text to the letter.
    const QString pais604 = QStringLiteral("|país emisor 604 o vacío para TD 01, 04, 09, 22 y 23|S1, S3 §7.3.3 EPE1.7");
    const QString paisObligatorio = QStringLiteral("|país emisor obligatorio para TD 07 y 24|S1, S3 §7.3.3 EPE1.7");
    const QString paisNo604 = QStringLiteral("|país emisor distinto de 604 para TD 07 y 24|S1, S3 §7.3.3 EPE1.7");
    const QString pais000 = QStringLiteral("|país emisor 000: no es de la Tabla 26|S1, S3 §7.3.3 EPE1.7");
    const QString paisForma = QStringLiteral("|código de país de 3 dígitos de la Tabla 26|S2 T26");
    // One row per person in a line, not per file: the dependants' files have two rows, the worker
    // in fields 1 and 2 and the dependant in fields 3 to 5.
    const struct
    {
        const char* archivo;
        // Field positions counted from 1. A pais of 0 means that this person has no country field,
        // and the country cases are then skipped.
        int tipo, numero, pais;
        // The name of the document type table as it appears in the finding. It differs between
        // files, so the same bad code "00" gives "T3-TR" in .tra and "T3-PEN" in the .pen of the
        // monthly return.
        const char* tabla;
    } claves[] = {{RP("ide"), 1, 2, 3, "T3-TR"}, {RP("tra"), 1, 2, 3, "T3-TR"}, {RP("pen"), 1, 2, 3, "T3-TR"},
                  {RP("pfl"), 1, 2, 3, "T3-TR"}, {RP("ter"), 1, 2, 3, "T3-TR"}, {RP("per"), 1, 2, 3, "T3-TR"},
                  {RP("est"), 1, 2, 3, "T3-TR"}, {RP("lug"), 1, 2, 3, "T3-TR"}, {RP("edu"), 1, 2, 3, "T3-TR"},
                  {RP("cta"), 1, 2, 3, "T3-TR"}, {RP("aos"), 1, 2, 3, "T3-TR"}, {BAJA, 1, 2, 0, "T3-DH"},
                  {BAJA, 3, 4, 5, "T3-DH"},      {ALTA, 1, 2, 0, "T3-DH"},      {ALTA, 3, 4, 5, "T3-DH"},
                  {PL("ps4"), 1, 2, 0, "T3-4TA"}, {PL("or5"), 1, 2, 0, "T3"},   {"060120260120604128731.REG", 1, 2, 0, "T3-REG"},
                  {PL("jor"), 1, 2, 0, "T3"},    {PL("snl"), 1, 2, 0, "T3"},    {PL("rem"), 1, 2, 0, "T3"},
                  {PL("pen"), 1, 2, 0, "T3-PEN"}, {PL("4ta"), 1, 2, 0, "T3-4TA"}, {PL("for"), 1, 2, 0, "T3"},
                  {PL("pte"), 1, 2, 0, "T3"},    {PL("tas"), 1, 2, 0, "T3"},    {PL("toc"), 1, 2, 0, "T3"},
                  {PL("poc"), 1, 2, 0, "T3-PEN"}, {PL("sec"), 1, 2, 0, "T3"}};
    for (const auto& k : claves) {
        const QString n = QString::number(k.numero);
        const QString t = QString::number(k.tipo);
        // From a worker with a DNI (a provider of .ps4 who is not domiciled).
        QList<TCambio> dni{{k.tipo, "01"}, {k.numero, "46501278"}};
        // The .ps4 base is a domiciled provider, field 6 at "1", who must be identified by RUC.
        // Without this change a DNI would add the finding "prestador domiciliado: TD 06 (RUC)" to
        // the cases below.
        if (QByteArray(k.archivo).endsWith("ps4"))
            dni << TCambio{6, "2"};
        // The case's changes go after the DNI ones, so they override them: with {k.tipo, "00"}
        // Linea first writes "01" in the type field and then "00".
        const auto con = [&](QList<TCambio> cambios) { return dni + cambios; };
        // The starting point itself must pass, otherwise the single findings expected below would
        // prove nothing.
        Probar({k.archivo, con({}), {}});
        // Document type "00" (a worker without one) and "11" (disabled since 2013).
        Probar({k.archivo, con({{k.tipo, "00"}}), {t + "|código fuera de la tabla " + k.tabla + "|S1 reglas comunes"}});
        // A type outside the table gives one finding and no complaint about the number, which
        // shows that the format of a number is judged just for the types that have one.
        Probar({k.archivo, con({{k.tipo, "11"}}), {t + "|código fuera de la tabla " + k.tabla + "|S1 reglas comunes"}});
        // With the type empty the number is not judged by a DNI's format either, so one finding is
        // expected.
        Probar({k.archivo, con({{k.tipo, ""}}), {t + "|campo obligatorio vacío|S1 reglas comunes"}});
        Probar({k.archivo, con({{k.numero, ""}}), {n + "|campo obligatorio vacío|S1 reglas comunes"}});
        Probar({k.archivo, con({{k.numero, "4650127"}}), {n + "|DNI de 8 dígitos|S3 E4-E30"}});
        Probar({k.archivo, con({{k.numero, "4650127A"}}), {n + "|DNI de 8 dígitos|S3 E4-E30"}});
        // Sixteen digits break two rules on the same field, the general limit of 15 characters and
        // the 8 digits of a DNI. The length finding comes first, and the order is part of what is
        // tested.
        Probar({k.archivo, con({{k.numero, "1234567890123456"}}),
                {n + "|más de 15 caracteres|S1 reglas comunes", n + "|DNI de 8 dígitos|S3 E4-E30"}});
        // Eight digits, right for a DNI, are one short of the minimum for type 04, so the format
        // must follow the type and not the field.
        Probar({k.archivo, con({{k.tipo, "04"}, {k.numero, "12345678"}}),
               {n + "|carné de extranjería de 9 a 11 dígitos|S3 E4-E30 EPE1.23"}});
        if (k.pais == 0)
            continue;
        const QString p = QString::number(k.pais);
        // For a DNI the country may be empty or 604, so "000" breaks that one rule. The same "000"
        // with document type 07 is reported below under a different rule.
        Probar({k.archivo, con({{k.pais, "000"}}), {p + pais604}});
        Probar({k.archivo, con({{k.pais, "604"}}), {}});
        // Two digits fail the form of the code and also, because the type is a DNI, the rule that
        // asks for 604 or nothing.
        Probar({k.archivo, con({{k.pais, "32"}}), {p + paisForma, p + pais604}});
        // The country is left as in the base, empty, which is fine for a DNI and a fault for type
        // 07. The number "AB123" draws no finding of its own, so the country rule is seen alone.
        Probar({k.archivo, con({{k.tipo, "07"}, {k.numero, "AB123"}}), {p + paisObligatorio}});
        Probar({k.archivo, con({{k.tipo, "07"}, {k.numero, "AB123"}, {k.pais, "604"}}), {p + paisNo604}});
        Probar({k.archivo, con({{k.tipo, "07"}, {k.numero, "AB123"}, {k.pais, "000"}}), {p + pais000}});
        // The accepted form of a foreign country: three digits with the leading zero, where "32"
        // was refused above.
        Probar({k.archivo, con({{k.tipo, "07"}, {k.numero, "AB123"}, {k.pais, "032"}}), {}});
    }
}

// The two addresses of .ide and of the dependants' file, from their first field.
CASOS(Direcciones)
{
    // Four addresses share the same rules at different positions, so the cases are written once,
    // relative to the first field of the address.
    const struct
    {
        const char* archivo;
        // The first of the fourteen fields of the address, counted from 1 in the line.
        int desde;
        const char* cual;
        const char* seccion;
    } direcciones[] = {{RP("ide"), 13, "dirección 1", "S1 E4"},
                       {RP("ide"), 27, "dirección 2", "S1 E4"},
                       {ALTA, 15, "dirección 1", "S1 E13"},
                       {ALTA, 29, "dirección 2", "S1 E13"}};
    for (const auto& d : direcciones) {
        const int b = d.desde;
        // Turns an offset in the address into the field number a finding carries. The ubigeo,
        // offset 13, is field 26 or 40 in .ide and field 28 or 42 in the dependants' file.
        const auto en = [&](int relativo) { return QString::number(b + relativo); };
        const bool segunda = QByteArray(d.cual).endsWith('2');
        // The second address is empty in the base line: it starts from a copy of the first.
        static const char* const kPrimera[] = {"01", "LOS PROCERES", "178", "", "",         "",  "",
                                               "",   "",             "",    "01", "SANTA ROSA", "FRENTE AL PARQUE", "150103"};
        QList<TCambio> llena;
        // Writes all fourteen fields. For the first address this repeats the values of the base
        // line; for the second it fills what was empty, so the same single changes below work for
        // both.
        for (int i = 0; i < 14; ++i)
            llena << TCambio{b + i, kPrimera[i]};
        // The indicator follows the second address: 27 + 14 = 41 in .ide and 29 + 14 = 43 in the
        // dependants' file.
        const int indicador = QByteArray(d.archivo).endsWith("ide") ? 41 : 43;
        // With both addresses filled the indicator must be 1 or 2, and in the dependants' base it
        // is empty, which would add a finding to each case of the second address.
        if (segunda)
            llena << TCambio{indicador, "2"};
        const auto con = [&](QList<TCambio> cambios) { return llena + cambios; };
        const QString s = QString::fromLatin1(d.seccion);
        Probar({d.archivo, con({{b + 13, "1513"}}),
                {en(13) + "|ubigeo de 6 dígitos: departamento, provincia y distrito (Tabla 28)|S2 T28"}});
        // Six digits are not enough: the middle pair, the province, is 00 here, and the code is
        // refused with the same finding as the four-digit one above.
        Probar({d.archivo, con({{b + 13, "150013"}}),
                {en(13) + "|ubigeo de 6 dígitos: departamento, provincia y distrito (Tabla 28)|S2 T28"}});
        Probar({d.archivo, con({{b + 13, ""}}), {en(13) + "|ubigeo obligatorio con datos de dirección|S3 EDR1.3"}});
        // Street, number and zone are emptied while the reference and the ubigeo stay, so the
        // address still counts as present. Two findings follow, one for lacking both street and
        // zone and one for lacking a number or anything that replaces it.
        Probar({d.archivo, con({{b, ""}, {b + 1, ""}, {b + 2, ""}, {b + 10, ""}, {b + 11, ""}}),
                {en(0) + "|vía o zona obligatoria en la dirección|S3 EDR1.4",
                 en(2) + "|sin número: kilómetro, manzana o block|S3 EDR1.5"}});
        // A half-filled pair is reported on the half that is missing: here on the name, and in the
        // next case, with the type removed, on the type. The zone's pair behaves alike.
        Probar({d.archivo, con({{b + 1, ""}}), {en(1) + "|tipo y nombre de la vía van juntos|S3 EDR1.9"}});
        Probar({d.archivo, con({{b, ""}}), {en(0) + "|tipo y nombre de la vía van juntos|S3 EDR1.9"}});
        Probar({d.archivo, con({{b + 11, ""}}), {en(11) + "|tipo y nombre de la zona van juntos|S3 EDR1.8"}});
        Probar({d.archivo, con({{b + 10, ""}}), {en(10) + "|tipo y nombre de la zona van juntos|S3 EDR1.8"}});
        // One empty field gives two findings: a street asks for a number or "sn", and an address
        // with no number asks for a kilometre, a block of land or a building. The next case fills
        // offset 5 and is left with the first finding alone.
        Probar({d.archivo, con({{b + 2, ""}}),
                {en(2) + "|número obligatorio con una vía (o \"sn\")|S3 EDR1.30",
                 en(2) + "|sin número: kilómetro, manzana o block|S3 EDR1.5"}});
        Probar({d.archivo, con({{b + 2, ""}, {b + 5, "B"}}), {en(2) + "|número obligatorio con una vía (o \"sn\")|S3 EDR1.30"}});
        // "sn" satisfies the rule on the number but makes the reference compulsory, so the
        // reference has to be emptied for this finding to appear.
        Probar({d.archivo, con({{b + 2, "sn"}, {b + 12, ""}}), {en(12) + "|referencia obligatoria con número \"sn\"|S3 EDR1.6"}});
        // The base already has the number 178, so filling the kilometre is enough to have both;
        // the finding falls on the kilometre.
        Probar({d.archivo, con({{b + 7, "12"}}), {en(7) + "|número y kilómetro no van juntos|S3 EDR1.7"}});
        // Street and zone codes are judged by form, two digits, and these findings carry the
        // section of the file's own structure, which is why it is a column of the table above.
        Probar({d.archivo, con({{b, "1"}}), {en(0) + "|código de 2 dígitos de la Tabla 5|" + s}});
        Probar({d.archivo, con({{b + 10, "A1"}}), {en(10) + "|código de 2 dígitos de la Tabla 6|" + s}});
        // Twenty-three characters against a limit of 20; the number in the next case has five
        // against a limit of 4.
        Probar({d.archivo, con({{b + 1, "AVENIDA DE LOS PROCERES"}}), {en(1) + "|más de 20 caracteres|" + s}});
        Probar({d.archivo, con({{b + 2, "12345"}}), {en(2) + "|más de 4 caracteres|" + s}});
    }
    // With two addresses the indicator says which one; with one, "1" or nothing.
    Probar({RP("ide"), {{27, "01"}, {28, "LAS FLORES"}, {29, "12"}, {40, "150101"}, {41, ""}},
            {"41|con dos direcciones: indicador 1 o 2|S1 E4"}});
    // The base has just the first address, so pointing at the second is refused even though "2" is
    // a valid value when both are present.
    Probar({RP("ide"), {{41, "2"}}, {"41|con una dirección: indicador 1 o vacío|S1 E4"}});
    // Field 43 needs no change because the dependants' base leaves it empty, whereas .ide has "1"
    // in field 41 and the case above must clear it. Four fields are enough for the second address
    // to count as one.
    Probar({ALTA, {{29, "01"}, {30, "LAS FLORES"}, {31, "12"}, {42, "150101"}}, {"43|con dos direcciones: indicador 1 o 2|S1 E13"}});
}

// Cases that do not fit the loops over persons and addresses. Limits are tested on both sides
// where they move with a date: a start on 25/12/2026 passes and one on 26/12/2026 does not. The
// account "1910465012780" fails because 46501278, the worker's DNI, sits inside it. To add a rule,
// add a case here that breaks it, or the coverage test at the end reports it.
CASOS(CadaReglaDeCadaEstructura)
{
    // One changed field can break a dependent rule, and then both findings are listed. In .per the
    // base is a health period with an EPS in field 9, so changing the type in field 5 means
    // clearing field 9 as well, or "EPS solo en el régimen de salud" joins the expected finding.
    const TCaso casos[] = {
        // E1, E2, E3
        {RP("esp"), {{1, "01"}}, {"1|4 dígitos|S1 E1"}},
        {RP("esp"), {{2, "2"}}, {"2|código fuera de la tabla SI-NO|S1 E1"}},
        {RP("esp"), {{2, ""}}, {"2|campo obligatorio vacío|S1 E1"}},
        {RP("edd"), {{1, "2055501234"}}, {"1|11 dígitos|S1 E2"}},
        {RP("edd"), {{2, "5210001"}}, {"2|más de 6 caracteres|S1 E2"}},
        {RP("edd"), {{3, "31/02/2026"}}, {"3|fecha dd/mm/aaaa|S1 E2"}},
        {RP("ldd"), {{2, "3"}}, {"2|4 dígitos|S1 E2"}},
        {RP("ldd"), {{3, "S"}}, {"3|código fuera de la tabla SI-NO|S1 E2"}},
        {RP("med"), {{4, "2026-12-31"}}, {"4|fecha dd/mm/aaaa|S1 E3"}},
        // E4
        {RP("ide"), {{4, "31/02/1990"}}, {"4|fecha dd/mm/aaaa|S1 E4, S3 EPE1.3"}},
        {RP("ide"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E4, S3 EPE1.3"}},
        {RP("ide"), {{5, ""}, {6, ""}}, {"5|algún apellido|S1 E4, S3 EPR1.49"}},
        {RP("ide"), {{7, ""}}, {"7|campo obligatorio vacío|S1 E4, S3 EPR1.49"}},
        {RP("ide"), {{5, "FARFAN DE LA CRUZ Y SANTISTEBAN DEL VALLE Y"}}, {"5|más de 40 caracteres|S1 E4"}},
        {RP("ide"), {{8, "M"}}, {"8|código fuera de la tabla SEXO|S1 E4, S3 EPE1.8"}},
        {RP("ide"), {{8, ""}}, {"8|campo obligatorio vacío|S1 E4, S3 EPE1.8"}},
        {RP("ide"), {{9, "604"}}, {"9|código de 4 dígitos de la Tabla 4 (9589 Perú)|S1 E4, S2 T4",
                                   "9|DNI: nacionalidad 9589 (Perú)|S2 T4 [I]"}},
        {RP("ide"), {{9, "9006"}}, {"9|DNI: nacionalidad 9589 (Perú)|S2 T4 [I]"}},
        {RP("ide"), {{1, "04"}, {2, "001234567"}, {9, ""}},
         {"9|nacionalidad obligatoria para TD 04, 07, 09, 22, 23 y 24|S1 E4, S3 EPE1.16"}},
        {RP("ide"), {{10, "1"}, {11, "4123456"}}, {"10|código LDN vacío: no rige desde 01/03/2018|S1 E4"}},
        {RP("ide"), {{10, "1"}}, {"10|código LDN vacío: no rige desde 01/03/2018|S1 E4",
                                  "11|teléfono de 7 dígitos con LDN 1|S3 EPE1.25"}},
        {RP("ide"), {{10, "44"}}, {"10|código LDN vacío: no rige desde 01/03/2018|S1 E4",
                                   "11|teléfono de 6 dígitos con LDN|S3 EPE1.25"}},
        {RP("ide"), {{11, "4123456"}}, {"11|móvil de 9 dígitos que empieza con 9|S3 EPE1.24"}},
        {RP("ide"), {{11, "95412-367"}}, {"11|teléfono solo con dígitos|S1 E4, S3 EPR1.65",
                                          "11|móvil de 9 dígitos que empieza con 9|S3 EPE1.24"}},
        {RP("ide"), {{11, ""}}, {"11|campo obligatorio vacío|S1 E4, S3 EPR1.65"}},
        {RP("ide"), {{12, ""}}, {"12|campo obligatorio vacío|S1 E4, S3 EPR1.64"}},
        {RP("ide"), {{12, "no tengo correo"}},
         {"12|correo usuario@servidor.dominio (usuario de 3, servidor de 2)|S1 E4, S3 EPR1.64"}},
        {RP("ide"), {{12, "df@correo.example"}},
         {"12|correo usuario@servidor.dominio (usuario de 3, servidor de 2)|S1 E4, S3 EPR1.64"}},
        {RP("ide"), {{12, "dfarfan@com.pe"}},
         {"12|correo usuario@servidor.dominio (usuario de 3, servidor de 2)|S1 E4, S3 EPR1.64"}},
        {RP("ide"), {{12, "dfarfan@correo"}},
         {"12|correo usuario@servidor.dominio (usuario de 3, servidor de 2)|S1 E4, S3 EPR1.64"}},
        {RP("ide"), {{41, "3"}}, {"41|con una dirección: indicador 1 o vacío|S1 E4"}},
        // E5
        {RP("tra"), {{4, "27"}}, {"4|código fuera de la tabla T33|S1 E5, S2 T33"}},
        {RP("tra"), {{4, ""}}, {"4|obligatorio en un alta (salvo TT 23, 66, 71, 73)|S3 EPR1.49 [I]"}},
        {RP("tra"), {{5, "00"}}, {"5|código fuera de la tabla T9|S1 E5, S2 T9"}},
        {RP("tra"), {{5, ""}}, {"5|obligatorio en un alta (salvo TT 23, 66, 71, 73)|S3 EPR1.49 [I]"}},
        {RP("tra"), {{6, "2411011"}}, {"6|más de 6 caracteres|S1 E5"}},
        {RP("tra"), {{7, "S"}}, {"7|código fuera de la tabla SI-NO|S1 E5"}},
        {RP("tra"), {{8, "634567RGLAZ"}}, {"8|CUSPP de 12 alfanuméricos|S1 E5, S3 ETR16.22"}},
        {RP("tra"), {{9, "3"}}, {"9|código fuera de la tabla E5-SCTR|S1 E5"}},
        {RP("tra"), {{10, "1"}}, {"10|código fuera de la tabla T12|S1 E5, S2 T12"}},
        {RP("tra"), {{10, ""}}, {"10|obligatorio en un alta (salvo TT 23, 66, 71, 73)|S3 EPR1.49 [I]"}},
        {RP("tra"), {{11, "2"}}, {"11|código fuera de la tabla SI-NO|S1 E5"}},
        {RP("tra"), {{12, "2"}}, {"12|código fuera de la tabla SI-NO|S1 E5"}},
        {RP("tra"), {{13, "2"}}, {"13|código fuera de la tabla SI-NO|S1 E5"}},
        {RP("tra"), {{14, "2"}}, {"14|código fuera de la tabla SI-NO|S1 E5"}},
        {RP("tra"), {{14, ""}}, {"14|obligatorio en un alta (salvo TT 23, 66, 71, 73)|S3 EPR1.49 [I]"}},
        {RP("tra"), {{15, "6"}}, {"15|código fuera de la tabla T13|S1 E5, S2 T13"}},
        {RP("tra"), {{15, ""}}, {"15|obligatorio en un alta (salvo TT 23, 66, 71, 73)|S3 EPR1.49 [I]"}},
        {RP("tra"), {{16, "2400,00"}}, {"16|decimales con \".\", sin separador de miles|S1 E5"}},
        {RP("tra"), {{16, "12345678"}}, {"16|a lo más 7 enteros|S1 E5"}},
        {RP("tra"), {{16, "-1"}}, {"16|número|S1 E5"}},
        {RP("tra"), {{17, "2"}}, {"17|código fuera de la tabla E5-SITUACION|S1 E5, S3 EPR1.49"}},
        {RP("tra"), {{17, ""}}, {"17|campo obligatorio vacío|S1 E5, S3 EPR1.49"}},
        {RP("tra"), {{18, "2"}}, {"18|código fuera de la tabla SI-NO|S1 E5"}},
        {RP("tra"), {{19, "9"}}, {"19|código fuera de la tabla T35|S1 E5, S2 T35"}},
        {RP("tra"), {{20, "4"}}, {"20|código fuera de la tabla T16|S1 E5, S2 T16"}},
        {RP("tra"), {{20, ""}}, {"20|obligatorio en un alta (salvo TT 23, 66, 71, 73)|S3 EPR1.49 [I]"}},
        {RP("tra"), {{21, "04"}}, {"21|código fuera de la tabla T24|S1 E5, S2 T24"}},
        {RP("tra"), {{22, "9"}}, {"22|código fuera de la tabla T25|S1 E5, S2 T25"}},
        {RP("tra"), {{23, "20604128731"}}, {"23|RUC que empieza con 10, 15 o 17|S1 E5"}},
        {RP("tra"), {{23, "1060412873"}}, {"23|11 dígitos|S1 E5", "23|RUC que empieza con 10, 15 o 17|S1 E5"}},
        // E6
        {RP("pen"), {{4, "21"}}, {"4|código fuera de la tabla T8-PEN|S1 E6, S2 T8"}},
        {RP("pen"), {{5, "99"}}, {"5|código fuera de la tabla T11-PEN|S1 E6, S2 T11"}},
        {RP("pen"), {{6, "1234"}}, {"6|CUSPP de 12 alfanuméricos|S1 E6"}},
        {RP("pen"), {{7, ""}}, {"7|campo obligatorio vacío|S1 E6, S2 T16"}},
        {RP("pen"), {{7, "0"}}, {"7|código fuera de la tabla T16|S1 E6, S2 T16"}},
        // E9
        {RP("pfl"), {{4, "08"}}, {"4|código fuera de la tabla T18|S1 E9, S2 T18"}},
        {RP("pfl"), {{5, "3"}}, {"5|código fuera de la tabla E9-SEGURO|S1 E9"}},
        {RP("pfl"), {{6, "22"}}, {"6|código fuera de la tabla T9|S1 E9, S2 T9"}},
        {RP("pfl"), {{8, "2"}}, {"8|código fuera de la tabla SI-NO|S1 E9"}},
        {RP("pfl"), {{9, "2"}}, {"9|código fuera de la tabla SI-NO|S1 E9"}},
        {RP("pfl"), {{10, "5"}}, {"10|código fuera de la tabla E9-CENTRO|S1 E9"}},
        {RP("pfl"), {{11, "2"}}, {"11|código fuera de la tabla SI-NO|S1 E9"}},
        {RP("pfl"), {{4, "10"}},
         {"5|campo que no va para SECIGRA (modalidad 10)|S1 E9", "7|campo que no va para SECIGRA (modalidad 10)|S1 E9",
          "8|campo que no va para SECIGRA (modalidad 10)|S1 E9", "9|campo que no va para SECIGRA (modalidad 10)|S1 E9",
          "10|campo que no va para SECIGRA (modalidad 10)|S1 E9", "11|campo que no va para SECIGRA (modalidad 10)|S1 E9"}},
        {RP("pfl"), {{4, "10"}, {5, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {11, ""}}, {}},
        // E10
        {RP("ter"), {{4, "2052876104A"}}, {"4|11 dígitos|S1 E10"}},
        {RP("ter"), {{5, "0"}}, {"5|código fuera de la tabla E10-SCTR|S1 E10"}},
        // E11
        {RP("per"), {{4, "3"}}, {"4|código fuera de la tabla E11-CATEGORIA|S1 E11"}},
        {RP("per"), {{5, "6"}}, {"5|código fuera de la tabla E11-TIPO|S1 E11", "9|EPS solo en el régimen de salud|S1 E11"}},
        {RP("per"), {{7, "30/11/2026"}}, {"7|fecha de inicio o de fin, no ambas|S3 EPR1.15"}},
        {RP("per"), {{6, ""}}, {"7|fecha de inicio o de fin, alguna|S3 EPR1.15"}},
        {RP("per"), {{5, "2"}, {6, ""}, {8, "21"}, {9, ""}}, {}},
        {RP("per"), {{5, "1"}, {8, "01"}, {9, ""}}, {"8|motivo de baja solo con fecha de fin|S1 E11"}},
        {RP("per"), {{5, "1"}, {6, ""}, {7, "30/11/2026"}, {8, "21"}, {9, ""}}, {"8|motivo de baja de la Tabla 17|S1 E11, S2 T17"}},
        {RP("per"), {{5, "2"}, {8, "18"}, {9, ""}}, {"8|tipo de trabajador de la Tabla 8|S1 E11, S2 T8"}},
        {RP("per"), {{8, "06"}}, {"8|régimen de salud de la Tabla 32|S1 E11, S2 T32", "9|EPS solo con indicador 01 o 03|S1 E11"}},
        {RP("per"), {{5, "4"}, {8, "01"}, {9, ""}}, {"8|régimen pensionario de la Tabla 11|S1 E11, S2 T11"}},
        {RP("per"), {{5, "5"}, {8, "3"}, {9, ""}}, {"8|SCTR salud 1 EsSalud o 2 EPS|S1 E11"}},
        {RP("per"), {{9, "8"}}, {"9|código fuera de la tabla T14|S1 E11, S2 T14"}},
        // Today is 25/11/2026 (the module's clock, fixed above).
        {RP("per"), {{6, "25/12/2026"}}, {}},
        {RP("per"), {{6, "26/12/2026"}}, {"6|fecha de inicio a lo más 30 días después de hoy|S3 EPR1.56"}},
        {RP("per"), {{5, "1"}, {6, ""}, {7, "30/11/2026"}, {8, "01"}, {9, ""}}, {}},
        {RP("per"), {{5, "1"}, {6, ""}, {7, "01/12/2026"}, {8, "01"}, {9, ""}},
         {"7|fecha de fin a lo más 5 días después de hoy|S3 EPR1.57"}},
        {RP("edu"), {{8, "2026"}}, {}},
        {RP("edu"), {{8, "2027"}}, {"8|año de 1950 al actual|S1 E29"}},
        // E17, E23, E29
        {RP("est"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E17"}},
        {RP("est"), {{5, "001"}}, {"5|4 dígitos|S1 E17"}},
        {RP("lug"), {{4, "1"}}, {"4|código fuera de la tabla E23-CATEGORIA|S1 E23"}},
        {RP("lug"), {{5, "A001"}}, {"5|4 dígitos|S1 E23"}},
        {RP("edu"), {{4, "12"}}, {"4|código fuera de la tabla E29-FORMACION|S1 E29"}},
        {RP("edu"), {{5, "2"}}, {"5|código fuera de la tabla SI-NO|S1 E29"}},
        {RP("edu"), {{5, "0"}},
         {"6|vacío cuando los estudios no son en el Perú|S1 E29", "7|vacío cuando los estudios no son en el Perú|S1 E29",
          "8|vacío cuando los estudios no son en el Perú|S1 E29"}},
        {RP("edu"), {{8, "1949"}}, {"8|año de 1950 al actual|S1 E29"}},
        {RP("edu"), {{6, "0000012345"}}, {"6|más de 9 caracteres|S1 E29"}},
        // E30
        {RP("cta"), {{4, "2"}}, {"4|código de 3 dígitos de la Tabla 36|S1 E30, S2 T36",
                                 "4|entidad que no es de las conocidas de la Tabla 36|S2 T36 [I]"}},
        {RP("cta"), {{4, "099"}}, {"4|entidad que no es de las conocidas de la Tabla 36|S2 T36 [I]"}},
        {RP("cta"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E30, S2 T36"}},
        {RP("cta"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E30"}},
        {RP("cta"), {{5, "19102457025AB"}}, {"5|cuenta de 6 a 20 dígitos|S1 E30"}},
        {RP("cta"), {{5, "1111111111111"}}, {"5|cuenta de un mismo dígito repetido|S3 ETR24.4"}},
        {RP("cta"), {{5, "1910465012780"}}, {"5|la cuenta contiene el número de documento|S3 ETR24.5"}},
        // Lengths by bank and CCIs: every length of each bank is in LargoDeLaCuentaPorBanco.
        {RP("cta"), {{5, "191024570251"}}, {"5|largo de cuenta que el banco no usa|S3 ETR24.6"}},
        {RP("cta"), {{4, "011"}}, {"5|largo de cuenta que el banco no usa|S3 ETR24.6"}},
        {RP("cta"), {{5, "00219102457025100050"}}, {}},
        {RP("cta"), {{5, "00319102457025100040"}}, {"5|CCI que no empieza con el código del banco|S3 ETR24.7"}},
        {RP("cta"), {{5, "00219102457025100051"}}, {"5|dígitos de control del CCI errados|S3 ETR24.7"}},
        {RP("cta"), {{5, "00219102457025100150"}}, {"5|dígitos de control del CCI errados|S3 ETR24.7"}},
        {RP("cta"), {{4, "018"}, {5, "01800000412345678903"}}, {}},
        {RP("cta"), {{4, "018"}, {5, "01800000912345678908"}}, {"5|CCI del Banco de la Nación sin 0 o 4 en la posición 9|S3 ETR24.7"}},
        {RP("cta"), {{4, "009"}, {5, "00963200000380987111"}}, {}},
        {RP("cta"), {{4, "009"}, {5, "00963200000380987101"}}, {"5|dígitos de control del CCI errados|S3 ETR24.7"}},
        {RP("cta"), {{4, "007"}, {5, "00219102457025100050"}}, {"5|CCI que no empieza con el código del banco|S3 ETR24.7"}},
        {RP("cta"), {{4, "805"}, {5, "80519102457025100040"}}, {}},
        {RP("cta"), {{4, "805"}, {5, "191024570251"}}, {}},
        // E31
        {RP("aos"), {{4, "2"}}, {"4|código fuera de la tabla E31-CATEGORIA|S1 E31"}},
        {RP("aos"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E31, S2 T37"}},
        {RP("aos"), {{6, ""}}, {"6|campo obligatorio vacío|S1 E31"}},
        {RP("aos"), {{7, "1/2/2025"}}, {"7|fecha dd/mm/aaaa|S1 E31"}},
        // E24
        {BAJA, {{10, "07"}}, {"10|código fuera de la tabla T19|S1 E24, S2 T19"}},
        {BAJA, {{11, ""}}, {"11|campo obligatorio vacío|S1 E24"}},
        {BAJA, {{12, "01"}}, {"12|código fuera de la tabla T20|S1 E24, S2 T20"}},
        {BAJA, {{6, "10-05-1982"}}, {"6|fecha dd/mm/aaaa|S1 E24"}},
        {BAJA, {{9, ""}}, {"9|campo obligatorio vacío|S1 E24"}},
        // E13
        {ALTA, {{6, ""}}, {"6|campo obligatorio vacío|S1 E13"}},
        {ALTA, {{7, ""}, {8, ""}}, {"7|algún apellido|S1 E13"}},
        {ALTA, {{10, "F"}}, {"10|código fuera de la tabla SEXO|S1 E13"}},
        {ALTA, {{11, "01"}}, {"11|código fuera de la tabla T19|S1 E13, S2 T19"}},
        {ALTA, {{12, "5"}}, {"12|código fuera de la tabla T27|S1 E13, S2 T27", "12|cónyuge: documento 05, 06 o 07|S1 E13, S2 T27"}},
        {ALTA, {{12, "08"}}, {"12|cónyuge: documento 05, 06 o 07|S1 E13, S2 T27"}},
        {ALTA, {{11, "03"}, {12, "05"}}, {"12|concubina(o): documento 08, 09 u 11|S1 E13, S2 T27"}},
        {ALTA, {{11, "03"}, {12, "08"}, {13, ""}},
         {"13|número del documento que acredita obligatorio para concubina(o) e hijo mayor incapacitado|S1 E13"}},
        {ALTA, {{11, "06"}, {12, "01"}}, {"12|hijo mayor de edad (06) solo con resolución de incapacidad (04)|S1 E13, S2 T27"}},
        {ALTA, {{11, "06"}, {12, "04"}, {13, ""}},
         {"13|número del documento que acredita obligatorio para concubina(o) e hijo mayor incapacitado|S1 E13"}},
        {ALTA, {{11, "04"}, {12, "01"}}, {"14|mes de concepción obligatorio para la gestante|S1 E13"}},
        {ALTA, {{11, "04"}, {12, "08"}, {14, "082026"}}, {"12|gestante: documento 01, 02 o 03|S1 E13, S2 T27"}},
        {ALTA, {{11, "04"}, {12, "01"}, {14, "132026"}}, {"14|mes y año mmaaaa|S1 E13"}},
        {ALTA, {{14, "082026"}}, {"14|mes de concepción solo para la gestante|S1 E13"}},
        {ALTA, {{11, "05"}, {12, ""}, {6, "01/12/2008"}}, {}},
        {ALTA, {{11, "05"}, {12, ""}, {6, "30/11/2008"}},
         {"6|hijo menor de edad (05): menos de 18 años el día del envío|S2 T19"}},
        {ALTA, {{11, "06"}, {12, "04"}, {6, "01/12/2008"}},
         {"6|hijo mayor de edad (06): 18 años o más el día del envío|S2 T19"}},
        {ALTA, {{11, "06"}, {12, "04"}, {6, "30/11/2008"}}, {}},
        {ALTA, {{13, "ACTA-0000000000000001"}}, {"13|más de 20 caracteres|S1 E13"}},
        {ALTA, {{43, "3"}}, {}},
        {ALTA, {{44, "A1"}}, {"44|código LDN de la Tabla 29|S1 E13, S2 T29"}},
        {ALTA, {{45, "99887766554"}}, {"45|más de 10 caracteres|S1 E13"}},
        {ALTA, {{46, "promero.correo.example"}}, {"46|el correo lleva \"@\"|S1 E13"}},
        // E7
        {PL("ps4"), {{3, ""}, {4, ""}}, {"3|algún apellido|S1 E7"}},
        {PL("ps4"), {{3, "                                   SILVA"}}, {"3|blancos alrededor del campo|S3"}},
        {PL("ps4"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E7"}},
        {PL("ps4"), {{6, "0"}}, {"6|código fuera de la tabla E7-DOMICILIADO|S1 E7"}},
        {PL("ps4"), {{1, "01"}, {2, "40123876"}}, {"1|prestador domiciliado: TD 06 (RUC)|S1 E7"}},
        {PL("ps4"), {{1, "01"}, {2, "40123876"}, {6, "2"}}, {}},
        {PL("ps4"), {{2, "1040123876"}}, {"2|RUC de 11 dígitos|S1 (RUC Texto 11)"}},
        {PL("ps4"), {{7, "9"}}, {"7|código fuera de la tabla T25|S1 E7, S2 T25"}},
        // E12
        {PL("or5"), {{3, "000020555012340"}}, {"3|11 dígitos|S1 E12"}},
        {PL("or5"), {{4, ".50"}}, {"4|número con el dígito de las unidades|S1 E12"}},
        {PL("or5"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E12"}},
        {"060120260120604128731.REG", {{1, "22"}}, {"1|código fuera de la tabla T3-REG|S1 reglas comunes"}},
        // E14, E15
        {PL("jor"), {{3, "361"}}, {"3|fuera del rango 0 a 360|S1 E14"}},
        {PL("jor"), {{3, "1600"}}, {"3|a lo más 3 enteros|S1 E14", "3|fuera del rango 0 a 360|S1 E14"}},
        {PL("jor"), {{3, "160.5"}}, {"3|número entero, sin decimales|S1 E14"}},
        {PL("jor"), {{3, ""}}, {"3|campo obligatorio vacío|S1 E14"}},
        {PL("jor"), {{4, "75"}}, {"4|fuera del rango 0 a 59|S1 E14"}},
        {PL("jor"), {{5, "400"}}, {"5|fuera del rango 0 a 360|S1 E14"}},
        {PL("jor"), {{6, "60"}}, {"6|fuera del rango 0 a 59|S1 E14"}},
        {PL("snl"), {{3, "13"}}, {"3|código fuera de la tabla T21|S1 E15, S2 T21"}},
        {PL("snl"), {{3, "5"}}, {"3|código fuera de la tabla T21|S1 E15, S2 T21"}},
        {PL("snl"), {{4, "45"}}, {"4|fuera del rango 0 a 31|S1 E15"}},
        {PL("snl"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E15"}},
        // E18, E19
        {PL("rem"), {{3, "121"}}, {"3|4 dígitos|S1, S2 T22", "3|código de la Tabla 22|S1, S2 T22"}},
        {PL("rem"), {{3, "1041"}}, {"3|código de la Tabla 22|S1, S2 T22"}},
        {PL("rem"), {{3, "0604"}}, {"3|concepto que la estructura 18 no admite|S1 E18"}},
        {PL("rem"), {{3, "0616"}}, {"3|concepto que la estructura 18 no admite|S1 E18"}},
        {PL("rem"), {{3, "0605"}}, {}},
        {PL("rem"), {{4, ""}}, {"4|monto devengado con el pagado|S1 E18"}},
        {PL("rem"), {{5, ""}}, {"5|monto pagado con el devengado|S1 E18"}},
        {PL("rem"), {{4, ".95"}}, {"4|número con el dígito de las unidades|S1 E18"}},
        {PL("rem"), {{5, "1300.505"}}, {"5|a lo más 2 decimales|S1 E18"}},
        {PL("rem"), {{4, "00001300.00"}}, {"4|ceros a la izquierda más allá de 7 enteros|S1 E18 [I]"}},
        {PL("pen"), {{3, "0605"}}, {"3|concepto que la estructura 19 no admite|S1 E19"}},
        {PL("pen"), {{3, "0606"}}, {"3|concepto que la estructura 19 no admite|S1 E19"}},
        {PL("pen"), {{3, "0608"}}, {"3|concepto que la estructura 19 no admite|S1 E19"}},
        {PL("pen"), {{3, "0603"}}, {}},
        {PL("pen"), {{4, ""}}, {"4|monto devengado con el pagado|S1 E19"}},
        {PL("pen"), {{5, ""}}, {"5|monto pagado con el devengado|S1 E19"}},
        // E20
        {PL("4ta"), {{3, "F"}}, {"3|código fuera de la tabla T23|S1 E20, S2 T23"}},
        {PL("4ta"), {{4, ""}}, {"4|serie obligatoria para R y N|S1 E20"}},
        {PL("4ta"), {{4, "E-01"}}, {"4|serie de hasta 4 alfanuméricos|S1 E20"}},
        {PL("4ta"), {{5, ""}}, {"5|número obligatorio para R y N|S1 E20"}},
        {PL("4ta"), {{3, "D"}, {4, ""}, {5, ""}}, {}},
        {PL("4ta"), {{6, "1234567890123"}}, {"6|a lo más 12 enteros|S1 E20"}},
        {PL("4ta"), {{7, "31/11/2026"}}, {"7|fecha dd/mm/aaaa|S1 E20"}},
        {PL("4ta"), {{8, "27/11/2026"}}, {"8|fecha de pago no antes de la de emisión|S1 E20"}},
        {PL("4ta"), {{8, "01/12/2026"}}, {"8|fecha de pago dentro del período declarado|S1 E20"}},
        {PL("4ta"), {{9, "2"}}, {"9|código fuera de la tabla SI-NO|S1 E20"}},
        {PL("4ta"), {{10, "0"}}, {"10|código fuera de la tabla E20-PENSION|S1 E20 (R.S. 235-2013)",
                                  "11|aporte solo con retención 1 ONP o 2 SPP|S1 E20 (R.S. 027-2014)"}},
        {PL("4ta"), {{10, "3"}}, {"11|aporte solo con retención 1 ONP o 2 SPP|S1 E20 (R.S. 027-2014)"}},
        {PL("4ta"), {{10, "3"}, {11, ""}}, {}},
        // E21, E22, E25
        {PL("for"), {{3, ""}}, {"3|campo obligatorio vacío|S1 E21"}},
        {PL("for"), {{3, "1025,50"}}, {"3|decimales con \".\", sin separador de miles|S1 E21"}},
        {PL("pte"), {{3, ".95"}}, {"3|número con el dígito de las unidades|S1 E22"}},
        {PL("pte"), {{3, "100.01"}}, {"3|fuera del rango 0 a 100|S1 E22"}},
        {PL("pte"), {{4, "31OO"}}, {"4|número|S1 E22"}},
        {PL("tas"), {{3, "3"}}, {"3|código fuera de la tabla E25-INDICADOR|S1 E25"}},
        {PL("tas"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E25"}},
        {PL("tas"), {{4, "101"}}, {"4|fuera del rango 0 a 100|S1 E25"}},
        // E26, E27, E28
        {PL("toc"), {{3, "1"}}, {"3|código fuera de la tabla E26-ASEGURA|S1 E26 (R.S. 223-2017)"}},
        {PL("toc"), {{4, "3"}}, {"4|código fuera de la tabla E26-VIDA|S1 E26"}},
        {PL("toc"), {{5, "3"}}, {"5|código fuera de la tabla E26-FDSA|S1 E26 [I]"}},
        {PL("toc"), {{6, "0"}}, {"6|código fuera de la tabla E7-DOMICILIADO|S1 E26"}},
        {PL("poc"), {{3, "2"}}, {"3|código fuera de la tabla SI-NO|S1 E27"}},
        {PL("sec"), {{3, "00"}}, {"3|semana contributiva de 1 a 53|S1 E28"}},
        {PL("sec"), {{3, "54"}}, {"3|semana contributiva de 1 a 53|S1 E28"}},
        {PL("sec"), {{3, "5"}}, {}},
        {PL("sec"), {{4, "2"}, {5, ""}}, {"4|código fuera de la tabla SI-NO|S1 E28"}},
        {PL("sec"), {{4, "1"}, {5, "8"}}, {"5|cargo de 1 a 7 con actividad pesquera|S1 E28"}},
        {PL("sec"), {{4, "0"}}, {"5|cargo vacío sin actividad pesquera|S1 E28"}},
        {PL("sec"), {{4, "0"}, {5, " "}}, {"5|blancos alrededor del campo|S3", "5|cargo vacío sin actividad pesquera|S1 E28"}},
        {PL("sec"), {{4, "0"}, {5, ""}}, {}},
        // Mandatory fields left empty.
        {RP("esp"), {{1, ""}}, {"1|campo obligatorio vacío|S1 E1"}},
        {RP("pen"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E6, S2 T8"}},
        {RP("pen"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E6, S2 T11"}},
        {RP("pfl"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E9, S2 T18"}},
        {RP("ter"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E10"}},
        {RP("ter"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E10"}},
        {RP("per"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E11"}},
        {RP("per"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E11", "9|EPS solo en el régimen de salud|S1 E11"}},
        {RP("est"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E17"}},
        {RP("lug"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E23"}},
        {RP("lug"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E23"}},
        {RP("edu"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E29"}},
        {RP("edu"), {{5, ""}}, {"5|campo obligatorio vacío|S1 E29"}},
        {RP("aos"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E31"}},
        {BAJA, {{6, ""}}, {"6|campo obligatorio vacío|S1 E24"}},
        {BAJA, {{10, ""}}, {"10|campo obligatorio vacío|S1 E24, S2 T19"}},
        {BAJA, {{12, ""}}, {"12|campo obligatorio vacío|S1 E24, S2 T20"}},
        {ALTA, {{9, ""}}, {"9|campo obligatorio vacío|S1 E13"}},
        {ALTA, {{10, ""}}, {"10|campo obligatorio vacío|S1 E13"}},
        {ALTA, {{11, ""}}, {"11|campo obligatorio vacío|S1 E13, S2 T19"}},
        {PL("ps4"), {{6, ""}}, {"6|campo obligatorio vacío|S1 E7"}},
        {PL("ps4"), {{7, ""}}, {"7|campo obligatorio vacío|S1 E7, S2 T25"}},
        {PL("or5"), {{3, ""}}, {"3|campo obligatorio vacío|S1 E12"}},
        {"060120260120604128731.REG", {{3, ""}}, {"3|campo obligatorio vacío|S1 E12"}},
        {"060120260120604128731.REG", {{4, ""}}, {"4|campo obligatorio vacío|S1 E12"}},
        {PL("jor"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E14"}},
        {PL("snl"), {{3, ""}}, {"3|campo obligatorio vacío|S1 E15, S2 T21"}},
        {PL("rem"), {{3, ""}}, {"3|campo obligatorio vacío|S1, S2 T22"}},
        {PL("pen"), {{3, ""}}, {"3|campo obligatorio vacío|S1, S2 T22"}},
        {PL("pen"), {{3, "3000"}}, {"3|código de la Tabla 22|S1, S2 T22"}},
        {PL("4ta"), {{3, ""}}, {"3|campo obligatorio vacío|S1 E20, S2 T23"}},
        {PL("4ta"), {{6, ""}}, {"6|campo obligatorio vacío|S1 E20"}},
        {PL("4ta"), {{7, ""}}, {"7|campo obligatorio vacío|S1 E20"}},
        {PL("4ta"), {{8, ""}}, {"8|campo obligatorio vacío|S1 E20"}},
        {PL("4ta"), {{10, ""}}, {"10|campo obligatorio vacío|S1 E20 (R.S. 235-2013)",
                                 "11|aporte solo con retención 1 ONP o 2 SPP|S1 E20 (R.S. 027-2014)"}},
        {PL("tas"), {{3, ""}}, {"3|campo obligatorio vacío|S1 E25"}},
        {PL("sec"), {{3, ""}}, {"3|campo obligatorio vacío|S1 E28"}},
        {PL("sec"), {{4, ""}}, {"4|campo obligatorio vacío|S1 E28", "5|cargo vacío sin actividad pesquera|S1 E28"}},
        // Every field: no control character, no blanks around it.
        {RP("ter"), {{4, "2052876\t1047"}}, {"4|carácter de control en el campo|S3 EPR1.36", "4|11 dígitos|S1 E10"}},
        {PL("jor"), {{3, " 160"}}, {"3|blancos alrededor del campo|S3", "3|número|S1 E14"}},
    };
    // Each case builds its own line from the base, so their order does not matter and a failure in
    // one leaves the others intact.
    for (const TCaso& c : casos)
        Probar(c);
}

// The lengths SUNAT takes at each bank, every length from 6 to 20 digits; 20 is the CCI.
TEST(ReglasSunat, LargoDeLaCuentaPorBanco)
{
    const struct
    {
        const char* banco;
        QList<int> largos;             // empty: the bank's lengths are not checked
    } casos[] = {{"002", {13, 14, 20}}, {"011", {18, 20}}, {"003", {13, 20}}, {"009", {10, 14, 20}},
                 {"018", {11, 20}},     {"038", {12, 20}}, {"099", {}},       {"805", {}}};
    // Twenty varied digits from which shorter accounts are cut. They are not one repeated digit, a
    // pattern the check refuses under another rule.
    const QString digitos = QStringLiteral("19102457025107364819");
    for (const auto& c : casos) {
        const QString banco = QString::fromLatin1(c.banco);
        // Stops at 19 because a number of 20 digits is judged as a CCI, by its bank code and check
        // digits, and an arbitrary cut would fail for those reasons. The 20 in the lists is
        // covered by the CCI built below.
        for (int largo = 6; largo < 20; ++largo) {
            const TFallaCuentaSunat falla = RevisarCuentaSunat(banco, digitos.left(largo)).Falla;
            // An empty list accepts each length from 6 to 19, which is what banks 099 and 805
            // expect here. For 002 it comes out true at 13 and 14.
            const bool toma = c.largos.isEmpty() || c.largos.contains(largo);
            EXPECT_EQ(falla, toma ? TFallaCuentaSunat::Ninguna : TFallaCuentaSunat::Largo) << c.banco << " " << largo;
        }
        // A CCI of the bank: its code, the office, the account and the two check digits.
        const QString cuenta = QStringLiteral("000412345678");
        // Three digits of bank, three of office, twelve of account and two of control make 20. The
        // first control digit covers bank and office, the second the account. For 002 they are 8
        // and 4, giving "00200000041234567884". The ninth digit is 0, which bank 018 also requires
        // to be 0 or 4.
        const QString cci = banco + QStringLiteral("000") + cuenta +
                            QString::number(DigitoControlCci(QString(banco + QStringLiteral("000")))) +
                            QString::number(DigitoControlCci(cuenta));
        // A CCI is accepted at each of these banks, including the two whose ordinary lengths are
        // not checked.
        EXPECT_EQ(RevisarCuentaSunat(banco, cci).Falla, TFallaCuentaSunat::Ninguna) << c.banco;
    }
}

// The CCI's check digits: the published example and the products of 10 or more.
TEST(ReglasSunat, DigitosDeControlDelCci)
{
    // The values agree with weights 1, 2, 1, 2 from the left, adding the digits of each product
    // and taking what is left to the next ten. For "009632" that is 9 + (1 + 2) + 3 + 4 = 19, so
    // 1. For "05" it is 10, counted as 1, so 9. For "19" it is 1 + 9 = 10, so 0 and not 10.
    const struct
    {
        const char* digitos;
        // The expected digit, or -1 when the input holds something other than digits, as "0A"
        // does.
        int control;
    } casos[] = {{"009632", 1}, {"000003809871", 1}, {"05", 9}, {"9", 1}, {"19", 0}, {"000000", 0}, {"0A", -1}};
    for (const auto& c : casos)
        EXPECT_EQ(DigitoControlCci(QString::fromLatin1(c.digitos)), c.control) << c.digitos;
    // The two halves tested above, "009632" and "000003809871", followed by their control digits 1
    // and 1, form a complete CCI that the account check accepts.
    EXPECT_EQ(RevisarCuentaSunat(QStringLiteral("009"), QStringLiteral("00963200000380987111")).Falla,
              TFallaCuentaSunat::Ninguna);
}

// The faults a clerk plants by hand in a good file, each found where it is.
TEST(ReglasSunat, FallasPlantadasAMano)
{
    // These cases give the raw bytes because most of them break the frame of the line, its
    // separators or its ending, which Linea would always write correctly. Their findings are not
    // recorded for the coverage test.
    const struct
    {
        const char* archivo;
        const char* bytes;
        // Field 0 stands for the line as a whole. Several findings are separated by a line feed,
        // in the order reported, and "" means that the bytes must pass. In the last case a bare LF
        // cuts a name in two: each half counts as a line of 4 fields, and the first is also
        // reported for its ending.
        const char* esperado;          // "line:field:rule"
    } casos[] = {
        {RP("ter"), "01|41765430||20528761047|1\r\n", "1:5:falta el \"|\" tras el último campo"},
        {RP("ter"), "01|41765430||20528761047|1|X\r\n", "1:0:nada después del último \"|\""},
        {RP("ter"), "01|41765430||20528761047|1| \r\n", "1:0:nada después del último \"|\""},
        {RP("ter"), "01|41765430||20528761047|1|\n", "1:0:fin de línea CR LF"},
        {RP("ter"), "01|41765430||20528761047|1|1|\r\n", "1:0:se esperan 5 campos, hay 6"},
        {RP("ter"), "01|41765430||20528761047|1|", "1:0:la última línea termina en un salto de línea"},
        {RP("ter"), "01|41765430||20528761047|1|\r\r\n", "1:0:CR suelto dentro de la línea"},
        {RP("ter"), "01|4176543||20528761047|1|\r\n", "1:2:DNI de 8 dígitos"},
        {RP("med"), "20528761047|749000|31/02/2026|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {RP("ide"),
         "01|46501278||27/01/1990|FARFAN|QUINTO|DANIEL|M|9589||954123678|dfarfan@correo.example|" DIRECCION
         "|" SIN_DIRECCION "|1|\r\n",
         "1:8:código fuera de la tabla SEXO"},
        {PL("jor"), "01|20456178|160|75|0|0|\r\n", "1:4:fuera del rango 0 a 59"},
        {PL("snl"), "01|44012398|21|45|\r\n", "1:4:fuera del rango 0 a 31"},
        {RP("cta"), "01|46501278||002|19102457025A0|\r\n",
         "1:5:cuenta de 6 a 20 dígitos"},
        {PL("toc"), "00|20456178|0|0|0|1|\r\n", "1:1:código fuera de la tabla T3"},
        // Five studies of each formación (field 4): ten rows and no finding.
        {RP("edu"),
         "01|40315982||13|1|000001234|000451|1999|\r\n01|40315982||13|1|000001234|000452|1999|\r\n"
         "01|40315982||13|1|000001234|000453|1999|\r\n01|40315982||13|1|000001234|000454|1999|\r\n"
         "01|40315982||13|1|000001234|000455|1999|\r\n01|40315982||11|1|000001234|000451|1999|\r\n"
         "01|40315982||11|1|000001234|000452|1999|\r\n01|40315982||11|1|000001234|000453|1999|\r\n"
         "01|40315982||11|1|000001234|000454|1999|\r\n01|40315982||11|1|000001234|000455|1999|\r\n",
         ""},
        // A "|" or a line break inside a name breaks the line.
        {PL("ps4"), "06|10401238761|SILVA|OR|TIZ|ERNESTO|1|0|\r\n", "1:0:se esperan 7 campos, hay 8"},
        {PL("ps4"), "06|10401238761|SILVA|OR\nTIZ|ERNESTO|1|0|\r\n",
         "1:0:fin de línea CR LF\n1:0:se esperan 7 campos, hay 4\n2:0:se esperan 7 campos, hay 4"},
    };
    // The assertion here leaves the test altogether, unlike in Probar, so an unrecognised name
    // hides the cases after it.
    for (const auto& c : casos) {
        const TReglasEstructura* r = ReglasDeArchivo(QString::fromLatin1(c.archivo));
        ASSERT_NE(r, nullptr) << c.archivo;
        QStringList h;
        // The section is left out and the line number put in, since a fault in the frame can move
        // a finding to another line.
        for (const THallazgoSunat& x : ValidarContenidoSunat(*r, QString::fromLatin1(c.archivo), QByteArray(c.bytes)))
            h << QStringLiteral("%1:%2:%3").arg(x.Linea).arg(x.Campo).arg(x.Regla);
        EXPECT_EQ(h.join(QLatin1Char('\n')).toStdString(), c.esperado) << c.bytes;
    }
}

// File names: the RUC of 11 digits, the period, the day of sending and the ending.
CASOS(NombresDeArchivo)
{
    const struct
    {
        const char* nombre;
        const char* regla;             // nullptr: a good name
    } casos[] = {
        {RP("ide"), nullptr},
        {"RP_.ide", "nombre RP_ + RUC de 11 dígitos + extensión"},
        {"RP_2060412873.tra", "nombre RP_ + RUC de 11 dígitos + extensión"},
        {PL("rem"), nullptr},
        {"0601202611.rem", "nombre 0601 + año + mes + RUC de 11 dígitos + extensión"},
        {"060120261320604128731.jor", "nombre 0601 + año + mes + RUC de 11 dígitos + extensión"},
        {"060120260220604128731.REG", nullptr},
        {"060120261120604128731.REG", "regularización solo en las declaraciones de enero y febrero"},
        {ALTA, nullptr},
        {"rd_20604128731_30112026_alta.txt", nullptr},
        {"RD_20604128731_30112026.txt", "nombre RD_ + RUC de 11 dígitos + _ + día de envío DDMMAAAA + _ALTA.TXT"},
        {"RD__30112026.txt", "nombre RD_ + RUC de 11 dígitos + _ + día de envío DDMMAAAA + _ALTA.TXT"},
        {BAJA, nullptr},
        {"RD_20604128731_32112026_BAJA.TXT", "nombre RD_ + RUC de 11 dígitos + _ + día de envío DDMMAAAA + _BAJA.TXT"},
    };
    // The hand-written names and those derived from kBases are gathered in one list, so both go
    // through the same check and the same recording. Byte arrays are used because the derived
    // names need storage of their own.
    QList<std::pair<QByteArray, QByteArray>> todos;
    // A good name is stored with an empty rule, which equals the empty list of findings it must
    // give.
    for (const auto& c : casos)
        todos << std::pair{QByteArray(c.nombre), c.regla ? QByteArray(c.regla) : QByteArray()};
    // Every file's name with a RUC of 10 digits.
    for (const TBase& b : kBases) {
        // A copy, because the replacement below changes it in place and kBases has to stay as it
        // is.
        QByteArray nombre(b.archivo);
        // Drops the last digit of the RUC, which leaves the rest of the name valid, so the one
        // fault is the length.
        nombre.replace("20604128731", "2060412873");
        // The message depends on the family of names, not on the structure. The .REG file begins
        // with 0601 and so expects the common message of that family; its period, February 2026,
        // raises nothing more.
        const QByteArray familia = nombre.startsWith("RP_")    ? "nombre RP_ + RUC de 11 dígitos + extensión"
                                   : nombre.startsWith("0601") ? "nombre 0601 + año + mes + RUC de 11 dígitos + extensión"
                                   : nombre.endsWith("ALTA.TXT")
                                       ? "nombre RD_ + RUC de 11 dígitos + _ + día de envío DDMMAAAA + _ALTA.TXT"
                                       : "nombre RD_ + RUC de 11 dígitos + _ + día de envío DDMMAAAA + _BAJA.TXT";
        todos << std::pair{nombre, familia};
    }
    for (const auto& [nombre, regla] : todos) {
        // The structure has to be found even when the name is badly formed, or there would be no
        // rules to judge it by. "RD_20604128731_30112026.txt" names neither ending, and the
        // message expected for it is the one of the ALTA file.
        const TReglasEstructura* r = ReglasDeArchivo(QString::fromLatin1(nombre));
        ASSERT_NE(r, nullptr) << nombre.toStdString();
        QStringList h;
        for (const THallazgoSunat& x : ValidarNombreSunat(*r, QString::fromLatin1(nombre))) {
            h << x.Regla;
            // Recorded under field 0, as the coverage test asks for the rules of a name.
            Cubiertos()[r->Archivo].insert(QStringLiteral("0|") + x.Regla);
        }
        // At most one finding is expected per name, even where a name lacks several parts.
        EXPECT_EQ(h.join(QLatin1Char('\n')).toStdString(), regla.toStdString()) << nombre.toStdString();
    }
}

// The keys of a file: a person (or a person's concept, week, receipt) once, a row at most
// as often as SUNAT takes it.
CASOS(ClavesDelArchivo)
{
    // Rule texts shared by many rows; the sections differ and are added in each row.
    const QString persona = QStringLiteral("persona repetida en el archivo");
    const QString clave = QStringLiteral("línea repetida para la misma persona y clave");
    // Each row repeats the base line of a file until it passes what SUNAT takes. The limits are
    // met exactly: 26 establishments break the limit of 25, five studies pass and the sixth does
    // not, and .per takes two equal rows and refuses the third.
    const struct
    {
        const char* archivo;
        // The number of lines written, which is also the number of the line where the finding must
        // fall.
        int copias;
        // Needed where equal rows would break the rule against repeated rows before reaching the
        // limit on their number: field 5 for .est and .lug, field 7 for .edu.
        int varia;                     // a field given another value on each line, 0: none
        QString esperado;              // "field|rule|section" of the last line
    } casos[] = {
        {RP("ide"), 2, 0, "0|" + persona + "|S3 EPE1.12"},
        {RP("tra"), 2, 0, "0|" + persona + "|S1 E5 [I]"},
        {RP("pen"), 2, 0, "0|" + persona + "|S1 E6 [I]"},
        {RP("per"), 3, 0, "0|más de dos filas con los mismos campos 1 a 5|S3 EPR1.33"},
        {RP("est"), 2, 0, "0|fila repetida|S3 ETR11.4"},
        {RP("est"), 26, 5, "0|más de 25 establecimientos por trabajador|S3 ETR11.5"},
        {RP("lug"), 2, 0, "0|fila repetida|S1 E23 [I]"},
        {RP("lug"), 26, 5, "0|más de 25 lugares por persona|S1 E23"},
        {RP("edu"), 2, 0, "0|estudio repetido (campos 1 a 7)|S3 ETR23.11"},
        {RP("edu"), 5, 7, ""},
        {RP("edu"), 6, 7, "0|más de 5 estudios por formación|S3 ETR23.9"},
        {RP("cta"), 2, 0, "0|más de una cuenta por trabajador|S3 ETR24.1"},
        {ALTA, 2, 0, "0|derechohabiente repetido en el archivo|S1 E13"},
        {BAJA, 2, 0, "0|derechohabiente repetido en el archivo|S1 E24"},
        {PL("ps4"), 2, 0, "0|" + persona + "|S1 [I]"},
        {PL("or5"), 2, 0, "0|" + persona + "|S1 [I]"},
        {"060120260120604128731.REG", 2, 0, "0|" + persona + "|S1 [I]"},
        {PL("jor"), 2, 0, "0|" + persona + "|S1 [I]"},
        {PL("snl"), 2, 0, "0|" + clave + "|S1 [I]"},
        {PL("rem"), 2, 0, "0|" + clave + "|S1 [I]"},
        {PL("pen"), 2, 0, "0|" + clave + "|S1 [I]"},
        {PL("4ta"), 2, 0, "0|" + clave + "|S1 [I]"},
        {PL("for"), 2, 0, "0|" + persona + "|S1 [I]"},
        {PL("pte"), 2, 0, "0|" + persona + "|S1 [I]"},
        {PL("tas"), 2, 0, "0|" + clave + "|S1 [I]"},
        {PL("toc"), 2, 0, "0|" + persona + "|S1 [I]"},
        {PL("poc"), 2, 0, "0|" + persona + "|S1 [I]"},
        {PL("sec"), 2, 0, "0|" + clave + "|S1 [I]"},
    };
    for (const auto& c : casos) {
        const QString archivo = QString::fromLatin1(c.archivo);
        const TReglasEstructura* r = ReglasDeArchivo(archivo);
        ASSERT_NE(r, nullptr) << c.archivo;
        QByteArray bytes;
        // Counts from 1 so that the varied field never gets "0000" and the count ends at the
        // number of the last line.
        for (int i = 1; i <= c.copias; ++i) {
            // Four digits, "0001" to "0026", the form that field 5 of .est and .lug demands. It is
            // a named variable because TCambio keeps just the pointer: the bytes must live until
            // Linea has used them on the next line.
            const QByteArray valor = QByteArray::number(i).rightJustified(4, '0');
            bytes += c.varia ? Linea(archivo, {{c.varia, valor.constData()}}) : Linea(archivo, {});
        }
        QStringList h;
        for (const THallazgoSunat& x : ValidarContenidoSunat(*r, archivo, bytes)) {
            // The earlier copies are within what is allowed, so a finding on any line but the last
            // means that the check counts wrongly or reports the first occurrence instead of the
            // one in excess.
            EXPECT_EQ(x.Linea, c.copias) << c.archivo;
            h << QStringLiteral("%1|%2|%3").arg(x.Campo).arg(x.Regla, x.Seccion);
            // Recorded under field 0, where the coverage test looks for the uniqueness rules.
            Cubiertos()[r->Archivo].insert(QStringLiteral("0|") + x.Regla);
        }
        EXPECT_EQ(h.join(QLatin1Char('\n')).toStdString(), c.esperado.toStdString()) << c.archivo;
    }
}

// What travels together in one T-REGISTRO load: the files of a folder, read as one.
TEST(ReglasSunat, ReglasEntreArchivos)
{
    // One worker, 46501278, complete in six files that agree with each other, so a case can take
    // away or alter one thing and see the rule that notices. The base lines of .per, .est and .edu
    // belong to another purpose or another person, hence the lines written out here.
    const QMap<QString, QStringList> buena = {
        {QStringLiteral(RP("ide")), {Base(QStringLiteral(RP("ide")))}},
        {QStringLiteral(RP("tra")), {Base(QStringLiteral(RP("tra")))}},
        {QStringLiteral(RP("per")), {QStringLiteral("01|46501278||1|1|03/11/2026|||")}},
        {QStringLiteral(RP("est")), {QStringLiteral("01|46501278||20604128731|0001")}},
        {QStringLiteral(RP("edu")), {QStringLiteral("01|46501278||13|1|000001234|000456|1999")}},
        {QStringLiteral(RP("cta")), {Base(QStringLiteral(RP("cta")))}},
    };
    // The good .ide line with another birth date. The period starts on 03/11/2026: someone born on
    // 04/11/2014 is still 11 that day and is reported, while someone born on 03/11/2014 turns 12
    // on it and passes.
    const auto nacido = [](const char* fecha) {
        return Base(QStringLiteral(RP("ide"))).replace(QStringLiteral("27/01/1990"), QString::fromLatin1(fecha));
    };
    // A different worker, 40315982, whose own line asks for nothing in other files: education 01
    // needs no studies and payment type 1 no account. Used in place of the good line, it leaves
    // the person of .ide without worker data as the one thing wrong.
    const QString otraTra = QStringLiteral("01|40315982||01|01|241101|0||0|01|0|1|0|0|1|2400.00|1|0|0|1|01|0|");
    const struct
    {
        // A file listed here replaces the good lines completely, so rows to be kept must be
        // repeated. An empty list of lines leaves the file out of the folder, which is different
        // from a file without rows.
        QMap<QString, QStringList> cambios;   // a file's lines in place of the good ones; none: no file
        // Sorted as text, not by number, so field 10 comes before field 4 and .cta before .tra.
        // Repeated findings are listed as often as they occur, as in the case of a closed period
        // beside an open one.
        QStringList esperados;                // "file:line:field|rule|section", sorted
    } casos[] = {
        {{}, {}},
        {{{RP("tra"), {otraTra}}}, {RP("ide") ":1:0|alta sin sus datos de trabajador (estructura 5)|S3 EPR1.28"}},
        {{{RP("per"), {QStringLiteral("01|46501278||1|2|03/11/2026||21|")}}},
         {RP("ide") ":1:0|alta sin su período (estructura 11)|S3 EPR1.28",
          RP("tra") ":1:21|no va para el tipo de trabajador 19, 20, 21, 23, 66, 71, 88 a 91 o 98|S1 E5"}},
        {{{RP("est"), {QStringLiteral("01|40315982||20604128731|0001")}}},
         {RP("ide") ":1:0|alta sin establecimiento (estructura 17; salvo TT 66, 71, 73, 88)|S3 EPR1.28, ETR11.6 [I]"}},
        {{{RP("edu"), {QStringLiteral("01|40315982||13|1|000001234|000456|1999")}}},
         {RP("tra") ":1:5|situación educativa 11 o 13 a 21: los estudios van en la estructura 29|S3 EPR1.28"}},
        {{{RP("cta"), {QStringLiteral("01|40315982||002|1910245702510")}}},
         {RP("tra") ":1:20|tipo de pago 2: la cuenta va en la estructura 30|S3 EPR1.28"}},
        {{{RP("tra"), {Base(QStringLiteral(RP("tra"))).replace(QStringLiteral("|2|01|0|"), QStringLiteral("|1|01|0|"))}}},
         {RP("cta") ":1:4|cuenta solo con tipo de pago 2 (depósito en cuenta)|S3 ETR24.2"}},
        {{{RP("per"), {QStringLiteral("01|46501278||1|1|03/11/2026|||"), QStringLiteral("01|46501278||1|1||30/11/2026|01|")}}},
         {RP("per") ":1:0|alta y baja de la misma persona en una carga|S3 EPR1.32",
          RP("per") ":2:0|baja con otros datos de la persona en la carga|S3 EPR1.48",
          RP("per") ":2:0|baja con otros datos de la persona en la carga|S3 EPR1.48",
          RP("tra") ":1:17|situación 1 (activo) con el período cerrado en la carga|S5 ETR22.2"}},
        {{{RP("per"), {QStringLiteral("01|46501278||1|1|03/11/2026|||"), QStringLiteral("01|46501278||1|4|03/11/2026||02|")}}},
         {RP("tra") ":1:8|CUSPP solo para afiliados a una AFP (régimen 21 a 25)|S1 E5"}},
        {{{RP("per"), {QStringLiteral("01|46501278||1|1|03/11/2026|||"), QStringLiteral("01|46501278||1|4|03/11/2026||21|")}},
          {RP("tra"), {Base(QStringLiteral(RP("tra"))).replace(QStringLiteral("634567RGLAZ5"), QString())}}},
         {RP("per") ":2:8|afiliado a una AFP sin CUSPP en la estructura 5|S3 ETR16.22"}},
        {{{RP("pfl"), {QStringLiteral("01|46501278||01|1|13|241101|1|0|3|0")}}},
         {RP("pfl") ":1:8|madre con responsabilidad familiar: solo mujeres|S1 E9"}},
        {{{RP("pfl"), {QStringLiteral("01|46501278||01|1|13|241101|1|0|3|0")}},
          {RP("ide"), {Base(QStringLiteral(RP("ide"))).replace(QStringLiteral("|DANIEL|1|"), QStringLiteral("|DANIELA|2|"))}}},
         {}},
        // What the worker type leaves out, from the type-2 rows of the periods.
        {{{RP("per"), {QStringLiteral("01|46501278||1|1|03/11/2026|||"), QStringLiteral("01|46501278||1|2|03/11/2026||21|")}},
          {RP("tra"), {QStringLiteral("01|46501278||||241101|0|634567RGLAZ5|0||0|1|0||||1|0|0||||")}}},
         {RP("cta") ":1:4|cuenta solo con tipo de pago 2 (depósito en cuenta)|S3 ETR24.2",
          RP("tra") ":1:10|obligatorio en un alta para su tipo de trabajador|S3 EPR1.49",
          RP("tra") ":1:14|obligatorio en un alta para su tipo de trabajador|S3 EPR1.49",
          RP("tra") ":1:15|obligatorio en un alta para su tipo de trabajador|S3 EPR1.49",
          RP("tra") ":1:20|obligatorio en un alta para su tipo de trabajador|S3 EPR1.49",
          RP("tra") ":1:4|obligatorio en un alta para su tipo de trabajador|S3 EPR1.49",
          RP("tra") ":1:5|obligatorio en un alta para su tipo de trabajador|S3 EPR1.49"}},
        {{{RP("per"), {QStringLiteral("01|46501278||1|1|03/11/2026|||"), QStringLiteral("01|46501278||1|2|03/11/2026||66|"),
                       QStringLiteral("01|46501278||1|4|03/11/2026||21|")}}},
         {RP("cta") ":1:0|cuenta que no va para el tipo de trabajador 23, 66, 71, 73 o 77|S3 ETR24.3",
          RP("edu") ":1:0|estudios que no van para el tipo de trabajador 23, 66, 71, 73, 77, 88 o 98|S3 ETR23.13",
          RP("est") ":1:0|establecimiento que no va para el tipo de trabajador 66, 71, 73 u 88|S3 ETR11.6",
          RP("per") ":3:0|régimen pensionario que no va para el tipo de trabajador 66, 73, 88 o 98|S3 §7.3.9.2, ETR16.2",
          RP("tra") ":1:10|no va para el tipo de trabajador 23, 66, 71 o 73|S1 E5",
          RP("tra") ":1:14|no va para el tipo de trabajador 23, 66, 71 o 73|S1 E5",
          RP("tra") ":1:15|no va para el tipo de trabajador 23, 66, 71 o 73|S1 E5",
          RP("tra") ":1:20|no va para el tipo de trabajador 23, 66, 71 o 73|S1 E5",
          RP("tra") ":1:21|no va para el tipo de trabajador 19, 20, 21, 23, 66, 71, 88 a 91 o 98|S1 E5",
          RP("tra") ":1:4|no va para el tipo de trabajador 23, 66, 71 o 73|S1 E5",
          RP("tra") ":1:5|no va para el tipo de trabajador 23, 66, 71, 73 o 77|S1 E5",
          RP("tra") ":1:6|no va para el tipo de trabajador 23, 66 o 71|S1 E5",
          RP("tra") ":1:7|no va para el tipo de trabajador 66|S1 E5"}},
        {{{RP("per"), {QStringLiteral("01|46501278||1|1|03/11/2026|||"), QStringLiteral("01|46501278||1|2|03/11/2026||98|")}}},
         {RP("edu") ":1:0|estudios que no van para el tipo de trabajador 23, 66, 71, 73, 77, 88 o 98|S3 ETR23.13",
          RP("tra") ":1:21|no va para el tipo de trabajador 19, 20, 21, 23, 66, 71, 88 a 91 o 98|S1 E5",
          RP("tra") ":1:9|no va para el tipo de trabajador 88 o 98|S1 E5"}},
        // Twelve years old at the start of the labour period, save worker type 56.
        {{{RP("ide"), {nacido("04/11/2014")}}},
         {RP("per") ":1:6|menor de 12 años al inicio del período (salvo el tipo de trabajador 56)|S3 EPR1.61"}},
        {{{RP("ide"), {nacido("03/11/2014")}}}, {}},
        {{{RP("ide"), {nacido("04/11/2014")}},
          {RP("per"), {QStringLiteral("01|46501278||1|1|03/11/2026|||"), QStringLiteral("01|46501278||1|2|03/11/2026||56|")}}},
         {}},
        {{{RP("ide"), {nacido("04/11/2014")}}, {RP("per"), {QStringLiteral("01|46501278||2|1|03/11/2026|||")}}}, {}},
        // A rule between two files is read only when both are checked.
        {{{RP("cta"), {}}, {RP("edu"), {}}, {RP("ide"), {}}}, {}},
    };
    // The identities of the rules between files, by structure number, field and text. The first
    // set is what the library declares and the second what the cases have raised.
    QSet<QString> cruces, hechos;
    for (const TReglaCruceSunat& c : CrucesSunat())
        cruces.insert(QStringLiteral("%1:%2|%3").arg(c.Origen).arg(c.Campo).arg(c.Regla));
    // Each case gets a folder of its own, removed at the end of the turn, so files left out of one
    // case cannot be found there from the one before.
    for (const auto& c : casos) {
        QTemporaryDir carpeta;
        ASSERT_TRUE(carpeta.isValid());
        // A copy for each case: changes made to it do not reach the good set.
        QMap<QString, QStringList> archivos = buena;
        for (auto it = c.cambios.constBegin(); it != c.cambios.constEnd(); ++it)
            archivos[it.key()] = it.value();
        // Iterates over all the files of the case, changed or not, and skips those whose list was
        // emptied.
        for (auto it = archivos.constBegin(); it != archivos.constEnd(); ++it)
            if (!it.value().isEmpty()) {
                // The lines above lack the closing "|" of the last field, as those of kBases do,
                // so it is added to each one here.
                QStringList lineas;
                for (const QString& l : it.value())
                    lineas << l + QLatin1Char('|');
                vx::WriteTextLines(carpeta.filePath(it.key()), lineas);
            }
        QList<THallazgoSunat> hallazgos;
        QStringList errores;
        // A true result and the joined error texts tell a failure to read the folder apart from a
        // wrong list of findings.
        EXPECT_TRUE(ValidarRutasSunat({carpeta.path()}, hallazgos, errores)) << errores.join(' ').toStdString();
        // The findings of the rules between files (a line's own findings are the other tests').
        QStringList h;
        for (const THallazgoSunat& x : hallazgos) {
            // Built in the same shape as the entries of cruces, with the structure's number found
            // again from the file name in the finding.
            const QString regla = QStringLiteral("%1:%2|%3").arg(ReglasDeArchivo(x.Archivo)->Numero).arg(x.Campo).arg(x.Regla);
            // Findings within a single line are dropped, so the expected lists stay about the
            // rules between files.
            if (!cruces.contains(regla))
                continue;
            h << QStringLiteral("%1:%2:%3|%4|%5").arg(x.Archivo).arg(x.Linea).arg(x.Campo).arg(x.Regla, x.Seccion);
            hechos.insert(regla);
        }
        // Puts the findings in the textual order of the expected lists, so this test does not
        // depend on the order in which the files or the rules are visited.
        h.sort();
        EXPECT_EQ(h.join(QLatin1Char('\n')).toStdString(), c.esperados.join(QLatin1Char('\n')).toStdString());
    }
    // The rules between files get their own coverage check here, since the last test of the file
    // looks at the rules of each structure. A new rule between files fails here until a case
    // raises it.
    for (const QString& c : cruces)
        EXPECT_TRUE(hechos.contains(c)) << c.toStdString();
}

// A finding between files shows its own line's field: the fields far along the line too.
TEST(ReglasSunat, ElValorDeUnHallazgoEntreArchivosEsElDeSuLinea)
{
    const QString tra = Base(QStringLiteral(RP("tra")));
    // The fields of the worker's line, against which the value shown by the finding is compared.
    const QStringList campos = tra.split(QLatin1Char('|'));
    const struct
    {
        const char* archivo;
        // The third file of the folder, written beside good .ide and .tra files; it provokes the
        // finding on the .tra line. The account belongs to another person, so payment type 2 in
        // field 20 is left without one, and worker type 21 clashes with the "01" in field 21.
        QString linea;
        int campo;
    } casos[] = {
        // No account for the worker paid into one: field 20.
        {RP("cta"), QStringLiteral("01|40315982||002|1910245702510"), 20},
        // A worker type that leaves the category out: field 21.
        {RP("per"), QStringLiteral("01|46501278||1|2|03/11/2026||21|"), 21},
    };
    for (const auto& c : casos) {
        QTemporaryDir carpeta;
        ASSERT_TRUE(carpeta.isValid());
        vx::WriteTextLines(carpeta.filePath(QStringLiteral(RP("ide"))), {Base(QStringLiteral(RP("ide"))) + QLatin1Char('|')});
        vx::WriteTextLines(carpeta.filePath(QStringLiteral(RP("tra"))), {tra + QLatin1Char('|')});
        vx::WriteTextLines(carpeta.filePath(QString::fromLatin1(c.archivo)), {c.linea + QLatin1Char('|')});
        QList<THallazgoSunat> hallazgos;
        QStringList errores;
        ValidarRutasSunat({carpeta.path()}, hallazgos, errores);
        // Other findings may be in the list, since the folder lacks files on purpose; the search
        // takes the first one on the .tra file and the wanted field.
        const auto h = std::find_if(hallazgos.cbegin(), hallazgos.cend(), [&](const THallazgoSunat& x) {
            return x.Archivo == QLatin1String(RP("tra")) && x.Campo == c.campo;
        });
        // An assertion and not an expectation, because the iterator is dereferenced just below.
        ASSERT_NE(h, hallazgos.cend()) << c.campo;
        // Guards the comparison that follows: with an empty field, a finding that carried no value
        // at all would match it.
        EXPECT_FALSE(campos.value(c.campo - 1).isEmpty());
        EXPECT_EQ(h->Valor.toStdString(), campos.value(c.campo - 1).toStdString()) << c.campo;
    }
}

// A file whose own findings reach their limit still brings all its rows to the rules between
// files: the workers past that point are not missing from it.
TEST(ReglasSunat, UnArchivoConMuchasObservacionesSigueEnLasReglasEntreArchivos)
{
    const QString tra = Base(QStringLiteral(RP("tra")));
    // The document number, 46501278. It appears once in the line, so replacing that text changes
    // the worker and nothing else.
    const QString numero = tra.section(QLatin1Char('|'), 1, 1);
    ASSERT_EQ(tra.section(QLatin1Char('|'), 19, 19), QStringLiteral("2")); // paid into an account
    QStringList lineasTra, lineasCta;
    // Twice the limit, with one finding per .cta line, so the second half of the file comes after
    // the point where its findings stop being kept. That is the half this test is about.
    for (int i = 0; i < 2 * kMaximoHallazgosArchivoSunat; ++i) {
        // Starting at 40000000 keeps each number at the 8 digits of a DNI and gives each line a
        // different worker.
        const QString otro = QString::number(40000000 + i);
        // replace changes the string in place, so it works on a copy and the original line stays
        // ready for the next turn.
        lineasTra << QString(tra).replace(numero, otro) + QLatin1Char('|');
        // A bank code outside Tabla 36: one finding per line.
        lineasCta << QStringLiteral("01|%1||999|1910245702510|").arg(otro);
    }
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    vx::WriteTextLines(carpeta.filePath(QStringLiteral(RP("tra"))), lineasTra);
    vx::WriteTextLines(carpeta.filePath(QStringLiteral(RP("cta"))), lineasCta);
    QList<THallazgoSunat> hallazgos;
    QStringList errores;
    ValidarRutasSunat({carpeta.path()}, hallazgos, errores);
    // One counts the findings shown on the .cta file, the other the workers said to have no
    // account.
    int enCta = 0, sinCuenta = 0;
    for (const THallazgoSunat& h : hallazgos) {
        enCta += h.Archivo == QLatin1String(RP("cta")) ? 1 : 0;
        sinCuenta += h.Regla == QLatin1String("tipo de pago 2: la cuenta va en la estructura 30") ? 1 : 0;
    }
    // Reaching the limit exactly shows both that the file overflowed, without which the test would
    // prove nothing, and that its list was cut there.
    EXPECT_EQ(enCta, kMaximoHallazgosArchivoSunat);
    // Each worker has a row in .cta, though with a wrong bank, so none may be reported as lacking
    // an account. If reading stopped along with the findings, the workers of the second half would
    // appear here.
    EXPECT_EQ(sinCuenta, 0);
}

// A structure with more rows than the rules between files keep is left out of those rules,
// and says so: a worker past that point is not reported missing from it.
TEST(ReglasSunat, UnArchivoDemasiadoLargoNoEntraEnLasReglasEntreArchivos)
{
    // Written out here and in the last expectation, ":200001", and not taken from the library. If
    // the number of rows kept there changes, both must follow.
    constexpr int kFilas = 200000; // the rows kept per structure
    const QString tra = Base(QStringLiteral(RP("tra")));
    const QString numero = tra.section(QLatin1Char('|'), 1, 1);
    QStringList lineasCta;
    lineasCta.reserve(kFilas + 1);
    // The "<=" gives one row more than are kept, 200001 in all, the last one for the worker
    // 40200000.
    for (int i = 0; i <= kFilas; ++i)
        lineasCta << QStringLiteral("01|%1||002|1910245702510|").arg(40000000 + i);
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // The worker of the last account, past the rows kept.
    vx::WriteTextLines(carpeta.filePath(QStringLiteral(RP("tra"))),
                       {QString(tra).replace(numero, QString::number(40000000 + kFilas)) + QLatin1Char('|')});
    vx::WriteTextLines(carpeta.filePath(QStringLiteral(RP("cta"))), lineasCta);
    QList<THallazgoSunat> hallazgos;
    QStringList errores;
    ValidarRutasSunat({carpeta.path()}, hallazgos, errores);
    // Collects "file:line" for each notice that a file was left out, so that both the file and the
    // point of the cut are tested.
    QStringList cortes;
    int sinCuenta = 0;
    for (const THallazgoSunat& h : hallazgos) {
        // The notice is recognised by part of its text, so rewording it in the library without
        // these words makes the list come out empty and the last expectation fail.
        if (h.Regla.contains(QLatin1String("reglas entre archivos")))
            cortes << QStringLiteral("%1:%2").arg(h.Archivo).arg(h.Linea);
        sinCuenta += h.Regla == QLatin1String("tipo de pago 2: la cuenta va en la estructura 30") ? 1 : 0;
    }
    // The worker's account does exist, in the row that was not kept. A rule applied to the rows
    // kept would wrongly call it missing, so none of these findings may appear.
    EXPECT_EQ(sinCuenta, 0);
    // One single notice, on the .cta file, at the first row past the limit: 200000 + 1.
    EXPECT_EQ(cortes.join(' ').toStdString(), RP("cta") ":200001");
}

// Every rule of the tables met by some case of the groups, run here.
TEST(ReglasSunat, TodasLasReglasTienenSuCaso)
{
    // The groups' own tests may have run before, or not at all under a filter. Starting from an
    // empty map makes the result depend just on the calls below.
    Cubiertos().clear();
    // The groups are plain functions thanks to the CASOS macro, so their addresses can be listed.
    // A new group has to be added here as well, or the rules it alone meets are reported as
    // lacking a case.
    for (void (*grupo)() : {ClaveDeLaPersonaEnCadaArchivo, Direcciones, CadaReglaDeCadaEstructura, NombresDeArchivo,
                            ClavesDelArchivo})
        grupo();
    // Tells a general failure, where no group recorded anything, from the absence of particular
    // cases, and stops before listing each rule as missing.
    ASSERT_FALSE(Cubiertos().isEmpty());
    for (const TReglasEstructura& e : ReglasSunat()) {
        // The index operator adds an empty set for a structure without cases, so all its rules
        // then come out as missing. The reference stays valid because nothing is added to the map
        // inside the turn.
        const QSet<QString>& hechos = Cubiertos()[e.Archivo];
        QStringList faltan;
        // Looks for a rule in the form in which Probar and the other groups record it,
        // "field|rule", and notes the ones absent instead of failing at the first.
        const auto pedir = [&](int campo, const QString& regla) {
            const QString k = QStringLiteral("%1|%2").arg(campo).arg(regla);
            if (!hechos.contains(k))
                faltan << k;
        };
        for (const TCampoSunat& c : e.Definicion) {
            // The text is put together here as the check words its findings, so the prefix must
            // stay equal to the library's: for the sex field it asks for "8|código fuera de la
            // tabla SEXO". The same holds for the range and the empty field below. A new kind of
            // limit in the definition needs its own request here.
            if (!c.Tabla.isEmpty())
                pedir(c.Posicion, QStringLiteral("código fuera de la tabla ") + c.Tabla);
            // A pattern carries its own wording, so nothing is composed here; a field may ask for
            // this beside a table or a range.
            if (!c.Patron.isEmpty())
                pedir(c.Posicion, c.ReglaPatron);
            // The limits must print just as they do in the findings, as in "fuera del rango 0 a
            // 360" for the hours of .jor.
            if (c.ConRango)
                pedir(c.Posicion, QStringLiteral("fuera del rango %1 a %2").arg(c.Minimo).arg(c.Maximo));
            if (c.Obligatorio)
                pedir(c.Posicion, QStringLiteral("campo obligatorio vacío"));
        }
        // Rules that look at more than one field of a line are reported on one of them, and the
        // case has to raise the rule on that same field.
        for (const TReglaLineaSunat& r : e.Reglas)
            pedir(r.Campo, r.Regla);
        // A name belongs to no field, so its rules are asked for under 0, where the group on file
        // names records them.
        for (const TReglaNombreSunat& n : e.Nombres)
            pedir(0, n.Regla);
        // Repeated rows are likewise a matter of the whole line, recorded under 0 by the group on
        // the keys of a file.
        for (const TUnicidadSunat& u : e.Unicas)
            pedir(0, u.Regla);
        // One failure per structure with all its missing rules, so a set of new rules can be given
        // cases in one go.
        EXPECT_TRUE(faltan.isEmpty()) << e.Archivo.toStdString() << ":\n" << faltan.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
