#pragma once
// Part of TDtmGnLibre (see UGnLibre.h): text, number and date utilities and the stopwatches.
//
// Everything but the stopwatches is stateless and static, so the engine and the SUNAT
// structures can call it through DtmGnLibre or directly as TGnLibreUtilidades::X.
//
// Failures are exceptions: vx::EConvertError for a date or time that cannot be encoded and
// for a pattern whose output does not read back as a number; vx::EVxError with the Spanish
// message for a bad unit ("Unidad de Tiempo inválida para la función SumaAFecha"), a bad
// stopwatch action or number, and a missing server-date pattern. Bad letters given to
// CorregirLongitud and DiasEntre give an empty text and 0, not an error.
//
// Rounding contract:
//  - FormatFloat patterns round the last shown digit half away from zero.
//  - RedondearFloat divides by the single-precision value of 10^n, so its results carry
//    that value's error (10^-2 is 0.0099999998); negative numbers are always cut toward zero.
//  - RedondearValor leaves exact multiples and negative numbers unchanged.
//  - RedondearVenez rounds to hundredths; positive numbers look at the thousandths digit
//    rounded with what follows it (1.2346 -> 1.24, 1.2344 -> 1.23), negatives half away
//    from zero.
//
// Commercial calendar (DiasEntre with "C"): months of 30 days, a month's last day counts
// as its 30th; results are 16-bit and wrap past 32767 days, as the callers' files expect.

#include "runtime/VxRuntime.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// A fixed pair of variants: element 0 the lower bound, element 1 the upper bound.
using TArrayVar = std::array<QVariant, 2>;
// The words of a text, in order.
using TArrayPalabras = QStringList;

enum TTipoRedondeo { trNormal = 0, trPorArriba = 1, trPorAbajo = 2 };

class TGnLibreUtilidades
{
public:
    TGnLibreUtilidades() = default;
    virtual ~TGnLibreUtilidades() = default;

