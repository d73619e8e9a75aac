#pragma once
// The SUNAT pre-flight check: every line of a declaration file against SUNAT's published
// structure of that file. The structures are data (DMgSunat_Reglas.cpp), one table per file
// kind, each rule with the SUNAT source it comes from, so a new SUNAT version changes the
// tables and not this code. Findings never change what a run wrote or its outcome. No
// database and no widgets: the batch runner checks files on disk with it. A finding of a
// rule SUNAT does not publish but that follows from what it does ("[I]") is a warning
// (Aviso), every other one an error.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct TResultadoCorrida;

enum class TTipoCampoSunat
{
    Texto,     // at most Largo characters
    Fecha,     // dd/mm/yyyy
    Numero,    // at most Largo integer digits (leading zeros aside), "." and at most Decimales decimals
    Digitos,   // exactly Largo digits
    MesAnio,   // mmyyyy
    Anio       // yyyy, from 1950 to the current year
};

struct TCampoSunat
{
    int Posicion = 0;                  // 1-based
    QString Nombre;
    TTipoCampoSunat Tipo = TTipoCampoSunat::Texto;
    int Largo = 0;                     // 0: no limit given
    int Decimales = 2;
    QString Tabla;                     // code table (TablasSunat), empty: none
    bool Obligatorio = false;
    QString Seccion;                   // where SUNAT says it
    // A whole-value pattern the non-empty value must match, and the rule it states.
    QString Patron;
    QString ReglaPatron;
    // Numbers: the range the value must stay in (Minimo <= value <= Maximo) when ConRango.
    bool ConRango = false;
    double Minimo = 0;
    double Maximo = 0;
    bool Aviso = false;                // an inferred rule: a warning
};

// A cross-field rule of one line: when every condition holds, field Campo must satisfy Exige.
struct TCondicionSunat
{
    int Campo = 0;
    QStringList Valores;               // "" stands for an empty field
    bool Negada = false;               // the value is not one of Valores
    // When not empty the condition is "some field of Campos is not empty" (Negada: all of
    // them are empty), and Campo and Valores are not read.
    QList<int> Campos;
};

enum class TExigenciaSunat
{
    Vacio,
    NoVacio,
    EnTabla,                           // non-empty and in Tabla
    EnValores,                         // one of Valores ("" allows an empty field)
    FueraDe,                           // not one of Valores
    Patron,                            // empty, or matches the pattern Valores[0]
    NoPatron,                          // empty, or does not match the pattern Valores[0]
    AlgunoLleno,                       // some field of Otros is not empty (Campo: where to say it)
    NoContiene,                        // empty, or does not hold the value of field Otros[0]
    NoAntesDe,                         // empty, or a date not before the date of field Otros[0]
    HastaHoyMas,                       // empty, or a date not after today + Valores[0] days
    EnPeriodo,                         // empty, or a date in the month of the file's period (its name)
    EdadMenorA,                        // a birth date: under Valores[0] years on the file's day (its name)
    EdadDesde,                         // a birth date: Valores[0] years or more on the file's day
    CuentaDelBanco                     // an account (at the bank of field Otros[0]) without the
                                       // failure Valores[0] (a TFallaCuentaSunat, as a number)
};

struct TReglaLineaSunat
{
    QList<TCondicionSunat> Cuando;
    int Campo = 0;
    TExigenciaSunat Exige = TExigenciaSunat::NoVacio;
    QString Tabla;
    QStringList Valores;
    QString Regla;
    QString Seccion;
    QList<int> Otros;
    bool Aviso = false;                // an inferred rule: a warning
};

// The file's name: the whole name must match Patron (case aside).
struct TReglaNombreSunat
{
    QString Patron;
    QString Regla;
    QString Seccion;
};

// A key of the file: at most Maximo lines may share the values of Campos.
struct TUnicidadSunat
{
    QList<int> Campos;
    int Maximo = 1;
    QString Regla;
    QString Seccion;
    bool Aviso = false;                // an inferred rule: a warning
};

// A document type and number pair: the number's format follows the type.
struct TDocumentoSunat
{
    int CampoTipo = 0;
    int CampoNumero = 0;
};

struct TReglasEstructura
{
    int Numero = 0;
    QString Archivo;                   // "RP_.ide", "0601….rem", "RD_…_BAJA.TXT"
    QString Prefijo;                   // "RP_", "0601", "RD_"
    QString Terminacion;               // ".ide", "_BAJA.txt" (any case)
    int Campos = 0;
    QString SeccionCampos;
    // What the field layout comes from (SUNAT's published structure).
    QString Origen;
    QList<TCampoSunat> Definicion;     // fields not listed are texts without a limit
    QList<TDocumentoSunat> Documentos;
    QList<TReglaLineaSunat> Reglas;
    QList<TReglaNombreSunat> Nombres;
    QList<TUnicidadSunat> Unicas;
};

