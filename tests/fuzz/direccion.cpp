// The database address parser: any text is taken or refused with the data floors' error, and
// an address that holds a password is always refused and never shown. An input that starts
// with "#" builds an address around a password instead, whose mask must cover exactly it.
#include "server/VxAppServer.h"
#include "runtime/VxRuntime.h"

#include "FuzzComun.h"

#include <QUrl>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

// A piece of an address without the characters that would end it.
QString Pieza(FuzzedDataProvider& fdp, const char* fuera)
{
    const std::string s = fdp.ConsumeRandomLengthString(24);
    QString pieza = QString::fromUtf8(s.data(), qsizetype(s.size()));
    for (const char* c = fuera; *c; ++c)
        pieza.remove(QLatin1Char(*c));
    for (qsizetype i = pieza.size() - 1; i >= 0; --i)
        if (pieza.at(i).isSpace() || pieza.at(i).category() == QChar::Other_Control)
            pieza.remove(i, 1);
    return pieza;
}

// An address built around a password, in the user info or as a parameter: the mask covers
// exactly the password, and the parser refuses the address without showing it.
void ConContrasena(FuzzedDataProvider& fdp)
{
    const QString usuario = Pieza(fdp, ":@/?#%");
    const QString secreto = Pieza(fdp, "@/?#&;%");
    const QString servidor = Pieza(fdp, "@/?#%");
    const QString base = Pieza(fdp, "@/?#%");
    const QString valor = Pieza(fdp, "@?#&;=%");
    if (secreto.isEmpty())
        return;
    const QString esquema = fdp.ConsumeBool() ? QStringLiteral("postgresql://") : QStringLiteral("postgres://");
    const bool enUsuario = fdp.ConsumeBool();
    QString antes, despues;
    if (enUsuario) {
        antes = esquema + usuario + QLatin1Char(':');
        despues = QLatin1Char('@') + servidor + QLatin1Char('/') + base + QStringLiteral("?host=") + valor;
    } else {
        antes = esquema + (usuario.isEmpty() ? QString() : usuario + QLatin1Char('@')) + servidor + QLatin1Char('/') +
                base + QStringLiteral("?host=") + valor + QStringLiteral("&PassWord=");
        despues = fdp.ConsumeBool() ? QStringLiteral(";schema=") + valor : QString();
    }
    const QString direccion = antes + secreto + despues;
    const QString esperada = antes + QStringLiteral("****") + despues;
    if (vx::MaskedAddress(direccion) != esperada) {
        VxFuzzMostrar("direccion", direccion);
        VxFuzzMostrar("enmascarada", vx::MaskedAddress(direccion));
        VX_FUZZ_CHECK(false, "the mask does not cover exactly the password");
    }
    try {
        vx::ParseAddress(direccion);
        VX_FUZZ_CHECK(false, "an address with a password is taken");
    } catch (const vx::EDatabaseError& e) {
        VX_FUZZ_CHECK(!e.message().contains(direccion), "the refusal shows the address with its password");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == '#') {
        FuzzedDataProvider fdp(data + 1, size - 1);
        ConContrasena(fdp);
        return 0;
    }
    const QString direccion = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString enmascarada = vx::MaskedAddress(direccion);
    const bool conContrasena = enmascarada != direccion;
    VX_FUZZ_CHECK(vx::MaskAddressIn(QStringLiteral("<") + direccion + QStringLiteral(">"), direccion) ==
                      QStringLiteral("<") + enmascarada + QStringLiteral(">"),
                  "the address in a text is not masked as the address alone");
    try {
        const vx::DatabaseAddress d = vx::ParseAddress(direccion);
        if (conContrasena) {
            VxFuzzMostrar("direccion", direccion);
            VX_FUZZ_CHECK(false, "an address with a password is taken");
        }
        if (d.engine == vx::DatabaseAddress::Engine::PostgreSQL)
            VX_FUZZ_CHECK(QUrl(direccion.trimmed()).password().isEmpty(), "a PostgreSQL address with a password is taken");
        else
            VX_FUZZ_CHECK(!d.file.isEmpty(), "a SQLite address without a file is taken");
        for (const QChar c : direccion.trimmed())
            VX_FUZZ_CHECK(c.category() != QChar::Other_Control, "an address with a control character is taken");
    } catch (const vx::EDatabaseError& e) {
        VX_FUZZ_CHECK(!e.message().isEmpty(), "a refusal without a message");
        if (conContrasena && !direccion.trimmed().isEmpty())
            VX_FUZZ_CHECK(!e.message().contains(direccion.trimmed()), "the refusal shows the address with its password");
    }
    return 0;
}
