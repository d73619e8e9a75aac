#pragma once
// A run as a value: the request that the main window (or the batch runner, through it, or a
// test) builds, and the result the engine gives back. Nothing downstream of the engine reads
// widgets or matches message texts: what a run wrote and left out is here.

#include "runtime/VxLineasTexto.h"
#include "runtime/VxRuntime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class SClientDataSet;

// One file asked for: a layout definition (cod_magn) or a SUNAT structure number.
struct TSalidaCorrida
{
    int Codigo = 0;
    // Where the file goes; empty: the definition's own file name in the work folder. A path
    // given here was chosen by the user and is theirs to choose.
    QString Ruta;
};

struct TSeleccionEmpleados
{
    // The selection the user already made (the main window's grid), used as it stands; not
    // owned. Without one, the engine opens the kind's employees of the company itself.
    SClientDataSet* Abierta = nullptr;
    // Without an open selection: only these employee codes (empty: all of them).
    QList<qint64> Empleados;
};

struct TParametrosSunat
{
    QString Proceso = QStringLiteral("T");   // "T" T-REGISTRO, "P" PLAME
    QString CodigoReporte11 = QStringLiteral("1");   // "1" Altas, "2" Bajas, "3" Actualización
    int OpcionReporte12 = 0;                 // 0 ".or5", 1 ".REG"
    QVariant Provision;                      // COD_PROV of structure 22; null when none chosen
};

struct TPedidoCorrida
{
    int Empresa = 0;
    QString Tipo;                            // kind code: "BAN", "AFC", "AFP", "SUNAT"
    QList<TSalidaCorrida> Salidas;           // in the order they are generated
    vx::TDateTime FecInic = 0;
    vx::TDateTime FecFina = 0;
    vx::TDateTime FecApli = 0;               // payment date
    QString Nominas;                         // payroll letters of "NEACPXVD"
    QString FntData = QStringLiteral("P");   // "P" pre-payroll, "A" accumulated
    int SecEmpl = 1;
    QString GrupoPrototipos;                 // empty: every group
    TSeleccionEmpleados Seleccion;
    TParametrosSunat Sunat;
    QString Usuario;                         // who runs it: the run lock names them; the audit user
    QString MascaraIdentificacion;           // the identification mask of NI: IDE_NDIG zeros, empty: none
};

// An error line of a run as the result keeps it: plain text, "<key>:  <message>" (the key a
// whole number when it is one: an employee, a definition or a structure) or the message
// alone. Driver tags are taken out of the message and blanks around it.
QString LineaErrorCorrida(const QVariant& pVaClave, const QString& pStMensaje);
QString LineaErrorCorrida(const QString& pStMensaje);
// The line as the error report shows it: the key in bold (markup the report reads).
QString LineaErrorMarcada(const QString& pStLinea);

// An employee (contract) of a file; Motivo says why it was left out, or what was changed.
struct TEmpleadoCorrida
{
    qint64 CodEmpl = 0;
    QString NroCont;
    QString Motivo;
};

struct TArchivoCorrida
{
    int Codigo = 0;
    QString Nombre;
    QString Ruta;                            // mapped path
    bool Producido = false;                  // complete under its final name
    QString Motivo;                          // why it was not produced
    int Lineas = 0;                          // lines written
    QList<TEmpleadoCorrida> Incluidos;
    QList<TEmpleadoCorrida> NoIncluidos;     // with the reason
    QList<TEmpleadoCorrida> Avisos;          // values changed so the line holds
    // What the definition's checks found; the file is written as the rows say all the same.
    QStringList AvisosDefinicion;
    QStringList Errores;                     // error lines of this file, in order
    // The listing lines of its included employees (what the listing file holds for it);
    // none when the file was not produced.
    vx::TLineasTexto Listado;
    // Every employee of the selection (after the currency filter) is in Incluidos, in
    // NoIncluidos, or here with the cause it was skipped for (Motivo).
    int Seleccionados = 0;
    QList<TEmpleadoCorrida> Omitidos;
};

// The heading of a definition in the run's reports: "Definición <code>: <name>".
QString TituloDefinicion(int pInCodigo, const QString& pStNombre);
// "Empleados seleccionados: N; en el archivo: N; no incluidos: N; omitidos: N (causa: ...)".
QString CuentaDeEmpleados(const TArchivoCorrida& pArchivo);
// Some employee of the selection is not in the file (failed or skipped).
bool FaltanEmpleados(const TArchivoCorrida& pArchivo);

enum class TDesenlaceCorrida
{
    Limpia,                  // every file written, every employee in it
    ConErroresDeEmpleados,   // every file written, some employees left out
    ArchivosNoProducidos,    // some requested file not produced (the others written)
    NoSePudo                 // nothing could run
};

struct TResultadoCorrida
{
    QString Tipo;                            // the layout run's kind code; empty for a SUNAT run
    QList<TArchivoCorrida> Archivos;
    QStringList Errores;                     // every error line of the run, in order
    // One line per file whose selection did not all go into it (CuentaDeEmpleados): where
    // each employee went; no error of the run by itself.
    QStringList Cuentas;
    // Warnings of the SUNAT pre-flight check, one per finding; they never change Desenlace.
    QStringList Observaciones;
    QString Listado;                         // mapped listing path; empty when none was written
    bool Detenida = false;                   // the user stopped it
    bool Cancelada = false;                  // the file-location dialog was cancelled
    QString Mensaje;                         // why it could not run
    TDesenlaceCorrida Desenlace = TDesenlaceCorrida::Limpia;

    // 0 clean, 1 employees left out, 3 a file not produced, 2 nothing could run.
    int CodigoSalida() const;
    bool HuboErrores() const { return Desenlace != TDesenlaceCorrida::Limpia; }
    const TArchivoCorrida* Archivo(int codigo) const;
    // The run's own listing: the lines of every produced file, in run order. The reports and
    // the register read these, never the shared listing file another run may be rewriting.
    vx::TLineasTexto LineasListado() const;
};

// The outcome the files and errors of a finished run add up to.
TDesenlaceCorrida DesenlaceDe(const TResultadoCorrida& resultado);
