#include "engine/DMgEngin_Fuente.h"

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

vx::extended NetoDeFilas(const QList<TFilaNeto>& filas)
{
    TNetoContrato neto;
    for (const TFilaNeto& fila : filas)
        neto.Sumar(fila.TipConc.isEmpty() ? QChar() : fila.TipConc.front(), fila.SumAcum);
    return NetoDe(neto);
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
