// The SUNAT pre-flight check: each golden file under the name SUNAT gives it, with the
// findings it must give (what the module writes against SUNAT's layout on purpose), and
// hand-made faulty lines.

#include "sunat/DMgSunat_Validacion.h"

#include "engine/DMgEngin_Corrida.h"
#include "runtime/VxDateTime.h"
#include "runtime/VxTextFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The golden files' period rows against a fixed today (the module's clock).
[[maybe_unused]] const bool kReloj = [] {
    // The lambda runs while the program's globals are initialised, before gtest starts a test, and
    // no test here sets the clock back. Half a day is added to the date, so today stays 30
    // November 2026 for the names and rows that carry that day or the period 202611.
    vx::SetClock([] { return vx::EncodeDate(2026, 11, 30) + 0.5; });
    return true;
}();

// Returns the raw bytes, with no text mode, so the line ends reach the check as they are on disk.
// A file that cannot be opened fails the expectation and gives an empty array: EXPECT is used
// because a gtest ASSERT cannot stand in a function that returns a value.
QByteArray GoldenSunat(const char* nombre)
{
    QFile f(QStringLiteral(VX_TESTS_DIR "/sunat/golden/") + QString::fromLatin1(nombre));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
    return f.readAll();
}

// "line:field:rule" of each finding, enough to tell one from another.
QStringList Claves(const QList<THallazgoSunat>& hallazgos)
{
    // The list keeps the order of the findings, so the tests that compare it check order and
    // number as well as content. Field 0 stands for the line as a whole. The rule text is put in
    // last, so a "%" in it cannot be taken for a place marker. The finding's value is left out.
    QStringList r;
    for (const THallazgoSunat& h : hallazgos)
        r << QStringLiteral("%1:%2:%3").arg(h.Linea).arg(h.Campo).arg(h.Regla);
    return r;
}

struct TCasoGolden
{
    const char* golden;
    const char* nombreSunat;
    int estructura;
};

// The demo company's files, under the names SUNAT gives them: the check finds nothing.
TEST(ValidacionSunat, CadaGoldenSinHallazgos)
{
    // Where a name is written as two adjacent literals the compiler joins them: "0601202611"
    // "20604128731.ps4" is the single name 060120261120604128731.ps4.
    const TCasoGolden casos[] = {
        {"estructura1.esp", "RP_20604128731.esp", 1},
        {"estructura2.edd", "RP_20604128731.edd", 2},
        {"estructura2.ldd", "RP_20604128731.ldd", 2},
        {"estructura3.med", "RP_20604128731.med", 3},
        {"estructura04.ide", "RP_20604128731.ide", 4},
        {"estructura05.tra", "RP_20604128731.tra", 5},
        {"estructura6.pen", "RP_20604128731.pen", 6},
        {"estructura9.pfl", "RP_20604128731.pfl", 9},
        {"estructura10.ter", "RP_20604128731.ter", 10},
        {"estructura11-altas.per", "RP_20604128731.per", 11},
        {"estructura11-bajas.per", "RP_20604128731.per", 11},
        {"estructura11-actualizacion.per", "RP_20604128731.per", 11},
        {"estructura17.est", "RP_20604128731.est", 17},
        {"estructura23.lug", "RP_20604128731.lug", 23},
        {"estructura29.edu", "RP_20604128731.edu", 29},
        {"estructura30.cta", "RP_20604128731.cta", 30},
        {"estructura13.txt", "RD_20604128731_30112026_ALTA.TXT", 13},
        {"estructura24_BAJA.txt", "RD_20604128731_30112026_BAJA.TXT", 24},
        {"plame_07.ps4", "0601202611" "20604128731.ps4", 7},
        {"plame_12.or5", "0601202611" "20604128731.or5", 12},
        {"plame_14.jor", "0601202611" "20604128731.jor", 14},
        {"plame_15.snl", "0601202611" "20604128731.snl", 15},
        {"estructura18.rem", "0601202611" "20604128731.rem", 18},
        {"estructura19.pen", "0601202611" "20604128731.pen", 19},
        {"plame_20.4ta", "0601202611" "20604128731.4ta", 20},
        {"estructura21.for", "0601202611" "20604128731.for", 21},
        {"estructura22.pte", "0601202611" "20604128731.pte", 22},
        {"estructura25.tas", "0601202611" "20604128731.tas", 25},
        {"estructura26.toc", "0601202611" "20604128731.toc", 26},
        {"estructura27.poc", "0601202611" "20604128731.poc", 27},
        {"estructura28.sec", "0601202611" "20604128731.sec", 28},
    };
    for (const TCasoGolden& c : casos) {
        const TReglasEstructura* r = ReglasDeArchivo(QString::fromLatin1(c.nombreSunat));
        // The pointer is dereferenced from here on, so an unknown name ends the whole test, not
        // just this case.
        ASSERT_NE(r, nullptr) << c.nombreSunat;
        EXPECT_EQ(r->Numero, c.estructura) << c.nombreSunat;
        EXPECT_TRUE(ValidarNombreSunat(*r, QString::fromLatin1(c.nombreSunat)).isEmpty()) << c.nombreSunat;
        const QByteArray bytes = GoldenSunat(c.golden);
        // Without this, an empty golden file would show up only as a finding about an empty file,
        // which says less about the cause.
        EXPECT_FALSE(bytes.isEmpty()) << c.golden;
        // The rules come from the SUNAT name looked up above; the golden's own name is passed only
        // as the file name of the contents.
        const QList<THallazgoSunat> h = ValidarContenidoSunat(*r, QString::fromLatin1(c.golden), bytes);
        // Joining the keys one per line makes a failure print every finding of the file instead of
        // just a count.
        EXPECT_EQ(Claves(h).join(QLatin1Char('\n')).toStdString(), "") << c.golden;
    }
}