// A rule between two T-REGISTRO files of one load (the "RP_" files of one folder and RUC):
// for each line of structure Origen that meets Cuando, a line of the same person (fields 1
// and 2) of structure Destino that meets CuandoDestino must be there (Presente) or must not.
// It is read only when both files are checked together.
struct TReglaCruceSunat
{
    int Origen = 0;
    QList<TCondicionSunat> Cuando;
    int Destino = 0;
    QList<TCondicionSunat> CuandoDestino;
    bool Presente = true;
    int Campo = 0;                     // the field of the origin line the finding names, 0: the line
    QString Regla;
    QString Seccion;
    bool Aviso = false;                // an inferred rule: a warning
    // An age in place of a presence when EdadMinima > 0: the origin line's date (field
    // CampoFecha) is EdadMinima years or more after the birth date (field CampoNacimiento)
    // of the person's destination line. A person with a line of the origin structure that
    // meets Salvo is passed over.
    int EdadMinima = 0;
    int CampoFecha = 0;
    int CampoNacimiento = 0;
    QList<TCondicionSunat> Salvo;
};

struct THallazgoSunat
{
    QString Archivo;                   // file name
    int Linea = 0;                     // 1-based; 0: the file as a whole
    int Campo = 0;                     // 1-based; 0: the line as a whole
    QString NombreCampo;
    QString Regla;
    QString Seccion;
    QString Valor;
    bool Aviso = false;                // a warning: an inferred rule
    // "file:line: [aviso: ]campo N (name): rule [section]: "value"", control characters
    // escaped (EscaparControles)
    QString Texto() const;
};

// The text with every control character (C0, DEL, C1) and the backslash written as an
// escape (\r, \n, \t, \xNN, \\), so that a finding is one printable line.
QString EscaparControles(const QString& pStTexto);

// The longest line the check reads; a longer one is a finding and is not kept.
inline constexpr int kLargoMaximoLineaSunat = 4096;
// The findings kept per file; past them one finding says the rest were left out.
inline constexpr int kMaximoHallazgosArchivoSunat = 1000;

// The number's format of a document type.
struct TFormatoDocumentoSunat
{
    QString Patron;                    // a whole-value regular expression
    QString Regla;
    QString Seccion;
};

// The tables (DMgSunat_Reglas.cpp).
const QList<TReglasEstructura>& ReglasSunat();
const QHash<QString, QStringList>& TablasSunat();
const QHash<QString, TFormatoDocumentoSunat>& FormatosDocumentoSunat();
const QList<TReglaCruceSunat>& CrucesSunat();

// The structure a file's name says it holds (prefix and ending); null when none.
const TReglasEstructura* ReglasDeArchivo(const QString& pStNombre);

// The file's name against the structure's names (RUC, period, date).
QList<THallazgoSunat> ValidarNombreSunat(const TReglasEstructura& pReglas, const QString& pStNombre);

// The file's bytes (CP1252) against the structure. An empty file is a finding. The period of
// a PLAME file and the day of sending of a dependants' file are read from pStArchivo, the
// file's name; the rules that need them are passed over when the name gives none.
QList<THallazgoSunat> ValidarContenidoSunat(const TReglasEstructura& pReglas, const QString& pStArchivo,
                                            const QByteArray& pBytes);

// Files and folders: a folder gives every file in it whose name names a structure; a file
// named by the caller must name one. Only regular files are read (a link is followed to
// one), never a device, a FIFO or a socket, and never blocking. False, with the reasons in
// pErrores, when some path could not be checked (missing, unreadable, not a regular file,
// no structure) or when the paths hold no file to check.
bool ValidarRutasSunat(const QStringList& pRutas, QList<THallazgoSunat>& pHallazgos, QStringList& pErrores);

// After a SUNAT run: every produced file checked, the findings' texts returned, and the
// list written to "Validacion_SUNAT.txt" in pStCarpeta through the output writer, in UTF-8
// with CR LF (a report for people; the SUNAT files themselves stay CP1252).
QStringList ValidarCorridaSunat(const TResultadoCorrida& pResultado, const QString& pStCarpeta);

inline constexpr const char* kArchivoValidacionSunat = "Validacion_SUNAT.txt";
