/*
 * Classifies, formats and compares variants that may hold numbers, dates, texts or nulls.
 * ComoNumero is the common path: it turns a variant into a number or into nothing, and EsNumero,
 * EsFecha, FormatFloatDef and Comparar build on that answer. IntersecRangNum rejects null bounds
 * first and then uses Comparar to pick the bounds of the overlap.
 */
#include "library/UGnLibre_Utilidades.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <optional>

namespace {

using vx::extended;

bool EsTexto(const QVariant& valor)
{
    const int tipo = valor.userType();
    return tipo == QMetaType::QString || tipo == QMetaType::QByteArray
           || tipo == QMetaType::QChar;
}

// A variant never set and a database null both count as null here.
bool EsNulo(const QVariant& valor)
{
    return !valor.isValid() || valor.isNull();
}

std::optional<extended> ComoNumero(const QVariant& valor)
{
    if (EsNulo(valor))
        return std::nullopt;
    switch (valor.userType()) {
    case QMetaType::QDate:
        return vx::FromQDate(valor.toDate());
    case QMetaType::QDateTime:
        return vx::FromQDateTime(valor.toDateTime());
    case QMetaType::QTime:
        return vx::FromQTime(valor.toTime());
    default:
        break;
    }
    if (EsTexto(valor)) {
        extended numero = 0;
        if (vx::TryStrToFloat(valor.toString(), numero))
            return numero;
        return std::nullopt;
    }
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return numero;
}

// SinOrden means that at least one side had no number to compare.
enum class Orden { Menor, Igual, Mayor, SinOrden };

template <typename T>
Orden Ordenar(const T& a, const T& b)
{
    // Needs only operator<, so it serves both QString and extended.
    if (a < b)
        return Orden::Menor;
    if (b < a)
        return Orden::Mayor;
    return Orden::Igual;
}

// Texts against texts compare as texts; anything else as numbers.
Orden Comparar(const QVariant& a, const QVariant& b)
{
    // As texts "10" comes before "9"; the number 10 against the text "9" is compared by value and
    // is greater.
    if (EsTexto(a) && EsTexto(b))
        return Ordenar(a.toString(), b.toString());
    const auto x = ComoNumero(a);
    const auto y = ComoNumero(b);
    if (!x || !y)
        return Orden::SinOrden;
    return Ordenar(*x, *y);
}

} // namespace

bool TGnLibreUtilidades::EsNumero(const QVariant& pVrNumero)
{
    // Dates and times pass as well, since ComoNumero converts them; nulls and texts that do not
    // parse fail.
    return ComoNumero(pVrNumero).has_value();
}

bool TGnLibreUtilidades::EsFecha(const QVariant& pVrFecha)
{
    if (EsNulo(pVrFecha))
        return false;
    switch (pVrFecha.userType()) {
    case QMetaType::QDate:
        return pVrFecha.toDate().isValid();
    case QMetaType::QDateTime:
        return pVrFecha.toDateTime().isValid();
    case QMetaType::QTime:
        return pVrFecha.toTime().isValid();
    default:
        break;
    }
    // Text must parse as a date and time; it is not tried as a number afterwards.
    if (EsTexto(pVrFecha)) {
        vx::TDateTime fecha = 0;
        return vx::TryStrToDateTime(pVrFecha.toString(), fecha);
    }
    // Other types count as a date when they convert to a finite number, which shuts out NaN and
    // infinity.
    const auto numero = ComoNumero(pVrFecha);
    return numero && std::isfinite(*numero);
}

QString TGnLibreUtilidades::FormatFloatDef(const QString& Format, const QVariant& Value,
                                           extended Default)
{
    // Default stands in for a null as well as for a value that is not numeric.
    return vx::FormatFloat(Format, ComoNumero(Value).value_or(Default));
}

TArrayVar TGnLibreUtilidades::IntersecRangNum(const QVariant& pVrRango1Izq,
                                              const QVariant& pVrRango1Der,
                                              const QVariant& pVrRango2Izq,
                                              const QVariant& pVrRango2Der)
{
    if (EsNulo(pVrRango1Izq) || EsNulo(pVrRango1Der) || EsNulo(pVrRango2Izq)
        || EsNulo(pVrRango2Der))
        return {};

    // The overlap starts at the greater left bound and ends at the smaller right one: 1 to 10 with
    // 5 to 20 gives 5 to 10. On a tie the second range's variant is returned.
    const QVariant& inferior =
        Comparar(pVrRango1Izq, pVrRango2Izq) == Orden::Mayor ? pVrRango1Izq : pVrRango2Izq;
    const QVariant& superior =
        Comparar(pVrRango1Der, pVrRango2Der) == Orden::Menor ? pVrRango1Der : pVrRango2Der;
    // Ranges that only touch still meet: 1 to 5 with 5 to 9 gives 5 and 5. For 1 to 3 with 5 to 9
    // the bounds come out as 5 and 3, so the result is empty, as it is when they cannot be
    // compared.
    const Orden orden = Comparar(inferior, superior);
    if (orden == Orden::Menor || orden == Orden::Igual)
        return {inferior, superior};
    return {};
}