TEST(ValidacionSunat, LineasDefectuosas)
{
    // Most rows spoil one thing in a line that is otherwise good. The .ter line has five fields,
    // each closed by its own "|", so dropping the last value leaves four and gives "se esperan 5
    // campos, hay 4". Dates must exist in the calendar: 29/02/2025 is refused and 29/02/2028, in a
    // leap year, passes. The blank field 10 of the ALTA row gives two findings, in that order.
    const struct
    {
        // Just enough of a name to pick the structure; ValidarNombreSunat is not called here, so
        // names such as RP_1.ter will do.
        const char* nombre;
        const char* bytes;
        // nullptr means the line must give no finding; several findings are separated by "\n", in
        // the order the check returns them.
        const char* esperado;
    } casos[] = {
        {"RP_1.ter", "01|41765430||20528761047|1\r\n", "1:5:falta el \"|\" tras el último campo"},
        {"RP_1.ter", "01|41765430||20528761047|1|X\r\n", "1:0:nada después del último \"|\""},
        {"RP_1.ter", "01|41765430||20528761047|\r\n", "1:0:se esperan 5 campos, hay 4"},
        {"RP_1.ter", "01|41765430||20528761047|1|\n", "1:0:fin de línea CR LF"},
        {"RP_1.ter", "01|41765430||20528761047|1|", "1:0:la última línea termina en un salto de línea"},
        {"RP_1.ter", "01|4176543||20528761047|1|\r\n", "1:2:DNI de 8 dígitos"},
        {"RP_1.ter", "01|4176543A||20528761047|1|\r\n", "1:2:DNI de 8 dígitos"},
        {"RP_1.ter", "23|12345678||20528761047|1|\r\n", "1:2:carné PTP de 9 dígitos"},
        {"RP_1.ter", "11|41765430||20528761047|1|\r\n", "1:1:código fuera de la tabla T3-TR"},
        {"RP_1.ter", "07|AB123||20528761047|1|\r\n", "1:3:país emisor obligatorio para TD 07 y 24"},
        {"RP_1.ter", "01|41765430||2052876104|1|\r\n", "1:4:11 dígitos"},
        {"RP_1.ter", "01|41765430||20528761047|3|\r\n", "1:5:código fuera de la tabla E10-SCTR"},
        {"RP_1.med", "20528761047|749000|31/02/2026|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {"RP_1.med", "20528761047|749000|2026-02-02|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {"RP_1.med", "20528761047|749000|29/02/2025|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {"RP_1.med", "20528761047|749000|00/01/2026|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {"RP_1.med", "20528761047|749000|01/13/2026|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {"RP_1.med", "20528761047|749000|01/01/0000|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {"RP_1.med", "20528761047|749000|1/02/2026|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {"RP_1.med", "20528761047|749000|01-02/2026|31/12/2026|\r\n", "1:3:fecha dd/mm/aaaa"},
        {"RP_1.med", "20528761047|749000|29/02/2028|31/12/2028|\r\n", nullptr},
        {"0601X.rem", "01|20456178|0121|1300,50|1300|\r\n", "1:4:decimales con \".\", sin separador de miles"},
        {"0601X.rem", "01|20456178|0121|1300.505|1300|\r\n", "1:4:a lo más 2 decimales"},
        {"0601X.rem", "01|20456178|0607|100|100|\r\n",
         "1:3:concepto que la estructura 18 no admite"},
        {"0601X.tas", "01|46501278|1|0.95|\r\n", nullptr},
        {"RP_1.per", "01|46501278||1|1|03/11/2026|30/11/2026|||\r\n",
         "1:7:fecha de inicio o de fin, no ambas\n1:8:motivo de baja de la Tabla 17"},
        {"RP_1.per", "01|46501278||1|4|||02||\r\n", "1:7:fecha de inicio o de fin, alguna"},
        {"RP_1.per", "01|40987256||1|1||20/11/2026|||\r\n", "1:8:motivo de baja de la Tabla 17"},
        {"RP_1.per", "01|46501278||1|3|03/11/2026||02|1|\r\n", "1:9:EPS solo con indicador 01 o 03"},
        {"RP_1.edu", "01|40315982||13|0|000001234|||\r\n", "1:6:vacío cuando los estudios no son en el Perú"},
        {"RD_1_01012026_BAJA.TXT", "01|45309812|01|45871236||10/05/1982|G|P|M|07|20/11/2026|04|\r\n",
         "1:10:código fuera de la tabla T19"},
        {"RD_1_01012026_ALTA.TXT",
         "01|45309812|01|78123456||14/03/2006|G|R|L| |06|04|PN||01|L|120||||||||01|S||150113|||||||||||||||1|1|9|p@c.e|\r\n",
         "1:10:blancos alrededor del campo\n1:10:código fuera de la tabla SEXO"},
    };
    for (const auto& c : casos) {
        const TReglasEstructura* r = ReglasDeArchivo(QString::fromLatin1(c.nombre));
        ASSERT_NE(r, nullptr) << c.nombre;
        // The array is built from a C string, so it ends at the first zero byte; a case that needs
        // one inside the line would have to give its length.
        const QStringList h = Claves(ValidarContenidoSunat(*r, QString::fromLatin1(c.nombre), QByteArray(c.bytes)));
        const QStringList esperado =
            c.esperado ? QString::fromUtf8(c.esperado).split(QLatin1Char('\n')) : QStringList();
        // Both sides are compared as one text, so an extra, missing or reordered finding fails,
        // and the faulty line is printed with it.
        EXPECT_EQ(h.join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString()) << c.bytes;
    }
}

TEST(ValidacionSunat, ElNombreDiceLaEstructura)
{
    // The number 0 stands for a name that belongs to no structure. The extension alone does not
    // decide: .pen is 6 after "RP_" and 19 in the name that starts with digits, while .rem after
    // "RP_" gives none. The upper-case .REG is still recognised.
    const struct
    {
        const char* nombre;
        int numero;
    } casos[] = {{"RP_20604128731.pen", 6},          {"060120261120604128731.pen", 19},
                 {"RD_20604128731_30112026_BAJA.TXT", 24}, {"RD_20604128731_30112026_ALTA.TXT", 13},
                 {"060120261120604128731.REG", 12},   {"Validacion_SUNAT.txt", 0},
                 {"RP_20604128731.rem", 0}};
    for (const auto& c : casos) {
        const TReglasEstructura* r = ReglasDeArchivo(QString::fromLatin1(c.nombre));
        EXPECT_EQ(r ? r->Numero : 0, c.numero) << c.nombre;
    }
}

TEST(ValidacionSunat, CadaReglaNombraSuSeccion)
{
    // This walks the rule tables themselves and checks no file, so a slip made while editing a
    // table is caught even where no golden line reaches that rule.
    for (const TReglasEstructura& e : ReglasSunat()) {
        EXPECT_GT(e.Campos, 0) << e.Archivo.toStdString();
        // Positions are collected afresh for each structure. No repeats, none above Campos, and as
        // many as Campos leave no room for a gap: with five fields numbered from 1, the set has to
        // be 1 to 5.
        QSet<int> posiciones;
        for (const TCampoSunat& c : e.Definicion) {
            EXPECT_FALSE(c.Seccion.isEmpty()) << e.Archivo.toStdString() << " " << c.Posicion;
            EXPECT_LE(c.Posicion, e.Campos) << e.Archivo.toStdString();
            EXPECT_FALSE(posiciones.contains(c.Posicion)) << e.Archivo.toStdString() << " " << c.Posicion;
            posiciones.insert(c.Posicion);
            if (!c.Tabla.isEmpty()) {
                // Tables are referred to by name, so a misspelt name would compile and be noticed
                // only here.
                EXPECT_TRUE(TablasSunat().contains(c.Tabla)) << c.Tabla.toStdString();
            }
            if (!c.Patron.isEmpty()) {
                // An expression that does not compile matches nothing in Qt, which would turn good
                // values into findings; it is compiled here to tell the two apart.
                EXPECT_TRUE(QRegularExpression(c.Patron).isValid()) << c.Patron.toStdString();
                // A pattern must bring its own wording, since the pattern itself is no message for
                // a reader.
                EXPECT_FALSE(c.ReglaPatron.isEmpty()) << e.Archivo.toStdString() << " " << c.Posicion;
            }
            // A rule SUNAT does not publish says so in its section.
            EXPECT_EQ(c.Aviso, c.Seccion.contains(QLatin1String("[I]"))) << e.Archivo.toStdString() << " " << c.Posicion;
        }
        // Every field of a published structure is described.
        EXPECT_EQ(posiciones.size(), e.Campos) << e.Archivo.toStdString();
        for (const TReglaLineaSunat& r : e.Reglas) {
            EXPECT_FALSE(r.Seccion.isEmpty()) << e.Archivo.toStdString() << " " << r.Regla.toStdString();
            EXPECT_FALSE(r.Regla.isEmpty()) << e.Archivo.toStdString();
            EXPECT_EQ(r.Aviso, r.Seccion.contains(QLatin1String("[I]"))) << e.Archivo.toStdString() << " "
                                                                         << r.Regla.toStdString();
            // Which members of a line rule count depends on Exige: EnTabla needs Tabla, and the
            // two pattern kinds need an expression in the first entry of Valores.
            if (r.Exige == TExigenciaSunat::EnTabla) {
                EXPECT_TRUE(TablasSunat().contains(r.Tabla)) << r.Tabla.toStdString();
            }
            if (r.Exige == TExigenciaSunat::Patron || r.Exige == TExigenciaSunat::NoPatron) {
                // value(0) returns an empty string when the list is empty, where at(0) would be
                // out of range.
                EXPECT_TRUE(QRegularExpression(r.Valores.value(0)).isValid()) << r.Regla.toStdString();
            }
        }
    }
}

} // namespace

namespace {

// Numbers and fixed-length digit fields are read without patterns: the findings must be
// those the patterns "0*([0-9]*)(?:\\.([0-9]+))?" and "[0-9]{n}" give.
TEST(ValidacionSunat, NumerosYDigitosComoSusPatrones)
{
    // A structure made by hand, with two fields and no line rules, so the only findings to expect
    // come from these two field types.
    TReglasEstructura r;
    r.Campos = 2;
    TCampoSunat numero;
    numero.Posicion = 1;
    numero.Tipo = TTipoCampoSunat::Numero;
    // For a number, Largo limits the digits before the point and Decimales those after it: 123.45
    // fits 3 and 2, 1234.5 does not.
    numero.Largo = 3;
    numero.Decimales = 2;
    TCampoSunat digitos;
    digitos.Posicion = 2;
    digitos.Tipo = TTipoCampoSunat::Digitos;
    // For a digit field the length is exact, not a maximum.
    digitos.Largo = 4;
    r.Definicion = {numero, digitos};
    // The leading zeros are taken by "0*", so group 1 holds the integer digits without them and
    // group 2 the decimals. A point needs at least one digit after it, so "12." does not match.
    const QRegularExpression kNumero(QStringLiteral("^0*([0-9]*)(?:\\.([0-9]+))?$"));
    const QRegularExpression kDigitos(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    // The values sit around each limit. The Arabic-Indic digits and the superscript two are there
    // because [0-9] refuses them, while a test such as QChar::isDigit would accept the former;
    // "1e3" and "-1" are what a general number parser would let through.
    const QStringList valores{
        QStringLiteral("0"),      QStringLiteral("000"),     QStringLiteral("0012"),   QStringLiteral("1234"),
        QStringLiteral("12."),    QStringLiteral(".5"),      QStringLiteral("."),      QStringLiteral("1.234"),
        QStringLiteral("01.50"),  QStringLiteral("1.2.3"),   QStringLiteral("12a"),    QStringLiteral("-1"),
        QStringLiteral("0000.00"), QStringLiteral("123.45"), QStringLiteral("1234.5"), QStringLiteral("00001.1"),
        QString::fromUtf8("\u0661\u0662\u0663\u0664"),   QString::fromUtf8("12\u00b2"), QStringLiteral("1e3")};
    for (const QString& v : valores) {
        QStringList esperado;
        const QRegularExpressionMatch m = kNumero.match(v);
        if (!m.hasMatch() || v == QLatin1String("."))
            esperado << QStringLiteral("1:1:número");
        else {
            // This finding does not end the checks: the decimals and the integer digits of the
            // same value are still judged, and the findings must come in this order.
            if (v.startsWith(QLatin1Char('.')))
                esperado << QStringLiteral("1:1:número con el dígito de las unidades");
            // "1.234" has "234" in group 2, three digits against the two allowed.
            if (m.captured(2).size() > 2)
                esperado << QStringLiteral("1:1:a lo más 2 decimales");
            // The two integer findings exclude each other. "1234" has four digits of its own, so
            // it is too long; "0012" keeps only "12" in group 1, but its written part has four
            // characters, so the zeros are at fault. "000" fits in three and gives nothing.
            if (m.captured(1).size() > 3)
                esperado << QStringLiteral("1:1:a lo más 3 enteros");
            else if (v.section(QLatin1Char('.'), 0, 0).size() > 3)
                esperado << QStringLiteral("1:1:ceros a la izquierda más allá de 3 enteros");
        }
        // "1234" passes here though it fails as a number: the same value goes into both fields, so
        // each one is judged by both rules. Field 1's findings come before field 2's.
        if (!kDigitos.match(v).hasMatch())
            esperado << QStringLiteral("1:2:4 dígitos");
        const QByteArray linea = (v + QLatin1Char('|') + v + QStringLiteral("|\r\n")).toUtf8();
        // The check takes the bytes of a file, so the line is encoded in code page 1252 first.
        // Characters that page lacks, such as the Arabic-Indic digits, must still not come out as
        // digits.
        EXPECT_EQ(Claves(ValidarContenidoSunat(r, QStringLiteral("x"), vx::EncodeCp1252(QString::fromUtf8(linea)))),
                  esperado)
            << v.toStdString();
    }
}

// Document numbers are read by hand where the format is a class and a length: the findings
// must be those of the format's expression, for every format.
TEST(ValidacionSunat, NumerosDeDocumentoComoSusPatrones)
{
    TReglasEstructura r;
    r.Campos = 2;
    // Field 1 holds the document type and field 2 its number. No field is defined besides, so only
    // the format of the number can give a finding.
    r.Documentos = {TDocumentoSunat{1, 2}};
    // Lengths from 1 to 16 surround the limits of the formats; the rest tries letters of both
    // cases, a hyphen, a space, an underscore, an accented letter and digits outside ASCII.
    const QStringList valores{
        QStringLiteral("1"),           QStringLiteral("1234"),         QStringLiteral("12345"),
        QStringLiteral("12345678"),    QStringLiteral("123456789"),    QStringLiteral("1234567890"),
        QStringLiteral("12345678901"), QStringLiteral("123456789012"), QStringLiteral("1234567a"),
        QStringLiteral("ABCdef123"),   QStringLiteral("A-1"),          QStringLiteral("1234567890123456"),
        QStringLiteral("123456789012345"), QString::fromUtf8("1234567\u00e9"), QString::fromUtf8("\u0661\u0662\u0663"),
        QStringLiteral("1234 5678"),   QStringLiteral("Z"),            QStringLiteral("_")};
    // The map's key is the type code written in the line, so a format added to the table is tested
    // with no change here. Begin and end come from two calls, so the function must return the same
    // container each time.
    for (auto f = FormatosDocumentoSunat().constBegin(); f != FormatosDocumentoSunat().constEnd(); ++f) {
        // The anchors make the expression cover the whole value; without them a longer number
        // could match by a part of it.
        const QRegularExpression patron(QRegularExpression::anchoredPattern(f->Patron));
        for (const QString& v : valores) {
            QStringList esperado;
            if (!patron.match(v).hasMatch())
                esperado << QStringLiteral("1:2:") + f->Regla;
            const QString linea = f.key() + QLatin1Char('|') + v + QStringLiteral("|\r\n");
            EXPECT_EQ(Claves(ValidarContenidoSunat(r, QStringLiteral("x"), vx::EncodeCp1252(linea))), esperado)
                << f.key().toStdString() << " " << v.toStdString();
        }
    }
}

} // namespace

namespace {

// The run's report is for people: UTF-8 with CR LF, whatever the SUNAT files' code page;
// a file named like a structure that is not a regular file is named, not read.
TEST(ValidacionSunat, ElReporteDeLaCorridaEsUtf8)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString ter = carpeta.filePath(QStringLiteral("RP_20604128731.ter"));
    QFile f(ter);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(vx::EncodeCp1252(QStringLiteral("01|4176543||20528761047|1|\r\n")));
    // Closing writes out what QFile still holds in its buffer; the check below opens the file by
    // its path and must find the line there.
    f.close();
    TResultadoCorrida corrida;
    TArchivoCorrida archivo;
    archivo.Ruta = ter;
    archivo.Producido = true;
    corrida.Archivos << archivo;
    // The findings come back as texts and are also written to the report in the folder given,
    // which is read back below. The one faulty line has a DNI of seven digits.
    const QStringList textos = ValidarCorridaSunat(corrida, carpeta.path());
    ASSERT_EQ(textos.size(), 1);
    QFile reporte(carpeta.filePath(QString::fromLatin1(kArchivoValidacionSunat)));
    ASSERT_TRUE(reporte.open(QIODevice::ReadOnly));
    const QByteArray bytes = reporte.readAll();
    EXPECT_EQ(bytes, textos.first().toUtf8() + "\r\n");
    // The degree sign and the accented i take two bytes each in UTF-8 (C2 B0 and C3 AD); in code
    // page 1252 they would be the single bytes B0 and ED.
    EXPECT_TRUE(bytes.contains("N.\xc2\xb0 de documento): DNI de 8 d\xc3\xadgitos")) << bytes.toStdString();
}

// Lines are read up to a bounded length, whatever the bytes: a line past it is one finding
// and the reading goes on with the next line; a file's findings stop at their limit.
TEST(ValidacionSunat, LineasAcotadasYHallazgosAcotados)
{
    const TReglasEstructura* r = ReglasDeArchivo(QStringLiteral("RP_20604128731.ter"));
    ASSERT_NE(r, nullptr);
    // The start of the line is 27 bytes: 2 + 8 + 0 + 11 + 1 of values and five bars. Spaces fill
    // it up to the limit exactly, and CR LF is not counted in it.
    const QByteArray justa = "01|41765430||20528761047|1|" + QByteArray(kLargoMaximoLineaSunat - 27, ' ');
    ASSERT_EQ(justa.size(), kLargoMaximoLineaSunat);
    const QList<THallazgoSunat> h =
        ValidarContenidoSunat(*r, QStringLiteral("x"), justa + "\r\n" + justa + "X\r\n01|41765430||20528761047|1|\r\n");
    // The line at the limit is still read, and its spaces after the last bar are its finding. The
    // one with an "X" more is one byte over. The good third line adds nothing, which shows that
    // reading resumed at the right place.
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h.at(0).Linea, 1);
    EXPECT_EQ(h.at(0).Regla, QStringLiteral("nada después del último \"|\""));
    EXPECT_EQ(h.at(1).Linea, 2);
    EXPECT_EQ(h.at(1).Regla, QStringLiteral("línea de más de 4096 bytes: no se revisa"));
    // The finding carries a shortened value, not the whole overlong line.
    EXPECT_LE(h.at(1).Valor.size(), 81);

    // Each line has a one-digit DNI and so a finding, three times as many as the limit allows.
    QByteArray muchas;
    for (int i = 0; i < 3 * kMaximoHallazgosArchivoSunat; ++i)
        muchas += "01|1||20528761047|1|\r\n";
    const QList<THallazgoSunat> todas = ValidarContenidoSunat(*r, QStringLiteral("x"), muchas);
    // The limit counts the closing notice too: it takes the last place, after one finding fewer
    // than the limit.
    ASSERT_EQ(todas.size(), kMaximoHallazgosArchivoSunat);
    EXPECT_TRUE(todas.last().Regla.startsWith(QStringLiteral("más de 999 observaciones")));
    // An empty file is a finding in itself, not a file with nothing wrong.
    EXPECT_TRUE(ValidarContenidoSunat(*r, QStringLiteral("x"), QByteArray()).first().Regla.startsWith(
        QStringLiteral("archivo vacío")));
}

} // namespace
