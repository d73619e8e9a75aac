/*
 * Finds the folder of ready definitions, lists its files and returns the bytes of one by name.
 * LeerCatalogo parses each file with DefinicionDeJson only to fill the entry's data, and a file
 * that fails stays in the list with its Motivo. LeerEntradaCatalogo searches that list but hands
 * back the raw bytes, parsed or not. DefinicionConCodigo can then put another code in them.
 */
#include "engine/DMgEngin_Catalogo.h"

#include "engine/DMgEngin_Definiciones.h"
#include "runtime/VxError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSufijo = QStringLiteral(".json");

bool EsCarpeta(const QString& ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

} // namespace

QString CarpetaCatalogo()
{
    const QString pedida = qEnvironmentVariable("VEXORA_CATALOGO");
    // A folder asked for by the variable is final: when it does not exist the result is empty,
    // with no fallback to the installed ones.
    if (!pedida.isEmpty())
        return EsCarpeta(pedida) ? QDir(pedida).absolutePath() : QString();
    QStringList candidatas;
    if (QCoreApplication::instance()) {
        // The real folder of the program: a link in bin/ resolves to lib/vexora.
        const QString programa = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
        // From /usr/lib/vexora the first gives /usr/share/vexora/catalogo; the second serves
        // programs one level below the prefix, as in /usr/bin.
        candidatas << programa + QStringLiteral("/../../share/vexora/catalogo")
                   << programa + QStringLiteral("/../share/vexora/catalogo");
    }
    candidatas << QStringLiteral("/usr/share/vexora/catalogo");
#ifdef VX_CATALOGO_FUENTE
    candidatas << QStringLiteral(VX_CATALOGO_FUENTE);
#endif
    for (const QString& c : std::as_const(candidatas))
        if (EsCarpeta(c))
            return QDir(c).canonicalPath();
    return QString();
}

QList<TEntradaCatalogo> LeerCatalogo(const QString& carpeta)
{
    QList<TEntradaCatalogo> entradas;
    if (carpeta.isEmpty())
        return entradas;
    const QFileInfoList archivos =
        QDir(carpeta).entryInfoList({QStringLiteral("*") + kSufijo}, QDir::Files, QDir::Name);
    for (const QFileInfo& a : archivos) {
        TEntradaCatalogo e;
        // Drops just the last suffix: "a.b.json" is named "a.b".
        e.Nombre = a.completeBaseName();
        e.Ruta = a.absoluteFilePath();
        e.Borrador = e.Nombre.contains(QLatin1String("por-confirmar"));
        QFile f(e.Ruta);
        if (!f.open(QIODevice::ReadOnly)) {
            e.Motivo = f.errorString();
        } else {
            try {
                const TRegistroDefinicion r = DefinicionDeJson(f.readAll());
                e.CodMagn = r.CodMagn();
                e.NomMagn = r.NomMagn();
                e.TipEnti = r.Cabecera.value(QStringLiteral("TIP_ENTI")).toString();
            } catch (const EDefinicionRechazada& error) {
                e.Motivo = error.message();
            }
        }
        entradas.append(e);
    }
    return entradas;
}

QByteArray LeerEntradaCatalogo(const QString& carpeta, const QString& nombre)
{
    if (carpeta.isEmpty())
        throw vx::EVxError(QStringLiteral("No se encontró la carpeta del catálogo de definiciones."));
    QStringList hay;
    for (const TEntradaCatalogo& e : LeerCatalogo(carpeta)) {
        if (e.Nombre != nombre) {
            // Gathered for the error text alone, which is reached when no entry matched and hay
            // therefore holds every name.
            hay << e.Nombre;
            continue;
        }
        QFile f(e.Ruta);
        if (!f.open(QIODevice::ReadOnly))
            throw vx::EVxError(QStringLiteral("No se pudo leer \"%1\": %2").arg(e.Ruta, f.errorString()));
        return f.readAll();
    }
    throw vx::EVxError(QStringLiteral("El catálogo no tiene la definición \"%1\" (tiene: %2).")
                           .arg(nombre, hay.isEmpty() ? QStringLiteral("ninguna") : hay.join(QStringLiteral(", "))));
}

QByteArray DefinicionConCodigo(const QByteArray& json, short codMagn)
{
    try {
        TRegistroDefinicion r = DefinicionDeJson(json);
        // The key is set as a pair, so the company code is passed back unchanged.
        r.AsignarClave(r.CodEmpr(), codMagn);
        return DefinicionAJson(r);
    } catch (const EDefinicionRechazada&) {
        return json;
    }
}
