// The desk's regional settings file: what each content gives, what is refused and with
// which message, and that the settings read are the ones the formats and conversions use.

#include "runtime/VxFormat.h"
#include "runtime/VxPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// The fields the file sets, in one line so that a failing row shows all of them.
QString Campos(const TFormatSettings& fs)
{
    return QStringLiteral("dec=%1 mil=%2 fecha=%3 hora=%4 corta=%5 larga=%6")
        .arg(fs.DecimalSeparator)
        .arg(fs.ThousandSeparator)
        .arg(fs.DateSeparator)
        .arg(fs.TimeSeparator)
        .arg(fs.ShortDateFormat, fs.LongTimeFormat);
}

const QString kPeru = Campos(TFormatSettings::Peru());

class Regional : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FCarpeta.isValid());
        SetRootFolder(FCarpeta.path());
        // Every test starts from another desk's settings, so that "nothing applied" shows.
        TFormatSettings otra = TFormatSettings::Peru();
        otra.DecimalSeparator = '#';
        FormatSettings() = otra;
    }
    void TearDown() override
    {
        SetRootFolder(QString());
        FormatSettings() = TFormatSettings::Peru();
    }

    QString Ruta() const { return FCarpeta.filePath(QStringLiteral("Version/Regional.ini")); }

    // `contenido` as the desk's file (lines joined with CR LF); nullptr leaves no file.
    void Escribir(const char* contenido)
    {
        QFile::remove(Ruta());
        if (!contenido)
            return;
        ASSERT_TRUE(QDir().mkpath(FCarpeta.filePath(QStringLiteral("Version"))));
        QFile f(Ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(contenido).replace("\n", "\r\n"));
    }

    QTemporaryDir FCarpeta;
};

struct TCasoAceptado
{
    const char* nombre;
    const char* contenido; // nullptr: no file
    const char* campos;    // nullptr: the Peruvian settings
};

TEST_F(Regional, CadaContenidoDaSusValores)
{
    static const TCasoAceptado casos[] = {
        {"sin archivo", nullptr, nullptr},
        {"archivo vacio", "", nullptr},
        {"otra seccion con las mismas claves", "[Otra]\nDecimalSeparator=,\nDateSeparator=-\n", nullptr},
        {"seccion vacia", "[Regional]\n", nullptr},
        {"coma decimal sin miles: miles con punto", "[Regional]\nDecimalSeparator=,\n",
         "dec=, mil=. fecha=/ hora=: corta=dd/mm/yyyy larga=hh:nn:ss"},
        {"coma decimal con miles dados", "[Regional]\nDecimalSeparator=,\nThousandSeparator='\n",
         "dec=, mil=' fecha=/ hora=: corta=dd/mm/yyyy larga=hh:nn:ss"},
        {"miles entre comillas", "[Regional]\nDecimalSeparator=,\nThousandSeparator=\"'\"\n",
         "dec=, mil=' fecha=/ hora=: corta=dd/mm/yyyy larga=hh:nn:ss"},
        {"solo miles, distinto del punto decimal", "[Regional]\nThousandSeparator=_\n",
         "dec=. mil=_ fecha=/ hora=: corta=dd/mm/yyyy larga=hh:nn:ss"},
        {"separador de fecha: la fecha corta lo toma en su /", "[Regional]\nDateSeparator=-\n",
         "dec=. mil=, fecha=- hora=: corta=dd/mm/yyyy larga=hh:nn:ss"},
        {"separador de hora", "[Regional]\nTimeSeparator=.\n",
         "dec=. mil=, fecha=/ hora=. corta=dd/mm/yyyy larga=hh:nn:ss"},
        {"fecha corta con su propio orden y separador",
         "[Regional]\nDateSeparator=-\nShortDateFormat=yyyy-mm-dd\n",
         "dec=. mil=, fecha=- hora=: corta=yyyy-mm-dd larga=hh:nn:ss"},
        {"fecha corta de dos cifras de ano", "[Regional]\nShortDateFormat=d/m/yy\n",
         "dec=. mil=, fecha=/ hora=: corta=d/m/yy larga=hh:nn:ss"},
        {"hora larga", "[Regional]\nLongTimeFormat=hh:nn\n",
         "dec=. mil=, fecha=/ hora=: corta=dd/mm/yyyy larga=hh:nn"},
        {"claves y seccion sin mayusculas, blancos y comentarios",
         "; escritorio de prueba\n[regional]\n  decimalseparator = , \n\nthousandseparator='\ndateseparator=.\n",
         "dec=, mil=' fecha=. hora=: corta=dd/mm/yyyy larga=hh:nn:ss"},
        {"la primera de dos claves iguales", "[Regional]\nDecimalSeparator=,\nDecimalSeparator=.\n",
         "dec=, mil=. fecha=/ hora=: corta=dd/mm/yyyy larga=hh:nn:ss"},
    };
    for (const TCasoAceptado& c : casos) {
        Escribir(c.contenido);
        const TRegionalSettings r = ReadRegionalSettings();
        EXPECT_EQ(r.Error, QString()) << c.nombre;
        EXPECT_EQ(Campos(r.Settings), c.campos ? QString::fromUtf8(c.campos) : kPeru) << c.nombre;
        // Reading changes nothing in force.
        EXPECT_EQ(FormatSettings().DecimalSeparator, QChar('#')) << c.nombre;
    }
}

