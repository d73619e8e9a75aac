/*
 * Builds the picture for server dates from its parts and keeps those parts in the settings file.
 * Leer brings the fields in, ArmarFormato joins them into Formato, and Escribir saves both the
 * parts and the result. The remaining functions translate between the entries of the dialog's
 * lists and the field values. Values read from the file or given as an index are forced into what
 * the lists offer.
 */
#include "engine/UFmtFech_Reglas.h"

#include "runtime/VxRuntime.h"

namespace {

const QStringList kFormatosDia = {QStringLiteral("d"), QStringLiteral("dd"),
                                  QStringLiteral("ddd"), QStringLiteral("dddd")};
const QStringList kFormatosMes = {QStringLiteral("m"), QStringLiteral("mm"),
                                  QStringLiteral("mmm"), QStringLiteral("mmmm")};
const QStringList kFormatosAno = {QStringLiteral("yy"), QStringLiteral("yyyy")};

const QChar kComilla = QLatin1Char('"');

// The entry of `opciones` that `valor` names (any case), else `defecto`: a hand-edited
// value the dialog cannot show would otherwise be saved back unseen.
QString Opcion(const QStringList& opciones, const QString& valor, const QString& defecto)
{
    // Returns the list's own spelling, so "DD" in the file becomes "dd" and later exact
    // comparisons hold.
    for (const QString& opcion : opciones)
        if (opcion.compare(valor, Qt::CaseInsensitive) == 0)
            return opcion;
    return defecto;
}

QString Elegir(const QStringList& opciones, int indice)
{
    // An index outside the list takes the nearest end: -1 gives the first entry and 9 the last.
    return opciones.at(qBound(0, indice, int(opciones.size()) - 1));
}

// The settings file trims blanks around a value, so a separator with surrounding blanks
// (a space between the parts) is kept inside double quotes and unwrapped on reading.
QString SeparadorParaArchivo(const QString& separador)
{
    // A separator that itself starts and ends with a quote gets a second pair, since
    // SeparadorDeArchivo takes one pair off.
    const bool envuelto = separador.size() >= 2 && separador.startsWith(kComilla)
                          && separador.endsWith(kComilla);
    if (separador != separador.trimmed() || envuelto)
        return kComilla + separador + kComilla;
    return separador;
}

QString SeparadorDeArchivo(const QString& valor)
{
    QString separador = valor;
    if (separador.size() >= 2 && separador.startsWith(kComilla) && separador.endsWith(kComilla))
        separador = separador.mid(1, separador.size() - 2);
    // Cut after unwrapping, so the added quotes do not count towards the length.
    return separador.left(kLongitudSeparador);
}

} // namespace

// With order DMA, the day off, "m", "yy" and separators "/" and "-", the result is m"/"yy: the
// first separator is used although it stands before the year.
void TFormatoFecha::ArmarFormato()
{
    if (!SePuedeArmar)
        return;
    QString formato;
    int separadoresUsados = 0;
    for (const QChar letra : Orden) {
        QString parte;
        if (letra == QLatin1Char('D') && ImprimirDia)
            parte = FormatoDia;
        else if (letra == QLatin1Char('M') && ImprimirMes)
            parte = FormatoMes;
        else if (letra == QLatin1Char('A') && ImprimirAno)
            parte = FormatoAno;
        // A part that is switched off adds neither text nor separator. With all three off, Formato
        // ends up empty.
        if (parte.isEmpty())
            continue;
        // A separator goes in only when a part is already written, so none leads or trails the
        // date.
        if (!formato.isEmpty())
            formato += TextoLiteralFecha(separadoresUsados++ == 0 ? PrimerSeparador
                                                                  : SegundoSeparador);
        formato += parte;
    }
    Formato = formato;
}

// Formato keeps its old value here; ArmarFormato has to run afterwards, with SePuedeArmar true, to
// match the fields read.
void TFormatoFecha::Leer()
{
    const vx::TIniFile ini(vx::suite::TextsFile());
    const QString& s = kSeccionFormatoFecha;
    ImprimirDia = ini.ReadBool(s, QStringLiteral("ImprimirDia"), true);
    ImprimirMes = ini.ReadBool(s, QStringLiteral("ImprimirMes"), true);
    ImprimirAno = ini.ReadBool(s, QStringLiteral("ImprimirAno"), true);
    Orden = Opcion(OrdenesFecha(), ini.ReadString(s, QStringLiteral("Orden"), {}),
                   QStringLiteral("DMA"));
    FormatoDia = Opcion(kFormatosDia, ini.ReadString(s, QStringLiteral("FormatoDia"), {}),
                        kFormatosDia.first());
    FormatoMes = Opcion(kFormatosMes, ini.ReadString(s, QStringLiteral("FormatoMes"), {}),
                        kFormatosMes.first());
    FormatoAno = Opcion(kFormatosAno, ini.ReadString(s, QStringLiteral("FormatoAno"), {}),
                        kFormatosAno.first());
    PrimerSeparador = SeparadorDeArchivo(
        ini.ReadString(s, QStringLiteral("PrimerSeparador"), QStringLiteral("/")));
    SegundoSeparador = SeparadorDeArchivo(
        ini.ReadString(s, QStringLiteral("SegundoSeparador"), QStringLiteral("/")));
}

