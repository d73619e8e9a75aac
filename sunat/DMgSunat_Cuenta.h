#pragma once
// What SUNAT takes as the account of pay deposit (T-REGISTRO ".cta"): its length at each
// bank and, at the banks that take a CCI, the interbank code of 20 digits. The .cta writer
// and the pre-flight check ask the same function, so a file the writer leaves an account
// in is one the check passes.

#include <QString>

enum class TFallaCuentaSunat
{
    Ninguna,
    Largo,          // not a length the bank's accounts have
    CciBanco,       // a CCI that does not begin with the bank's code
    CciNacion,      // a Banco de la Nación CCI whose 9th digit is not "0" or "4"
    CciControl      // a CCI whose check digits do not match
};

struct TRevisionCuentaSunat
{
    TFallaCuentaSunat Falla = TFallaCuentaSunat::Ninguna;
    QString Motivo;                    // for people: why, with the lengths or digits expected
};

// The account (digits) at the bank (Tabla 36 code, 3 digits). An account that is not all
// digits is left to the format rule (digits only, 6 to 20) and passes here.
TRevisionCuentaSunat RevisarCuentaSunat(const QString& pStBanco, const QString& pStCuenta);

// The check digit over a run of digits: weights 1, 2, 1, 2… from the left, a product of 10
// or more counted as the sum of its digits, (10 - total mod 10) mod 10. -1 when the text
// holds something that is not a digit.
int DigitoControlCci(QStringView pStDigitos);
