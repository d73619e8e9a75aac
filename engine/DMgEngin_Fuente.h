#pragma once
// Pure pieces of the employee payment source: the data source choice, the payroll-type list,
// the net amount from grouped payroll rows and the account control sum. The engine's
// CalcularNeto, CargarDatosEmpleado and CalcularArchivoTemporal (DMgEngin_Pagos.cpp) use them.

#include "runtime/VxRuntime.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// The payroll table a run reads.
struct TFuenteDatos
{
    QString Tabla;         // "NM_PRENO" or "NM_ACUMU"
    QString Descripcion;   // "Prenómina" or "Acumulados"
};

// "P" pre-payroll, "A" accumulated; anything else raises "Fuente de Datos no válida".
TFuenteDatos FuenteDatosDe(const QString& fntData);

// The eight payroll-type flags of a run row ("S" ticked).
struct TTiposNomina
{
    QString nom_norm, nom_extr, nom_adic, nom_cesa, nom_prim, nom_prix, nom_vaca, nom_defi;
};
// Quoted letters of the ticked types joined by ", ": normal and vacation give "'N', 'V'".
QString ListaTiposNomina(const TTiposNomina& tipos);

// A contract's net pay, summed as its grouped payroll rows arrive, without keeping the rows:
// income ("I...") minus deductions ("E..."); rows of other concept types (employer
// contributions "A") are not paid to the employee and change nothing. A run holds one of
// these per contract of the company.
struct TNetoContrato
{
    vx::extended Neto = 0;
    int Filas = 0;
    // The first character of the row's concept type (null for an empty type) and its sum.
    void Sumar(QChar tipoConcepto, vx::extended sumAcum)
    {
        ++Filas;
        if (tipoConcepto == QLatin1Char('E'))
            Neto -= sumAcum;
        else if (tipoConcepto == QLatin1Char('I'))
            Neto += sumAcum;
    }
};
// The net pay. Raises "Empleado no liquidado en esta fecha de acumulado" for no rows and
// "Valor de Ingresos menos Egresos menor o igual a cero" for a result of zero or less.
vx::extended NetoDe(const TNetoContrato& neto);

// Every contract's sum, kept as the statement gives the rows: by employee, then contract. The
// run's selection comes in that order too, so a contract is found by walking on from the one
// found before, with no hashing. A contract's rows that come back apart still add up into one
// sum, in their order; where the employees do not come in order (or one has very many
// contracts) the contracts are kept in a hashed table instead, with the same sums.
class TNetosContratos
{
public:
    void Limpiar();
    // The sum to add a row of the contract to, made at its first row. It stays valid until
    // the next call.
    TNetoContrato& Fila(qint64 codEmpl, const QString& nroCont);
    // nullptr for a contract without rows.
    const TNetoContrato* Buscar(qint64 codEmpl, const QString& nroCont) const;
    qsizetype Contratos() const { return qsizetype(FEntradas.size()); }
    bool Hasheado() const { return FHasheado; }

private:
    struct TEntrada
    {
        qint64 CodEmpl = 0;
        QString NroCont;
        TNetoContrato Neto;
    };
    struct TClave
    {
        qint64 CodEmpl = 0;
        QString NroCont;
        bool operator==(const TClave&) const = default;
        friend size_t qHash(const TClave& k, size_t seed = 0) { return qHashMulti(seed, k.CodEmpl, k.NroCont); }
    };
    void Hashear();

    std::vector<TEntrada> FEntradas;   // by CodEmpl, not decreasing, unless FHasheado
    QHash<TClave, qsizetype> FIndice;  // only when FHasheado
    bool FHasheado = false;
    mutable qsizetype FCursor = 0;     // where the last employee's contracts begin
};

// NL: the detail lines that hold that many employee records, registrosPorLinea side by
// side; the last line may be completed with zeros, so it counts (7 records, 3 per line: 3).
int LineasDeDetalle(int empleados, int registrosPorLinea);

// A plain decimal text, "[-]digits[<separador>digits]" with at most 19 digits, read to the
// value StrToFloat gives it: the digits as a whole number divided by a power of ten, which
// rounds once, to the same nearest value. False for any other text (StrToFloat's to read).
bool LeerDecimalSimple(QStringView texto, QChar separador, vx::extended& valor);

// The control sum after adding one account number: its last ten digits as a number. An account
// that is not a number resets the sum to 0.
vx::extended SumarControlCuenta(vx::extended suma, const QString& numeroCuenta);