// Formato is written as the last ArmarFormato left it, so it must be rebuilt after a field changes
// and before saving.
void TFormatoFecha::Escribir() const
{
    vx::TIniFile ini(vx::suite::TextsFile());
    const QString& s = kSeccionFormatoFecha;
    ini.WriteBool(s, QStringLiteral("ImprimirDia"), ImprimirDia);
    ini.WriteBool(s, QStringLiteral("ImprimirMes"), ImprimirMes);
    ini.WriteBool(s, QStringLiteral("ImprimirAno"), ImprimirAno);
    ini.WriteString(s, QStringLiteral("Orden"), Orden);
    ini.WriteString(s, QStringLiteral("FormatoDia"), FormatoDia);
    ini.WriteString(s, QStringLiteral("FormatoMes"), FormatoMes);
    ini.WriteString(s, QStringLiteral("FormatoAno"), FormatoAno);
    ini.WriteString(s, QStringLiteral("PrimerSeparador"), SeparadorParaArchivo(PrimerSeparador));
    ini.WriteString(s, QStringLiteral("SegundoSeparador"), SeparadorParaArchivo(SegundoSeparador));
    ini.WriteString(s, QStringLiteral("Formato"), Formato);
}

QString TFormatoFecha::Ejemplo() const
{
    // An empty picture would print the full short date and time: show nothing instead.
    return Formato.isEmpty() ? QString() : vx::FormatDateTime(Formato, vx::Date());
}

QStringList OrdenesFecha()
{
    return {QStringLiteral("DMA"), QStringLiteral("DAM"), QStringLiteral("MDA"),
            QStringLiteral("MAD"), QStringLiteral("AMD"), QStringLiteral("ADM")};
}

int IndiceFormatoParte(const QString& formato)
{
    // The length less one is the entry: "ddd" gives 2. An empty format gives 0 and anything longer
    // than four letters gives 3.
    return qBound(0, int(formato.size()) - 1, 3);
}

QString FormatoDiaDeIndice(int indice)
{
    return Elegir(kFormatosDia, indice);
}

QString FormatoMesDeIndice(int indice)
{
    return Elegir(kFormatosMes, indice);
}

int IndiceFormatoAno(const QString& formato)
{
    // Compared in exact case, which suits the spelling that Leer takes from the list.
    return formato == QLatin1String("yyyy") ? 1 : 0;
}

QString FormatoAnoDeIndice(int indice)
{
    return Elegir(kFormatosAno, indice);
}

QStringList EleccionesSeparador()
{
    // Same order as TEleccionSeparador, so an entry's position is also its enum value.
    return {QStringLiteral("Ninguno"), QStringLiteral("Slash"), QStringLiteral("Guión"),
            QStringLiteral("Otro")};
}

TEleccionSeparador EleccionDeSeparador(const QString& separador)
{
    if (separador.isEmpty())
        return esNinguno;
    if (separador == QLatin1String("/"))
        return esSlash;
    if (separador == QLatin1String("-"))
        return esGuion;
    // Whatever is not exactly one of the fixed separators lands here, for example a slash with
    // blanks around it.
    return esOtro;
}

QString SeparadorDeEleccion(int eleccion, const QString& textoOtro)
{
    switch (eleccion) {
    case esSlash: return QStringLiteral("/");
    case esGuion: return QStringLiteral("-");
    case esOtro: {
        // The settings file keeps one value per line: a pasted line end could not be saved.
        QString tecleado = textoOtro;
        // Line ends go before the cut, so they do not use up any of the allowed characters.
        tecleado.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return tecleado.left(kLongitudSeparador);
    }
    // esNinguno and any number outside the enum both mean no separator.
    default: return QString();
    }
}

// The text is split into runs without quotes, each closed in double quotes, with every quote
// between them in single quotes: a"b becomes "a"'"'"b".
QString TextoLiteralFecha(const QString& texto)
{
    QString literal;
    QString tramo;
    const auto cerrarTramo = [&] {
        literal += kComilla + tramo + kComilla;
        tramo.clear();
    };
    for (const QChar c : texto) {
        if (c != kComilla) {
            tramo += c;
            continue;
        }
        // Skipping an empty run avoids a useless pair of quotes when the text starts with a quote
        // or has two in a row.
        if (!tramo.isEmpty())
            cerrarTramo();
        literal += QStringLiteral("'\"'");
    }
    // Closes the last run; an empty text still gives one empty pair of quotes, so the result is
    // never empty.
    if (!tramo.isEmpty() || literal.isEmpty())
        cerrarTramo();
    return literal;
}
