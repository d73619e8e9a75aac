/*
 * Fits text to a fixed length, splits a phrase into words and gives Spanish month names. Each
 * method works on its arguments alone, and the length and month methods answer an argument outside
 * their accepted values with an empty string instead of an error.
 */
#include "library/UGnLibre_Utilidades.h"

#include <array>

QString TGnLibreUtilidades::CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena,
                                             QChar pChTruncamiento, QChar pChRelleno,
                                             QChar pChJustificacion)
{
    const qsizetype longitud = pStCadena.size();
    if (longitud == pSmLongitud)
        return pStCadena;

    // 'D' puts the filling before the text and 'I' after it: "42" to length 5 with '0' and 'D'
    // gives "00042".
    if (longitud < pSmLongitud) {
        const QString relleno(pSmLongitud - longitud, pChRelleno);
        if (pChJustificacion == QLatin1Char('D'))
            return relleno + pStCadena;
        if (pChJustificacion == QLatin1Char('I'))
            return pStCadena + relleno;
        return QString();
    }

    // QString::left and right return the whole text for a negative count, so this check must come
    // before them.
    if (pSmLongitud <= 0)
        return QString();
    // 'D' keeps the start and 'I' the end: "ABCDE" cut to 3 gives "ABC" or "CDE".
    if (pChTruncamiento == QLatin1Char('D'))
        return pStCadena.left(pSmLongitud);
    if (pChTruncamiento == QLatin1Char('I'))
        return pStCadena.right(pSmLongitud);
    return QString();
}

TArrayPalabras TGnLibreUtilidades::SepararPalabras(const QString& pStFrase)
{
    // A word counts when something above the blank is left once it is trimmed.
    const auto agregar = [](TArrayPalabras& palabras, const QString& palabra) {
        for (const QChar c : palabra) {
            if (c.unicode() > ' ') {
                palabras.append(palabra);
                return;
            }
        }
    };

    TArrayPalabras palabras;
    QString palabra;
    for (const QChar c : pStFrase) {
        // Only the blank separates. Two blanks in a row produce an empty word, which agregar
        // drops; a tab stays inside its word.
        if (c == QLatin1Char(' ')) {
            agregar(palabras, palabra);
            palabra.clear();
        } else {
            palabra.append(c);
        }
    }
    // The last word has no blank after it, so it is added here.
    agregar(palabras, palabra);
    return palabras;
}

QString TGnLibreUtilidades::NombreMes(qint16 pSmMes, QChar pChTipo)
{
    static const std::array<const char*, 12> nombres = {
        "ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
        "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    if (pSmMes < 1 || pSmMes > 12)
        return QString();
    const QString nombre = QString::fromLatin1(nombres[pSmMes - 1]);
    // Any type other than 'C' gives the first three letters: month 9 becomes "SEP".
    return pChTipo == QLatin1Char('C') ? nombre : nombre.left(3);
}
