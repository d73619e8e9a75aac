#include "engine/DMgEngin_Fuente.h"

#include <algorithm>
#include <cmath>

TFuenteDatos FuenteDatosDe(const QString& fntData)
{
    if (fntData == QLatin1String("P"))
        return {QStringLiteral("NM_PRENO"), QStringLiteral("Prenómina")};
    if (fntData == QLatin1String("A"))
        return {QStringLiteral("NM_ACUMU"), QStringLiteral("Acumulados")};
    throw vx::EVxError(QStringLiteral("Fuente de Datos no válida"));
}

QString ListaTiposNomina(const TTiposNomina& tipos)
{
    const std::pair<const QString*, char> orden[] = {
        {&tipos.nom_norm, 'N'}, {&tipos.nom_extr, 'E'}, {&tipos.nom_adic, 'A'},
        {&tipos.nom_cesa, 'C'}, {&tipos.nom_prim, 'P'}, {&tipos.nom_prix, 'X'},
        {&tipos.nom_vaca, 'V'}, {&tipos.nom_defi, 'D'},
    };
    QStringList letras;
    for (const auto& [marca, letra] : orden)
        if (*marca == QLatin1String("S"))
            letras.append(QStringLiteral("'%1'").arg(QLatin1Char(letra)));
    return letras.join(QStringLiteral(", "));
}

vx::extended NetoDe(const TNetoContrato& neto)
{
    if (neto.Filas == 0)
        throw vx::EVxError(QStringLiteral("Empleado no liquidado en esta fecha de acumulado"));
    if (neto.Neto <= 0)
        throw vx::EVxError(
            QStringLiteral("Valor de Ingresos menos Egresos menor o igual a cero"));
    return neto.Neto;
}

namespace {
// An employee with more contracts than this is no longer searched one by one.
constexpr qsizetype kContratosPorEmpleado = 64;
} // namespace

void TNetosContratos::Limpiar()
{
    FEntradas.clear();
    FIndice.clear();
    FHasheado = false;
    FCursor = 0;
}

void TNetosContratos::Hashear()
{
    FHasheado = true;
    FIndice.reserve(qsizetype(FEntradas.size()));
    for (qsizetype i = 0; i < qsizetype(FEntradas.size()); ++i)
        FIndice.insert({FEntradas[i].CodEmpl, FEntradas[i].NroCont}, i);
}

TNetoContrato& TNetosContratos::Fila(qint64 codEmpl, const QString& nroCont)
{
    if (!FHasheado && !FEntradas.empty() && codEmpl <= FEntradas.back().CodEmpl) {
        if (codEmpl < FEntradas.back().CodEmpl) {
            Hashear();
        } else {
            qsizetype i = qsizetype(FEntradas.size());
            while (i > 0 && FEntradas[i - 1].CodEmpl == codEmpl) {
                --i;
                if (FEntradas[i].NroCont == nroCont)
                    return FEntradas[i].Neto;
            }
            if (qsizetype(FEntradas.size()) - i >= kContratosPorEmpleado)
                Hashear();
        }
    }
    if (FHasheado) {
        const auto it = FIndice.constFind({codEmpl, nroCont});
        if (it != FIndice.constEnd())
            return FEntradas[it.value()].Neto;
        FIndice.insert({codEmpl, nroCont}, qsizetype(FEntradas.size()));
    }
    FEntradas.push_back({codEmpl, nroCont, {}});
    return FEntradas.back().Neto;
}

const TNetoContrato* TNetosContratos::Buscar(qint64 codEmpl, const QString& nroCont) const
{
    if (FHasheado) {
        const auto it = FIndice.constFind({codEmpl, nroCont});
        return it == FIndice.constEnd() ? nullptr : &FEntradas[it.value()].Neto;
    }
    const qsizetype n = qsizetype(FEntradas.size());
    qsizetype i = FCursor < n ? FCursor : n;
    // A few steps on from the last employee; a jump (either way) is a binary search.
    for (int pasos = 0; i < n && FEntradas[i].CodEmpl < codEmpl && pasos < 8; ++pasos)
        ++i;
    if ((i < n && FEntradas[i].CodEmpl < codEmpl) || (i > 0 && FEntradas[i - 1].CodEmpl >= codEmpl))
        i = std::lower_bound(FEntradas.begin(), FEntradas.end(), codEmpl,
                             [](const TEntrada& e, qint64 c) { return e.CodEmpl < c; }) -
            FEntradas.begin();
    FCursor = i;
    for (; i < n && FEntradas[i].CodEmpl == codEmpl; ++i)
        if (FEntradas[i].NroCont == nroCont)
            return &FEntradas[i].Neto;
    return nullptr;
}

int LineasDeDetalle(int empleados, int registrosPorLinea)
{
    if (empleados <= 0 || registrosPorLinea < 1)
        return 0;
    return (empleados + registrosPorLinea - 1) / registrosPorLinea;
}

bool LeerDecimalSimple(QStringView texto, QChar separador, vx::extended& valor)
{
    qsizetype i = 0;
    const bool negativo = !texto.isEmpty() && texto.front() == u'-';
    if (negativo)
        ++i;
    quint64 cifras = 0;
    int cuantas = 0;
    int decimales = 0;
    bool enDecimales = false;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            // 19 digits fit a 64-bit whole number, which a long double holds exactly.
            if (++cuantas > 19)
                return false;
            cifras = cifras * 10 + (c - u'0');
            decimales += enDecimales;
        } else if (texto.at(i) == separador && !enDecimales) {
            enDecimales = true;
        } else {
            return false;
        }
    }
    if (cuantas == 0)
        return false;
    // 10^19 and below are exact as well, so the division is the only rounding.
    vx::extended potencia = 1;
    for (int k = 0; k < decimales; ++k)
        potencia *= 10;
    const vx::extended v = vx::extended(cifras) / potencia;
    valor = negativo ? -v : v;
    return true;
}

vx::extended SumarControlCuenta(vx::extended suma, const QString& numeroCuenta)
{
    vx::extended x = 0;
    if (!LeerDecimalSimple(numeroCuenta, vx::FormatSettings().DecimalSeparator, x) &&
        !vx::TryStrToFloat(numeroCuenta, x))
        return 0;
    const vx::extended diezDigitos = 1e10L;
    return suma + (x - std::trunc(x / diezDigitos) * diezDigitos);
}
