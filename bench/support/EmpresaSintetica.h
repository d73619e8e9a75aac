#pragma once
// A synthetic company for the benchmarks: N employees with a bank account, pre-payroll rows
// for one month and one fixed-width bank definition (header, detail, totals).

#include "server/VxAppServer.h"

namespace vx::bench {

struct TEmpresaSintetica
{
    int Empleados = 2000;
    short CodEmpr = 1;
    short CodMagn = 1;     // the bank definition
    short CodEnti = 2;     // the bank
    int Sucursales = 25;   // branches of the bank the accounts spread over
    int Anio = 2024;
    int Mes = 3;           // pre-payroll rows dated on the 25th of this month
};

// Writes the company into a database that has the schema (one transaction).
void CrearEmpresaSintetica(TAppServer& servidor, const TEmpresaSintetica& empresa);

// What a ".rem" run needs on top of it: an "EPS" account per contract (the SUNAT selection
// lists those), the document type, the concepts homologated to SUNAT codes (two obligatory
// ones, one of them without amounts), the SUNAT worker parameters (every 25th worker of type
// 67), the structure's catalogue row as PLAME, and a second contract with its own
// pre-payroll rows for every 10th worker.
void CrearDatosSunat(TAppServer& servidor, const TEmpresaSintetica& empresa);

// What a T-REGISTRO run needs on top of CrearDatosSunat: the demo company's T-REGISTRO
// catalogue rows, every contract entered in the period, complete SUNAT parameters.
void CrearDatosRegistro(TAppServer& servidor, const TEmpresaSintetica& empresa);

} // namespace vx::bench
