// The call-parameter text and argument 9 ("version;date") of the module's load, as the host
// hands them over: split by SepararParametros and SepararVersionFecha, through the host
// texts of the C boundary. The input is UTF-8; a 0 byte separates the parameters from
// argument 9.
#include "session/Ugnproce.h"
#include "session/VxBstr.h"

#include "FuzzComun.h"

#include <cstddef>
#include <cstdint>

namespace {

bool EmpiezaConAnd(const QString& s)
{
    return s.toUpper().startsWith(QLatin1String("AND"));
}

// The items a text without double quotes and without control characters other than the
// blank splits into: its blank-separated words, after an empty item when it starts with a
// blank (the host's own split does so).
bool SoloBlancosComoControl(const QString& s)
{
    for (QChar c : s)
        if (c == u'"' || (c.unicode() < 0x20) || c.isSurrogate())
            return false;
    return true;
}

void ComprobarSeparacion(const QString& texto)
{
    SepararParametros(texto);
    VX_FUZZ_CHECK(gSlParams != nullptr, "SepararParametros left no list");
    for (const QString& item : *gSlParams) {
        VX_FUZZ_CHECK(!EmpiezaConAnd(item), "an AND item stayed in the list");
        VX_FUZZ_CHECK(item == TrimControl(item), "an item kept blanks at its ends");
    }
    VX_FUZZ_CHECK(gStParHpv.isEmpty() || EmpiezaConAnd(gStParHpv), "gStParHpv is not an AND item");
    if (SoloBlancosComoControl(texto)) {
        const QStringList palabras = texto.split(u' ', Qt::SkipEmptyParts);
        QStringList esperados;
        if (texto.startsWith(u' ') && !palabras.isEmpty())
            esperados << QString();
        QString primeraAnd;
        for (const QString& p : palabras) {
            if (!EmpiezaConAnd(p))
                esperados << p;
            else if (primeraAnd.isEmpty())
                primeraAnd = p;
        }
        VX_FUZZ_CHECK(*gSlParams == esperados, "the items are not the blank-separated words");
        VX_FUZZ_CHECK(gStParHpv == primeraAnd, "gStParHpv is not the first AND word");
    }
}

void ComprobarVersionFecha(const QString& texto)
{
    QString version = QStringLiteral("x");
    QString fecha = QStringLiteral("y");
    SepararVersionFecha(texto, version, fecha);
    VX_FUZZ_CHECK(!version.contains(u';'), "the version holds a ';'");
    const QString junto = texto.contains(u';') ? version + u';' + fecha : version;
    VX_FUZZ_CHECK(junto == texto, "version and date do not give back argument 9");
    if (!texto.contains(u';'))
        VX_FUZZ_CHECK(fecha.isEmpty(), "a date without ';'");
}

// A host text carries every UTF-16 unit, a 0 included; a wide pointer ends at the first 0.
void ComprobarTextoHost(const QString& texto)
{
    char16_t* host = vx::VxHostTextAlloc(texto);
    VX_FUZZ_CHECK(host != nullptr, "VxHostTextAlloc gave null");
    VX_FUZZ_CHECK(vx::VxHostTextLength(host) == std::uint32_t(texto.size()), "host text length");
    VX_FUZZ_CHECK(vx::FromHostText(host) == texto, "host text does not read back");
    const qsizetype cero = texto.indexOf(QChar(0));
    VX_FUZZ_CHECK(vx::FromWidePointer(host) == (cero < 0 ? texto : texto.left(cero)),
                  "wide pointer does not read up to the first 0");
    vx::VxHostTextFree(host);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype corte = bytes.indexOf('\0');
    const QString parametros = QString::fromUtf8(corte < 0 ? bytes : bytes.left(corte));
    const QString versionFecha = corte < 0 ? QString() : QString::fromUtf8(bytes.mid(corte + 1));

    ComprobarSeparacion(parametros);
    ComprobarVersionFecha(versionFecha);
    ComprobarTextoHost(parametros);
    // The bytes as UTF-16 units, every one as it is (a leading U+FEFF is no byte-order mark here).
    ComprobarTextoHost(QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2));

    // The load's own path: a blank text leaves the earlier split as it was.
    TSesionCarga sesion;
    sesion.parametros = parametros;
    sesion.versionFecha = versionFecha;
    QStringList* antes = gSlParams;
    const QStringList itemsAntes = *gSlParams;
    AsignarSesion(sesion);
    if (TrimControl(parametros).isEmpty()) {
        VX_FUZZ_CHECK(gSlParams == antes && *gSlParams == itemsAntes, "a blank text changed the list");
        VX_FUZZ_CHECK(gStParHpv == parametros, "a blank text is not kept as passed");
    }
    VX_FUZZ_CHECK(gStCodiUsua == sesion.usuario, "the session's user is not the signed-on user");
    return 0;
}