struct TCasoRechazado
{
    const char* nombre;
    const char* contenido;
    const char* motivo; // what the message says besides the file
};

TEST_F(Regional, UnValorImposibleRechazaElArchivoEnteroYLoDice)
{
    static const TCasoRechazado casos[] = {
        {"decimal vacio", "[Regional]\nDecimalSeparator=\n", "la clave DecimalSeparator está vacía"},
        {"comillas vacias", "[Regional]\nThousandSeparator=\"\"\n", "la clave ThousandSeparator está vacía"},
        {"decimal de dos caracteres", "[Regional]\nDecimalSeparator=,,\n",
         "la clave DecimalSeparator debe ser un solo carácter y es \",,\""},
        {"fecha de dos caracteres", "[Regional]\nDateSeparator=//\n",
         "la clave DateSeparator debe ser un solo carácter y es \"//\""},
        {"hora con letra", "[Regional]\nTimeSeparator=h\n",
         "la clave TimeSeparator no puede ser una letra ni un dígito (\"h\")"},
        {"decimal con digito", "[Regional]\nDecimalSeparator=0\n",
         "la clave DecimalSeparator no puede ser una letra ni un dígito (\"0\")"},
        {"miles con el signo menos", "[Regional]\nThousandSeparator=\"-\"\n",
         "la clave ThousandSeparator no puede ser \"\"-\"\": los archivos lo usan para separar campos o para el signo"},
        {"decimal con el signo mas", "[Regional]\nDecimalSeparator=+\n", "la clave DecimalSeparator no puede ser \"+\": los archivos lo usan para separar campos o para el signo"},
        {"miles igual al decimal por omision", "[Regional]\nThousandSeparator=.\n",
         "DecimalSeparator y ThousandSeparator son el mismo carácter (\".\")"},
        {"miles igual al decimal dado", "[Regional]\nDecimalSeparator=,\nThousandSeparator=,\n",
         "DecimalSeparator y ThousandSeparator son el mismo carácter (\",\")"},
        {"fecha corta vacia", "[Regional]\nShortDateFormat=\n", "la clave ShortDateFormat está vacía"},
        {"fecha corta con otro separador que el de fecha", "[Regional]\nShortDateFormat=dd-mm-yyyy\n",
         "ShortDateFormat \"dd-mm-yyyy\" no se puede leer con DateSeparator \"/\""},
        {"fecha corta sin ano", "[Regional]\nShortDateFormat=dd/mm\n",
         "ShortDateFormat \"dd/mm\" no se puede leer"},
        {"fecha corta con nombre de mes", "[Regional]\nShortDateFormat=dd/mmm/yyyy\n",
         "ShortDateFormat \"dd/mmm/yyyy\" no se puede leer"},
        {"hora larga sin horas", "[Regional]\nLongTimeFormat=nn:ss\n",
         "la clave LongTimeFormat (\"nn:ss\") no tiene la hora (h)"},
        {"decimal barra vertical", "[Regional]\nDecimalSeparator=|\n", "la clave DecimalSeparator no puede ser \"|\""},
        {"decimal punto y coma", "[Regional]\nDecimalSeparator=;\n", "la clave DecimalSeparator no puede ser \";\""},
        {"decimal menos", "[Regional]\nDecimalSeparator=-\n", "la clave DecimalSeparator no puede ser \"-\""},
        {"decimal mas", "[Regional]\nDecimalSeparator=+\n", "la clave DecimalSeparator no puede ser \"+\""},
        {"decimal comilla", "[Regional]\nDecimalSeparator=\"\n", "la clave DecimalSeparator no puede ser \"\"\""},
        {"fecha punto y coma", "[Regional]\nDateSeparator=;\n", "la clave DateSeparator no puede ser \";\""},
        {"fecha barra vertical", "[Regional]\nDateSeparator=|\n", "la clave DateSeparator no puede ser \"|\""},
        {"hora mas", "[Regional]\nTimeSeparator=+\n", "la clave TimeSeparator no puede ser \"+\""},
        {"miles en blanco entre comillas", "[Regional]\nDecimalSeparator=,\nThousandSeparator=\" \"\n",
         "la clave ThousandSeparator debe ser un carácter visible del teclado, no un blanco ni un carácter especial "
         "(\"\" \"\")"},
        {"decimal tabulador entre comillas", "[Regional]\nDecimalSeparator='\t'\n",
         "la clave DecimalSeparator debe ser un carácter visible del teclado, no un blanco ni un carácter especial "
         "(\"'\\x09'\")"},
        {"euro en UTF-8", "[Regional]\nDecimalSeparator=\xE2\x82\xAC\n", "la clave DecimalSeparator debe ser un carácter "
         "visible del teclado, no un blanco ni un carácter especial (\"€\")"},
        {"euro en la página del archivo", "[Regional]\nDecimalSeparator=\x80\n", "la clave DecimalSeparator debe ser un "
         "carácter visible del teclado, no un blanco ni un carácter especial (\"€\")"},
        {"un byte de control", "[Regional]\nDecimalSeparator=\x01\n",
         "no es un archivo de texto (hay un carácter de control en el byte 30)"},
        {"fecha igual al decimal", "[Regional]\nDateSeparator=.\n",
         "DecimalSeparator y DateSeparator son el mismo carácter (\".\")"},
        {"fecha igual a los miles", "[Regional]\nDecimalSeparator=,\nDateSeparator=.\n",
         "ThousandSeparator y DateSeparator son el mismo carácter (\".\")"},
        {"una clave buena no se aplica junto a una mala", "[Regional]\nDecimalSeparator=,\nDateSeparator=--\n",
         "la clave DateSeparator debe ser un solo carácter y es \"--\""},
    };
    for (const TCasoRechazado& c : casos) {
        Escribir(c.contenido);
        const TRegionalSettings r = ReadRegionalSettings();
        EXPECT_TRUE(r.Error.contains(QString::fromUtf8(c.motivo))) << c.nombre << ": " << r.Error.toStdString();
        EXPECT_TRUE(r.Error.contains(Ruta())) << c.nombre << ": " << r.Error.toStdString();
        EXPECT_EQ(Campos(r.Settings), kPeru) << c.nombre;
    }
}

