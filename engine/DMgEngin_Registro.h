#pragma once
// The field formatter: turns one record group of a definition into one line of text, from the
// definition's running totals (TTotalesMagnetico), the employee being written (TDatosEmpleado)
// and a few lookups.
//
// Amounts, rounding and errors
// - Amounts are vx::extended. FormatearImporte rounds to CAN_DECI decimals, halves away from
//   zero, with no thousands separator and a leading "-" for negatives; it is the only place
//   an amount is rounded for a file. SN and the class sums (OC..OH) add each net amount
//   already rounded that way.
// - "Plain number" (NumeroPlano) is the general float-to-text conversion: up to 15
//   significant digits, the machine's decimal separator, no thousands separator, no rounding
//   to decimals (VB, SU, CS, NI without a mask). NT and IN drop the fraction (toward zero)
//   and write every whole digit, never an exponent.
// - Two decimal digits (DosDecimales) rounds the fraction to hundredths; a fraction that
//   rounds to 1 gives "00"; an amount without fraction gives an empty text.
// - CAN_DECI must lie between 0 and 6 (ValidarCabeceraDefinicion); a line is never built
//   from a definition outside that range.
//
// What reaches the file (ConstruirLinea)
// - Widths count the text as written in the file's code page: every value is first turned
//   into its CP1252 form, where a character outside the page (a Chinese character, an emoji
//   made of two UTF-16 units) is one "?". A fixed-width line is then exactly as many bytes
//   as its fields' widths.
// - Control characters (below 0x20, and 0x7F: CR, LF, NUL, TAB...) inside a value are
//   written as blanks, so a value never breaks a line nor moves a column. A field's fill
//   character is written the same way (its CP1252 form, a control character as a blank).
// - Each field whose written text was changed that way leaves one Spanish line in
//   TContextoRegistro::Avisos, when the caller gives a list.
// - Money is never cut. An amount longer than its field (the width; POS_FINA in a delimited
//   file) is an error naming the field and the amount: the employee codes (NE, IN, DN, VB,
//   BC) fail the employee's line, the totals (SN, NT, ND, OC..OH) the header or totals line.
//   VB and BC in exponent form ("1E20") are an error too.
// - Other values are cut as the field's cut side says: texts, counters, and the account
//   checksum SU, whose last digits are what banks check.
// - In a delimited file a value holding the field separator (as far as it is written) is an
//   error naming the field: it would split into two fields. So is a value that holds it once
//   its control characters are blanks (a blank-delimited file), and one whose end runs into
//   the separator after it (a value "xa" before the separator "aa").
// - The failures are vx::EVxError: those above, a group without field rows ("La descripción
//   del registro N no existe.") and whatever the lookups (LE, EC, MO, FM) raise; a line is
//   either built whole, with its notices, or not at all.

#include "engine/DMgEngin_Definicion.h"
#include "runtime/VxRuntime.h"

#include <QString>
#include <QStringList>

// Running totals of the definition being generated (reset by IniciarTotales).
// Counters are 32-bit: a 16-bit count would wrap above 32,767 employees.
struct TTotalesMagnetico
{
    vx::TDateTime FP = 0;   // today, when the definition started
    vx::TDateTime FA = 0;   // the run row's fec_apli
    int CE = 0;             // employees included so far
    int CR = 0;             // record groups - 1, plus one per included employee
    int NL = 0;             // detail lines, set when the temporary file is complete
    qint32 LG = 0;          // record sequence number
    vx::extended SN = 0;    // sum of net amounts, each rounded to CAN_DECI first
    vx::extended CS = 0;    // the run row's cod_sucu
    vx::extended OC = 0, OA = 0, OD = 0, OE = 0, OH = 0;   // per account class, rounded as SN
    int CC = 0, CA = 0, CD = 0, CF = 0, CH = 0;            // employees per account class
    qint32 SE = 0;          // sequence number of the last included employee
    QString NU;             // "hhnnss" when the definition started
    vx::extended SU = 0;    // control sum of account numbers
    qint64 TK = 0;          // control total of the accounts written, without their branch
    bool TKDesborde = false;   // TK went past what 64 bits hold
};

// The payee being written (captured by CargarDatosEmpleado).
struct TDatosEmpleado
{
    short cod_empr = 0;
    QString TIP_ENTI;
    short COD_ENTI = 0;
    QString tip_mone;
    short cod_ccos = 0;
    QString cla_cuen;       // "AHORROS", "CORRIENTE", "DESPRENDIB", "EFECTIVO", "CHEQUE"
    QString NC;             // account number
    short SC = 0;           // account branch
    QString nro_cont;
    QString SR;             // branch relation code
    QString NS;             // entity branch name
    vx::extended NE = 0;    // net amount
    QString NO;             // given names
    QString AP;             // surnames
    QString TI;             // identity-document type letter
    vx::extended NI = 0;    // identification number
    QString DP, MU, LO;     // department, municipality, locality names
    QString DE;             // address
    vx::TDateTime FEC_INGR = 0;
    vx::TDateTime FEC_DEJA = 0;   // 0 when the contract has no leaving date
    QString IND_ACTI;
    vx::extended VB = 0;    // pension base; kept until the next pension employee sets it
};

