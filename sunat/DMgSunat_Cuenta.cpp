#include "sunat/DMgSunat_Cuenta.h"

#include <QStringList>

#include <algorithm>

namespace {

// Lengths by bank. The codes are Tabla 36's (002 BCP, 003 Interbank, 009 Scotiabank, 011
// BBVA, 018 Banco de la Nación). BanBif's 038 is the code its own pay file gives for itself
// as the destination bank, the interbank code its CCIs begin with. Falabella's code is not
// in what we have of Tabla 36, so its lengths (13, 20) are not checked.
struct TLargos
{
    const char* banco;
    QList<int> largos;
};

const TLargos kLargos[] = {{"002", {13, 14, 20}}, {"011", {18, 20}}, {"003", {13, 20}},
                           {"009", {10, 14, 20}}, {"018", {11, 20}}, {"038", {12, 20}}};

// The banks whose 20-digit accounts are CCIs.
const char* const kBancosCci[] = {"002", "003", "007", "009", "011", "018", "023", "035",
                                  "038", "043", "053", "056", "802", "803", "805"};

constexpr int kLargoCci = 20;
const QLatin1String kNacion("018");

QString Enumerar(const QList<int>& largos)
{
    QStringList t;
    for (int l : largos)
        t << QString::number(l);
    const QString ultimo = t.takeLast();
    return t.join(QStringLiteral(", ")) + QStringLiteral(" o ") + ultimo;
}

} // namespace

int DigitoControlCci(QStringView pStDigitos)
{
    int total = 0;
    for (qsizetype i = 0; i < pStDigitos.size(); ++i) {
        const QChar c = pStDigitos.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        const int producto = (c.unicode() - '0') * (i % 2 == 0 ? 1 : 2);
        total += producto >= 10 ? producto / 10 + producto % 10 : producto;
    }
    return (10 - total % 10) % 10;
}

TRevisionCuentaSunat RevisarCuentaSunat(const QString& pStBanco, const QString& pStCuenta)
{
    TRevisionCuentaSunat r;
    if (pStCuenta.isEmpty() || DigitoControlCci(pStCuenta) < 0)
        return r;
    for (const TLargos& b : kLargos)
        if (pStBanco == QLatin1String(b.banco) && !b.largos.contains(int(pStCuenta.size()))) {
            r.Falla = TFallaCuentaSunat::Largo;
            r.Motivo = QStringLiteral("en el banco %1 la cuenta tiene %2 dígitos (20 si es el CCI), no %3")
                           .arg(pStBanco, Enumerar(b.largos))
                           .arg(pStCuenta.size());
            return r;
        }
    const bool cci = std::any_of(std::begin(kBancosCci), std::end(kBancosCci),
                                 [&](const char* b) { return pStBanco == QLatin1String(b); });
    if (!cci || pStCuenta.size() != kLargoCci)
        return r;
    const QStringView cuenta(pStCuenta);
    if (!cuenta.startsWith(pStBanco)) {
        r.Falla = TFallaCuentaSunat::CciBanco;
        r.Motivo = QStringLiteral("el CCI de 20 dígitos empieza con el código del banco, %1").arg(pStBanco);
    } else if (pStBanco == kNacion && cuenta.at(8) != QLatin1Char('0') && cuenta.at(8) != QLatin1Char('4')) {
        r.Falla = TFallaCuentaSunat::CciNacion;
        r.Motivo = QStringLiteral("el CCI del Banco de la Nación lleva 0 o 4 en la posición 9");
    } else {
        const QString control = QStringLiteral("%1%2")
                                    .arg(DigitoControlCci(cuenta.first(6)))
                                    .arg(DigitoControlCci(cuenta.sliced(6, 12)));
        if (cuenta.sliced(18) != control) {
            r.Falla = TFallaCuentaSunat::CciControl;
            r.Motivo = QStringLiteral("los dígitos de control del CCI son %1, no %2").arg(control, cuenta.sliced(18));
        }
    }
    return r;
}