TEST_F(Regional, ElMensajeNombraElArchivoCadaClaveYLoQueRige)
{
    Escribir("[Regional]\nDecimalSeparator=\nTimeSeparator=::\n");
    EXPECT_EQ(ReadRegionalSettings().Error,
              QStringLiteral("No se aplicó la configuración regional de \"%1\" y rigen los valores por omisión "
                             "(punto decimal, fecha dd/mm/yyyy): la clave DecimalSeparator está vacía; la clave "
                             "TimeSeparator debe ser un solo carácter y es \"::\".")
                  .arg(Ruta()));
}

// A file of another kind in Regional.ini's place (a NUL and what follows it would be lost
// to the reading) is refused as a whole, its keys that look good included.
TEST_F(Regional, UnArchivoQueNoEsTextoSeRechazaEntero)
{
    ASSERT_TRUE(QDir().mkpath(FCarpeta.filePath(QStringLiteral("Version"))));
    for (const QByteArray& contenido : {QByteArray("[Regional]\r\nDecimalSeparator=,\r\n") + '\0' + "\xff\xfe",
                                        QByteArray("\xff\xfe[\0R\0e\0g\0", 10)}) {
        QFile f(Ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        f.close();
        const TRegionalSettings r = ReadRegionalSettings();
        EXPECT_TRUE(r.Error.contains(QStringLiteral("no es un archivo de texto"))) << r.Error.toStdString();
        EXPECT_EQ(Campos(r.Settings), kPeru);
    }
}

TEST_F(Regional, UnArchivoQueNoSePuedeLeerSeRechaza)
{
    // A folder in the file's place cannot be opened even by a privileged user.
    ASSERT_TRUE(QDir().mkpath(Ruta()));
    const TRegionalSettings r = ReadRegionalSettings();
    EXPECT_TRUE(r.Error.contains(QStringLiteral("no se pudo leer el archivo"))) << r.Error.toStdString();
    EXPECT_EQ(Campos(r.Settings), kPeru);
}

TEST_F(Regional, LaCargaPoneEnVigorLoLeidoYLosFormatosLoUsan)
{
    Escribir("[Regional]\nDecimalSeparator=,\nDateSeparator=-\nTimeSeparator=.\n");
    EXPECT_EQ(LoadRegionalSettings().Error, QString());
    const TDateTime momento = EncodeDate(2026, 11, 27) + EncodeTime(10, 15, 30, 250);
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.5), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(FloatToStr(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(StrToFloat(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(DateToStr(momento), QStringLiteral("27-11-2026"));
    EXPECT_EQ(DateTimeToStr(momento), QStringLiteral("27-11-2026 10.15.30"));
    EXPECT_EQ(DateOf(StrToDate(QStringLiteral("27-11-2026"))), EncodeDate(2026, 11, 27));
    // With "." as the time separator the milliseconds are a fourth field.
    const QString conMilesimas = FormatDateTime(QStringLiteral("ddddd hh:nn:ss.zzz"), momento);
    EXPECT_EQ(conMilesimas, QStringLiteral("27-11-2026 10.15.30.250"));
    EXPECT_DOUBLE_EQ(StrToDateTime(conMilesimas), momento);
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("27-11-2026 10.15")), EncodeDate(2026, 11, 27) + EncodeTime(10, 15, 0, 0));

    // A later load over a refused file goes back to the Peruvian desk, not to the last one.
    Escribir("[Regional]\nDecimalSeparator=,,\n");
    EXPECT_FALSE(LoadRegionalSettings().Error.isEmpty());
    EXPECT_EQ(Campos(FormatSettings()), kPeru);
    EXPECT_EQ(FloatToStr(2.5), QStringLiteral("2.5"));
}

TEST_F(Regional, LosAjustesExplicitosNoDependenDelEscritorio)
{
    // Files whose format is fixed by law pass their own settings, whatever the desk says.
    Escribir("[Regional]\nDecimalSeparator=,\n");
    LoadRegionalSettings();
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1234.5, TFormatSettings::Peru()), QStringLiteral("1234.50"));
    EXPECT_EQ(FloatToStr(1234.5, TFormatSettings::Peru()), QStringLiteral("1234.5"));
}

} // namespace
