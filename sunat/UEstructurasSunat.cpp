// The structure routines the product has, by number. A checked number without a routine
// here is reported by the run as not available in this version.
#include "sunat/UEstructurasSunat.h"

#include <cmath>

QHash<int, TRutinaEstructura> RutinasEstructurasSunat()
{
    TTablaRutinas tabla;
    AgregarEstructurasRemuneraciones(tabla);
    AgregarEstructurasPlame(tabla);
    AgregarEstructurasPlame2(tabla);
    AgregarEstructurasTrabajador(tabla);
    AgregarEstructurasRegistro(tabla);
    return tabla;
}

TPrimerContrato::TPrimerContrato(TDtmMgSunat& s, const QString& filtro)
    : FSunat(s), FContratos(s.ContratosPorTrabajador(filtro))
{
}

qint64 TPrimerContrato::Codigo() const
{
    return std::llround(FSunat.Historia.Empleado.CodEmpl);
}

QStringList TPrimerContrato::Contratos() const
{
    return FContratos.value(Codigo(), {FSunat.Historia.Empleado.NroCont});
}

bool TPrimerContrato::EsPrimero() const
{
    return Contratos().value(0) == FSunat.Historia.Empleado.NroCont;
}

bool TPrimerContrato::Declarado() const
{
    return FDeclarados.contains(Codigo());
}

void TPrimerContrato::Declarar()
{
    FDeclarados.insert(Codigo());
}