// A pension movement (MO) and the date that justifies it (FM).
struct TMovimientoAfp
{
    QString Codigo;          // "1" .. "6", or empty
    vx::TDateTime Fecha = 0; // meaningful only when Codigo is not empty
};

// A date range found by one of the movement lookups (first row of the dataset).
struct TRangoFechas
{
    bool Existe = false;     // a row came back with both dates set
    vx::TDateTime Desde = 0;
    vx::TDateTime Hasta = 0;
};

// Lookups some codes need; the engine answers them from its datasets (and caches them).
class IConsultasRegistro
{
public:
    virtual ~IConsultasRegistro() = default;
    virtual QString AtributoEmpresa() = 0;   // LE: the company's RUC (NIT_EMPR), trimmed
    virtual QString CodigoSucursalEntidad(const TDatosEmpleado& e) = 0;  // EC
    virtual TMovimientoAfp Movimiento(const TDatosEmpleado& e) = 0;      // MO, FM
};

// Everything a line is built from.
struct TContextoRegistro
{
    const TDefinicionMagnetico* Definicion = nullptr;
    const TTotalesMagnetico* Totales = nullptr;
    const TDatosEmpleado* Empleado = nullptr;
    QString MascaraIdentificacion;          // n zeros, or empty
    vx::TDateTime Ahora = 0;                // for HP
    IConsultasRegistro* Consultas = nullptr;   // LE, EC, MO, FM; nullptr answers empty
    // One line per field that was changed to fit the file (control characters, characters
    // outside the code page), appended when the line is built; nullptr: nothing recorded.
    QStringList* Avisos = nullptr;
};

// Count copies of the character ("S" stands for a space); empty for count <= 0.
QString RepetirCaracter(QChar caracter, int cantidad);
// Fits a value to a width: longer values are cut ("D" keeps the left, "I" the right part);
// shorter ones are filled ("D" fills on the left, "I" on the right). Any other cut side or
// justification gives an empty text; a width of zero or less gives an empty text.
QString AjustarLongitud(int ancho, const QString& valor, QChar lado, QChar relleno,
                        QChar justificacion);
// The amount with the given decimals (rounded, halves away from zero) and the separator in
// place of the machine's decimal separator; an empty separator leaves implied decimals.
QString FormatearImporte(const QString& separador, int decimales, vx::extended importe);
// The platform's date formatter with the lower-cased pattern.
QString FormatearFechaDefinicion(const QString& formato, vx::TDateTime fecha);
QString TextoTipoCuenta(const TDefinicionMagnetico& definicion, const QString& claseCuenta);
QString TextoTipoIdentificacion(const TDefinicionMagnetico& definicion, const QString& tipo);
// Up to 15 significant digits, machine decimal separator, no thousands separator.
QString NumeroPlano(vx::extended valor);
// Two decimal digits of an amount's fraction (ND, DN).
QString DosDecimales(vx::extended importe);
// The movement of an employee by contract dates alone: "1" hired on or after the period's
// start, "2" left on or after it with contract state "I"; empty otherwise.
TMovimientoAfp MovimientoPorContrato(const TDatosEmpleado& e, vx::TDateTime fecInic);
// Applies one lookup's range: starting inside the period and ending after it gives
// `codigoInicio` (dated Desde); starting before it and ending inside it gives "6" (dated
// Hasta). A later match replaces an earlier one.
void AplicarRangoMovimiento(TMovimientoAfp& movimiento, const TRangoFechas& rango,
                            vx::TDateTime fecInic, vx::TDateTime fecFina,
                            const QString& codigoInicio);
// FM's text: the machine's short date, plus the time when it is not midnight.
QString TextoFechaMovimiento(vx::TDateTime fecha);

// The part of an account that a control total (TK) adds: the account without its branch,
// the last 11 digits of a savings account ("AHORROS"), the last 10 of any other (current,
// "MAESTRA", interbank). False when the account, blanks around it apart, is empty or holds
// anything but digits.
bool ParteTotalControl(const QString& cuenta, const QString& claseCuenta, qint64& parte);
// TK adds the part of every account written; false (and `suma` unchanged) past 64 bits.
bool SumarTotalControl(qint64& suma, qint64 parte);
// The text of a currency code (TM, MG): "PEN" and "USD" by the definition; any other empty.
QString TextoMoneda(const TDefinicionMagnetico& definicion, const QString& moneda);

// The value of one field and its cut side ("D" unless the code says otherwise). `lado` comes
// in as the previous field left it: codes outside the catalogue keep it.
QString ValorCampo(const TCampoMagnetico& campo, const TContextoRegistro& ctx, QChar& lado);
// The whole line of a group (no line end), in the file's CP1252 form (one character per byte).
// Fixed width: every field fitted to its width; delimited: each value cut to POS_FINA
// characters and followed by the separator. Errors and notices as described above.
QString ConstruirLinea(const TGrupoMagnetico& grupo, const TContextoRegistro& ctx);
// The same into `linea`, whose earlier text is replaced (its memory kept for the next line).
// On failure what `linea` holds is no line at all.
void ConstruirLinea(const TGrupoMagnetico& grupo, const TContextoRegistro& ctx, QString& linea);
