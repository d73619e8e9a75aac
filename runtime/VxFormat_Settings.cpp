#include "VxFormat.h"

#include "VxIniFile.h"
#include "VxPaths.h"
#include "VxTextFile.h"

#include <QFile>
#include <QMap>
#include <QStringDecoder>

namespace vx {

TFormatSettings TFormatSettings::Peru()
{
    TFormatSettings fs;
    fs.LongMonthNames = {QStringLiteral("enero"),   QStringLiteral("febrero"),
                         QStringLiteral("marzo"),   QStringLiteral("abril"),
                         QStringLiteral("mayo"),    QStringLiteral("junio"),
                         QStringLiteral("julio"),   QStringLiteral("agosto"),
                         QStringLiteral("septiembre"), QStringLiteral("octubre"),
                         QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    fs.ShortMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                          QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                          QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                          QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    fs.LongDayNames = {QStringLiteral("domingo"), QStringLiteral("lunes"),
                       QStringLiteral("martes"),  QStringLiteral("miércoles"),
                       QStringLiteral("jueves"),  QStringLiteral("viernes"),
                       QStringLiteral("sábado")};
    fs.ShortDayNames = {QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"),
                        QStringLiteral("mié"), QStringLiteral("jue"), QStringLiteral("vie"),
                        QStringLiteral("sáb")};
    return fs;
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::Peru();
    return settings;
}

ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& settings)
    : m_saved(FormatSettings())
{
    FormatSettings() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings()
{
    FormatSettings() = m_saved;
}

} // namespace vx

namespace vx {

namespace {

const QString kSeccion = QStringLiteral("Regional");

// A value an editor saved in UTF-8 ("€" as three bytes) is shown as the user typed it, not
// as the three characters those bytes are in the settings file's code page.
QString ComoSeEscribio(const QString& valor)
{
    const QByteArray bytes = EncodeCp1252(valor);
    if (!HasControlCharacter(valor) && bytes == valor.toLatin1() && valor.toLatin1() == valor.toUtf8())
        return valor; // plain ASCII
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString leido = utf8.decode(bytes);
    return utf8.hasError() ? valor : leido;
}

// The first byte that no text file holds (a control other than tab, CR and LF), or -1.
qsizetype ByteQueNoEsTexto(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7f)
            return i;
    }
    return -1;
}

// What a separator may not be: it would break or change the meaning of a file's fields
// (the field separators of delimited files, the quote, and in a number its sign). A "-" in
// a date ("27-11-2026", a common desk) is read as nothing else.
const QString kSeparadoresProhibidos = QStringLiteral("|;+-\"");
const QString kSeparadoresProhibidosFecha = QStringLiteral("|;+\"");

// The keys of the section as written (first occurrence wins, as ReadString reads them).
QMap<QString, QString> ValoresSeccion(const TIniFile& ini)
{
    QMap<QString, QString> valores;
    for (const QString& linea : ini.ReadSectionValues(kSeccion)) {
        const qsizetype igual = linea.indexOf('=');
        const QString clave = linea.left(igual).toLower();
        if (!valores.contains(clave))
            valores.insert(clave, ComoSeEscribio(linea.mid(igual + 1)));
    }
    return valores;
}

// One pair of matching quotes around a separator is taken off: it is the only way to write
// a blank, which the file's reading trims.
QString SinComillas(const QString& valor)
{
    if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') && valor.back() == valor.front())
        return valor.mid(1, valor.size() - 2);
    return valor;
}

class TLectorRegional
{
public:
    explicit TLectorRegional(const TIniFile& ini) : FValores(ValoresSeccion(ini)) {}

    bool Tiene(const char* clave) const { return FValores.contains(QString::fromLatin1(clave).toLower()); }

    void Separador(const char* clave, QChar& destino, const QString& prohibidos = kSeparadoresProhibidos)
    {
        if (!Tiene(clave))
            return;
        const QString crudo = FValores.value(QString::fromLatin1(clave).toLower());
        const QString valor = SinComillas(crudo);
        const QString visto = EscapeControls(crudo);
        if (valor.isEmpty())
            Problema(QStringLiteral("la clave %1 está vacía").arg(QLatin1String(clave)));
        else if (valor.size() > 1)
            Problema(QStringLiteral("la clave %1 debe ser un solo carácter y es \"%2\"").arg(QLatin1String(clave), visto));
        else if (valor[0].isLetterOrNumber())
            Problema(QStringLiteral("la clave %1 no puede ser una letra ni un dígito (\"%2\")").arg(QLatin1String(clave), visto));
        else if (valor[0].unicode() <= 0x20 || valor[0].unicode() >= 0x7f)
            Problema(QStringLiteral("la clave %1 debe ser un carácter visible del teclado, no un blanco ni un carácter "
                                    "especial (\"%2\")")
                         .arg(QLatin1String(clave), visto));
        else if (prohibidos.contains(valor[0]))
            Problema(QStringLiteral("la clave %1 no puede ser \"%2\": los archivos lo usan para separar campos o "
                                    "para el signo")
                         .arg(QLatin1String(clave), visto));
        else
            destino = valor[0];
    }

