#pragma once
// A magnetic file definition as a value: the NM_CABAN header and its field rows grouped by
// ORD_REGI. The run reads a definition once (LeerDefinicion) and the formatter works from this
// value only; it never goes back to the database per field.

#include "runtime/VxDateTime.h"

#include <QList>
#include <QString>

class SClientDataSet;

// Source of a field's value (TIP_INFO). Codes outside the catalogue are tiOtro: an empty
// value that the field's fill then pads.
enum class TTipoInformacion {
    tiOtro,
    tiVF, tiFP, tiHP, tiFA, tiCE, tiCR, tiNL, tiSN, tiNT, tiND, tiSU, tiCS,
    tiOC, tiOA, tiOD, tiOE, tiOH, tiCC, tiCA, tiCD, tiCF, tiCH,
    tiSE, tiLG, tiLE, tiTC, tiNC, tiSC, tiNS, tiNE, tiIN, tiDN,
    tiNA, tiAN, tiNO, tiAP, tiPA, tiSA, tiDP, tiMU, tiLO, tiDE,
    tiTI, tiNI, tiNU, tiSR, tiEC, tiMO, tiFM, tiVB, tiBC,
    tiTM, tiCG, tiTG, tiMG, tiTK, tiRI, tiRC,
};

struct TEntradaCatalogoTipInfo
{
    const char* Codigo;        // "NE"
    TTipoInformacion Tipo;
    bool PorEmpleado;          // only meaningful in the detail and extra employee records
    const char* Descripcion;   // for people maintaining definitions
};

// Every TIP_INFO code the formatter knows, in catalogue order.
const QList<TEntradaCatalogoTipInfo>& CatalogoTipInfo();
// Exact, two-character comparison: "ne" or "NE " is not "NE".
TTipoInformacion TipoInformacionDe(const QString& codigo);

// What a record group is in the file (derived from REG_REPI and GEN_INTE).
enum class TRolGrupo {
    rgCabecera,        // single record before the detail group
    rgDetalle,         // ORD_REGI = REG_REPI: once per included employee
    rgExtraEmpleado,   // GEN_INTE = "S": after each employee's detail record
    rgTotales,         // single record after the detail group
};

struct TCampoMagnetico
{
    short OrdRegi = 0;
    short OrdCamp = 0;
    short PosInic = 0;
    short PosFina = 0;
    QString TipInfo;          // as stored
    TTipoInformacion Tipo = TTipoInformacion::tiOtro;
    QString JusInfo;          // "D" right-justified, "I" left-justified
    QString CarRell;          // fill; "S" stands for a space
    QString ValFijo;          // VF
    QString GenInte;          // "S" or "N"

    // POS_FINA - POS_INIC + 1; zero or less contributes nothing to a fixed-width line.
    int Ancho() const { return PosFina - PosInic + 1; }
};

struct TGrupoMagnetico
{
    short OrdRegi = 0;
    QString GenInte;                 // of its rows (all rows of a group carry the same one)
    TRolGrupo Rol = TRolGrupo::rgCabecera;
    QList<TCampoMagnetico> Campos;   // ascending ORD_CAMP
};

struct TDefinicionMagnetico
{
    short CodEmpr = 0;
    short CodMagn = 0;
    QString NomMagn;
    QString TipEnti;     // "BAN", "COR", "AFC", "AFP"
    short CodEnti = 0;
    QString NomFisi;
    QString FmtFech;     // date pattern of FP and FA
    QString StrCtaa, StrCtac, StrDesp, StrEfec, StrCheq;   // account class texts (TC)
    QString StrCedu, StrTarj, StrCeex;                     // document type texts (TI)
    short RegLine = 1;   // employee records side by side on one line
    short RegRepi = 0;   // ORD_REGI of the detail group
    QString SepDeci;     // decimal separator of amounts; empty: implied decimals
    short CanDeci = 0;
    QString TipFile;     // "F" or empty: fixed width; anything else: delimited
    QString SepFile;     // "T" tab, "P" ";", "C" ",", "E" space, "O" CarSepa
    QString CarSepa;
    QString TipMone;     // when set, only accounts in this currency are paid
    QString StrCtam, StrCtai;   // TC texts of a "MAESTRA" account and of an interbank one
                                // ("INTERBANC", the CCI)
    QString StrPasa, StrRuce;   // TI texts of document types "P" and "R"
    QString StrMoso, StrModo;   // currency texts (TM, MG) of "PEN" and "USD"
    QString CtaCarg;     // the company's charge account (CG)
    QString ClaCarg;     // its class, as an employee's account class (TG, TK)
    QString MonCarg;     // its currency, "PEN" or "USD" (MG)
    QString FinLine;     // line end: empty or "CRLF", or "LF"
    QString FinUlti;     // empty or "S": the last line ends with a line end too; "N": not
    QString RedImpo;     // amounts: empty or "R" rounded (halves away from zero), "T" truncated

    QList<TGrupoMagnetico> Grupos;   // ascending ORD_REGI

    bool EsDelimitado() const;
    // Separator written after every field of a delimited line (may be empty).
    QString SeparadorCampos() const;
    // The group with that ORD_REGI, or nullptr.
    const TGrupoMagnetico* Grupo(short ordRegi) const;
    // ORD_REGI of the groups with that GEN_INTE letter, ascending.
    QList<short> GruposConGenInte(const QString& genInte) const;
    // Some field of some group writes this code.
    bool UsaCodigo(TTipoInformacion tipo) const;
    // The characters that end each line of the file, and whether the last line gets them.
    QString FinDeLinea() const;
    bool SaltoFinal() const;
    bool TruncaImportes() const;
};

// The amount as the definition pays it: cut to CAN_DECI decimals when it truncates, as it is
// otherwise (FormatearImporte rounds it then). The cut works on the decimal digits, not on
// the binary value: 0.29 stays 0.29.
vx::extended ImporteDefinicion(const TDefinicionMagnetico& definicion, vx::extended importe);

// Most decimals an amount may carry (CAN_DECI). A double holds 15 to 16 significant digits;
// six decimals still leave nine whole digits exact, more would write digits nobody computed.
constexpr int kMaxDecimalesImporte = 6;

// Reads the header columns of the current row of a dataset over NM_CABAN (QryNmCaban).
TDefinicionMagnetico LeerCabeceraDefinicion(SClientDataSet& qryNmCaban);
// Refuses a header the formatter cannot write faithfully: CAN_DECI below 0 or above
// kMaxDecimalesImporte, or a delimited file whose separator holds a control character other
// than TAB, is a vx::EVxError whose message names the definition.
void ValidarCabeceraDefinicion(const TDefinicionMagnetico& definicion);
// Reads every field row of the dataset (QryNmDeban, already refreshed for the definition,
// filter off) into groups, in ORD_REGI then ORD_CAMP order, and sets each group's role.
void LeerCamposDefinicion(SClientDataSet& qryNmDeban, TDefinicionMagnetico& definicion);
// Sets the role of every group from REG_REPI and GEN_INTE.
void AsignarRolesGrupos(TDefinicionMagnetico& definicion);
