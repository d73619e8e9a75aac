// The connection aliases file: the first line of the input is the alias asked for, the rest
// is Conexiones.ini. An alias gives an address on one line or a Spanish refusal, and the
// address it gives opens what the stored one names (mapping it once more changes nothing;
// a lone CR the file keeps in a value is the parser's to refuse).
#include "runtime/VxRuntime.h"
#include "runtime/VxIniFile.h"
#include "ui/Ugnproce_Forma.h"
#include "server/VxAppServer.h"

#include "FuzzComun.h"

#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

const QString kConexiones = QStringLiteral("C:\\Vexora\\Version\\Conexiones.ini");

// What the parser makes of an address: engine and file, or its refusal.
QString Abre(const QString& direccion)
{
    try {
        const vx::DatabaseAddress d = vx::ParseAddress(direccion);
        return d.engine == vx::DatabaseAddress::Engine::PostgreSQL ? QStringLiteral("pg ") + direccion
                                                                   : QStringLiteral("sqlite ") + d.file;
    } catch (const vx::EDatabaseError& e) {
        VX_FUZZ_CHECK(!e.message().isEmpty(), "a refused address without a message");
        return QStringLiteral("rechazada");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool listo = [] {
        vx::SetRootFolder(VxFuzzCarpetaTemporal());
        return vx::ForceDirectories(QFileInfo(vx::MapPath(kConexiones)).absolutePath());
    }();
    VX_FUZZ_CHECK(listo, "cannot create the settings folder");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype fin = bytes.indexOf('\n');
    const QString alias = QString::fromUtf8(fin < 0 ? bytes : bytes.left(fin));
    {
        QFile f(vx::MapPath(kConexiones));
        VX_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write Conexiones.ini");
        f.write(fin < 0 ? QByteArray() : bytes.mid(fin + 1));
    }
    std::optional<QString> direccion;
    try {
        direccion = TFrmFormaProcesos::DireccionDeAlias(alias);
    } catch (const vx::EVxError& e) {
        VX_FUZZ_CHECK(!e.message().isEmpty(), "a refused alias without a message");
        return 0;
    }
    VX_FUZZ_CHECK(!direccion->trimmed().isEmpty(), "an alias gives an empty address");
    VX_FUZZ_CHECK(!direccion->contains(u'\n'), "an alias gives an address of two lines");
    const QString guardada = vx::TIniFile(kConexiones).ReadString(alias.trimmed(), QStringLiteral("Base"), QString()).trimmed();
    if (Abre(*direccion) != Abre(guardada)) {
        VxFuzzMostrar("guardada", guardada);
        VxFuzzMostrar("dada", *direccion);
        VX_FUZZ_CHECK(false, "the alias's address opens another database than the stored one names");
    }
    return 0;
}