    void Formato(const char* clave, QString& destino)
    {
        if (!Tiene(clave))
            return;
        const QString valor = FValores.value(QString::fromLatin1(clave).toLower());
        if (valor.isEmpty())
            Problema(QStringLiteral("la clave %1 está vacía").arg(QLatin1String(clave)));
        else
            destino = valor;
    }

    void Problema(const QString& texto) { FProblemas << texto; }
    const QStringList& Problemas() const { return FProblemas; }

private:
    QMap<QString, QString> FValores;
    QStringList FProblemas;
};

// What the desk writes as a short date must read back as the same date, else every date
// the user types or the module reads from a file would fail.
// A date of this year, so that a two-digit year reads back whatever the century window.
bool FechaCortaLegible(const TFormatSettings& fs)
{
    for (QChar parte : {QChar('d'), QChar('m'), QChar('y')})
        if (!fs.ShortDateFormat.contains(parte, Qt::CaseInsensitive))
            return false;
    int ano = 0, mes = 0, dia = 0;
    DecodeDate(Date(), ano, mes, dia);
    const TDateTime muestra = EncodeDate(ano, 11, 27);
    TDateTime leida = 0;
    return TryStrToDate(FormatDateTime(fs.ShortDateFormat, muestra, fs), leida, fs) && leida == muestra;
}

} // namespace

TRegionalSettings ReadRegionalSettings(const QString& fileName)
{
    TRegionalSettings resultado;
    const TIniFile ini(fileName);
    QFile archivo(ini.FileName());
    if (!archivo.exists())
        return resultado;
    const auto rechazo = [&](const QString& motivo) {
        resultado.Settings = TFormatSettings::Peru();
        resultado.Error = QStringLiteral("No se aplicó la configuración regional de \"%1\" y rigen los valores "
                                         "por omisión (punto decimal, fecha dd/mm/yyyy): %2.")
                              .arg(ini.FileName(), motivo);
        return resultado;
    };
    // TIniFile reads an unreadable file as empty; here that would hide the desk's settings.
    if (!archivo.open(QIODevice::ReadOnly))
        return rechazo(QStringLiteral("no se pudo leer el archivo (%1)").arg(archivo.errorString()));
    const qsizetype binario = ByteQueNoEsTexto(archivo.readAll());
    archivo.close();
    if (binario >= 0)
        return rechazo(QStringLiteral("no es un archivo de texto (hay un carácter de control en el byte %1)")
                           .arg(binario + 1));

    TFormatSettings& fs = resultado.Settings;
    TLectorRegional lector(ini);
    lector.Separador("DecimalSeparator", fs.DecimalSeparator);
    if (fs.DecimalSeparator == ',' && !lector.Tiene("ThousandSeparator"))
        fs.ThousandSeparator = '.';
    lector.Separador("ThousandSeparator", fs.ThousandSeparator);
    lector.Separador("DateSeparator", fs.DateSeparator, kSeparadoresProhibidosFecha);
    lector.Separador("TimeSeparator", fs.TimeSeparator, kSeparadoresProhibidosFecha);
    lector.Formato("ShortDateFormat", fs.ShortDateFormat);
    lector.Formato("LongTimeFormat", fs.LongTimeFormat);
    if (lector.Problemas().isEmpty()) {
        // A number and a date must read back: no two of their separators alike.
        const QList<std::pair<const char*, QChar>> separadores = {{"DecimalSeparator", fs.DecimalSeparator},
                                                                 {"ThousandSeparator", fs.ThousandSeparator},
                                                                 {"DateSeparator", fs.DateSeparator}};
        for (int i = 0; i < separadores.size(); ++i)
            for (int j = i + 1; j < separadores.size(); ++j)
                if (separadores[i].second == separadores[j].second)
                    lector.Problema(QStringLiteral("%1 y %2 son el mismo carácter (\"%3\")")
                                        .arg(QLatin1String(separadores[i].first), QLatin1String(separadores[j].first))
                                        .arg(separadores[i].second));
        if (!FechaCortaLegible(fs))
            lector.Problema(QStringLiteral("una fecha escrita con ShortDateFormat \"%1\" no se puede leer con "
                                           "DateSeparator \"%2\" (hacen falta día, mes y año con ese separador)")
                                .arg(fs.ShortDateFormat, fs.DateSeparator));
        if (!fs.LongTimeFormat.contains('h', Qt::CaseInsensitive))
            lector.Problema(QStringLiteral("la clave LongTimeFormat (\"%1\") no tiene la hora (h)").arg(fs.LongTimeFormat));
    }
    if (!lector.Problemas().isEmpty())
        return rechazo(lector.Problemas().join(QStringLiteral("; ")));
    return resultado;
}

TRegionalSettings LoadRegionalSettings()
{
    TRegionalSettings resultado = ReadRegionalSettings();
    FormatSettings() = resultado.Settings;
    return resultado;
}

} // namespace vx