    // --- Text -----------------------------------------------------------------------------
    // Fits a text to exactly pSmLongitud characters (UTF-16 units). "D" names the right side,
    // "I" the left: a shorter text is filled in front ("D", right-justified) or behind ("I");
    // a longer one keeps its first ("D", cut on the right) or its last ("I") characters.
    // A text already of that length comes back as it is; any other letter where one is
    // needed, or a width of 0 or less for a longer text, gives an empty text.
    static QString CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena,
                                    QChar pChTruncamiento, QChar pChRelleno,
                                    QChar pChJustificacion);
    // Words separated by spaces (code 32 only); blank words are skipped.
    static TArrayPalabras SepararPalabras(const QString& pStFrase);
    // "ENERO".."DICIEMBRE" for type "C", "ENE".."DIC" for any other letter; empty outside 1-12.
    static QString NombreMes(qint16 pSmMes, QChar pChTipo);

    // --- Numbers --------------------------------------------------------------------------
    // The number as the pattern shows it, read back (machine decimal separator). Output that
    // is no number fails: grouping, literals, and zero under an all-"#" pattern (empty text).
    static vx::extended FormatearFloat(const QString& pStFormato, vx::extended pExNumero);
    // General decimal text, 15 significant digits, no grouping, with a point as decimal
    // separator whatever the machine uses.
    static QString FStFormatearFlotante(vx::extended PExValFlot);
    // Value formatted when it is a number (EsNumero), else Default.
    static QString FormatFloatDef(const QString& Format, const QVariant& Value,
                                  vx::extended Default);
    // Whole part, separator, pSmDecimales decimal digits ("12.05", or "1205" with no
    // separator). Decimals that round up to a unit carry into the whole part (12.999 with
    // two decimals is "13.00"); a negative number is written as "-" and its magnitude;
    // pSmDecimales below 1 gives no digits.
    static QString FormatearNumero(vx::extended pExNumero, const QString& pStSeparador,
                                   qint16 pSmDecimales);
    // Rounded to a multiple of 10^pSmPotenciaDiez (see the rounding contract above). A power
    // too small for a float (0) leaves the number as it is; one too large gives 0.
    static vx::extended RedondearFloat(vx::extended pExNumero, qint16 pSmPotenciaDiez);
    // Rounded to a multiple of pNumeroDeRedondeo; a multiple of 0 leaves the number as it is.
    static vx::extended RedondearValor(vx::extended pNumeroARedondear, qint32 pNumeroDeRedondeo,
                                       TTipoRedondeo pTipoRedondeo);
    // Rounded to hundredths in two steps (see the rounding contract above).
    static vx::extended RedondearVenez(vx::extended pExNumero);

    // --- Dates ----------------------------------------------------------------------------
    static quint16 Year(vx::TDateTime pTDFecha);
    static quint16 Month(vx::TDateTime pTDFecha);
    static quint16 Day(vx::TDateTime pTDFecha);
    // Divisible by 4, centuries included (1900 counts as a leap year).
    static bool EsBisiesto(quint16 Year);
    // Months outside 1-12 move the year; a day past the month's end is brought back to it
    // (31 April is 30 April, 30 February 2024 is 29 February). A day outside 1-31 or a year
    // outside 1-9999 throws vx::EConvertError.
    static vx::TDateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia);
    static vx::TDateTime PrimerDiaDelMes(vx::TDateTime pDTFecha);
    static vx::TDateTime UltimoDiaDelMes(vx::TDateTime pDTFecha);
    static vx::TDateTime EneroPrimero(vx::TDateTime pDTFecha);
    static vx::TDateTime DiciembreUltimo(vx::TDateTime pDTFecha);
    // Unit (any case): "A"/"Y" years, "M" months (both drop the time of day), "D" days,
    // "S" weeks (both keep it). pBoAjusteUnDia adds one day first.
    static vx::TDateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, vx::TDateTime pTDFecha,
                                    bool pBoAjusteUnDia);
    // As SumaAFecha; with unit "D" and calendar "C" every 31st day from the (adjusted) date
    // to the date plus the amount counts one day more. Going back (a negative amount) the
    // span is empty: nothing is skipped.
    static vx::TDateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad,
                                          vx::TDateTime pTDFecha, bool pBoAjusteUnDia,
                                          QChar pChTipoCalen);
    // Days from start to end, both included: "A" actual calendar, "C" commercial; only the
    // first letter counts, anything else gives 0. 16-bit result.
    static qint16 DiasEntre(vx::TDateTime pDTFechaIni, vx::TDateTime pDTFechaFin,
                            const QString& pStTipoDeCalentario);
    // As DiasEntre under the consolidation rules: "A" is signed, and under "C" only a 31st
    // start becomes a 30th.
    static qint16 DiasEntreConsol(vx::TDateTime pDTFechaIni, vx::TDateTime pDTFechaFin,
                                  const QString& pStTipoDeCalentario);
    // The day becomes 30 when it is the last day of its month.
    static void ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay);
    // The day becomes 30 when it is 31.
    static void ValidarLimFecCalComInic(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay);
    // The time of day (date dropped) moved by the amount: "H" hours, "M" minutes,
    // "S" seconds, "L" milliseconds, any other letter nothing. Overflowing parts carry
    // upward, negative ones borrow; a result at or past 24:00 or before 00:00 throws
    // vx::EConvertError.
    static vx::TDateTime SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, vx::TDateTime pTDTiempo);
    // "1D:2H:3M:4S." for the time from start to end (milliseconds dropped).
    static QString TimeEllapsed(vx::TDateTime pDtHorInic, vx::TDateTime pDtHorFina);
    // FormatDateTime with the pattern turned to lower case.
    static QString FormatearFecha(vx::TDateTime pTDFecha, const QString& pStFormato);
    // The date with the pattern of key "Formato", section "FormatoFechaServidor" of
    // "C:\Vexora\Version\Textos.ini"; throws when it is missing or empty.
    static QString FechaServidor(vx::TDateTime pDTFecha);

    // --- Tests and ranges -----------------------------------------------------------------
    // Numbers (day counts), dates and texts in the machine's date format. A null variant
    // (invalid or typed null) is not a date.
    static bool EsFecha(const QVariant& pVrFecha);
    // Numbers, booleans, dates and texts that read as a number with the machine's decimal
    // separator (blanks around allowed). A null variant (invalid or typed null) is not.
    static bool EsNumero(const QVariant& pVrNumero);
    // The common part of two ranges, or two nulls when they do not meet or a bound is null.
    // Numbers (and number texts against numbers) compare as numbers, texts as texts.
    static TArrayVar IntersecRangNum(const QVariant& pVrRango1Izq, const QVariant& pVrRango1Der,
                                     const QVariant& pVrRango2Izq, const QVariant& pVrRango2Der);

    // --- Stopwatches (1 to 5) -------------------------------------------------------------
    // "I" starts stopwatch pByCronometro and returns the start; "R" returns the time since
    // its start. Another action, or a number outside 1-5, throws vx::EVxError.
    vx::TDateTime Cronometro(quint8 pByCronometro, QChar pChAccion);
    void IniciarCronometro(quint8 pByCronometro);
    vx::TDateTime GetTiempoCronometro(quint8 pByCronometro);

    static constexpr int kCronometros = 5;

private:
    std::array<vx::TDateTime, kCronometros> FCronometros{};
};
