// The database address parser: any text is taken or refused with the data floors' error, an
// address that holds a password is always refused and never shown, and masking is stable.
#include "server/VxAppServer.h"
#include "host/runtime/VxRuntime.h"

#include "FuzzComun.h"

#include <QRegularExpression>
#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString direccion = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString enmascarada = vx::MaskedAddress(direccion);
    // Only a URL that starts with its scheme: in other texts the masking is a best effort
    // that may cover more than a password, never less.
    static const QRegularExpression url(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://[^?]*(\\?|$)"));
    if (url.match(direccion).hasMatch() && vx::MaskedAddress(enmascarada) != enmascarada) {
        VxFuzzMostrar("direccion", direccion);
        VxFuzzMostrar("enmascarada", enmascarada);
        VxFuzzMostrar("otra vez", vx::MaskedAddress(enmascarada));
        VX_FUZZ_CHECK(false, "masking a masked address changes it");
    }
    VX_FUZZ_CHECK(vx::MaskAddressIn(QStringLiteral("<") + direccion + QStringLiteral(">"), direccion) ==
                      QStringLiteral("<") + enmascarada + QStringLiteral(">"),
                  "the address in a text is not masked as the address alone");
    const bool conContrasena = enmascarada != direccion;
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
