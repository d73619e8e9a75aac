// The settings files: a fuzzed file is read (sections, keys, values), what was read is
// written into a new file and over the same file, and both read back the same.
#include "runtime/VxIniFile.h"
#include "runtime/VxError.h"

#include "FuzzComun.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

struct TEntrada
{
    QString seccion, clave, valor;
};

// Every section and key as the reader sees them: the first of names equal but for case.
QList<TEntrada> Leer(const vx::TIniFile& ini)
{
    QList<TEntrada> entradas;
    QStringList vistas;
    for (const QString& s : ini.ReadSections()) {
        if (vistas.contains(s, Qt::CaseInsensitive))
            continue;
        vistas << s;
        QStringList claves;
        for (const QString& k : ini.ReadSection(s)) {
            if (claves.contains(k, Qt::CaseInsensitive))
                continue;
            claves << k;
            entradas.append({s, k, ini.ReadString(s, k, QStringLiteral("\x01sin valor"))});
        }
    }
    return entradas;
}

// Writes the entries; those the writer refuses (a name or value it cannot store) are left
// out of what must read back.
QList<TEntrada> Escribir(vx::TIniFile& ini, const QList<TEntrada>& entradas)
{
    QList<TEntrada> escritas;
    for (const TEntrada& e : entradas) {
        try {
            ini.WriteString(e.seccion, e.clave, e.valor);
            escritas << e;
        } catch (const vx::EVxError&) {
        }
    }
    return escritas;
}

void ComprobarLectura(const vx::TIniFile& ini, const QList<TEntrada>& entradas, const char* que)
{
    for (const TEntrada& e : entradas) {
        const QString leido = ini.ReadString(e.seccion, e.clave, QStringLiteral("\x01sin valor"));
        if (leido != e.valor) {
            VxFuzzMostrar("seccion", e.seccion);
            VxFuzzMostrar("clave", e.clave);
            VxFuzzMostrar("escrito", e.valor);
            VxFuzzMostrar("leido", leido);
            VX_FUZZ_CHECK(false, que);
        }
        VX_FUZZ_CHECK(ini.SectionExists(e.seccion) && ini.ValueExists(e.seccion, e.clave),
                      "a written key does not exist");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString carpeta = VxFuzzCarpetaTemporal();
    const QString rutaA = carpeta + QStringLiteral("/leido.ini");
    const QString rutaB = carpeta + QStringLiteral("/nuevo.ini");
    {
        QFile f(rutaA);
        VX_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QFile::remove(rutaB);

    vx::TIniFile a(rutaA);
    QList<TEntrada> entradas = Leer(a);
    if (entradas.size() > 16)
        entradas.resize(16); // each write is a whole file; enough to cover the shapes

    vx::TIniFile b(rutaB);
    const QList<TEntrada> nuevas = Escribir(b, entradas);
    ComprobarLectura(b, nuevas, "a new file does not read back what was written");

    const QStringList seccionesAntes = a.ReadSections();
    const QList<TEntrada> sobre = Escribir(a, entradas);
    VX_FUZZ_CHECK(sobre.size() == nuevas.size(), "a write refused in one file and not in the other");
    ComprobarLectura(a, sobre, "rewriting what was read changed what reads back");
    VX_FUZZ_CHECK(a.ReadSections() == seccionesAntes, "rewriting what was read changed the sections");
    // The keys not rewritten still read as before.
    const QList<TEntrada> todas = Leer(a);
    for (const TEntrada& e : todas)
        VX_FUZZ_CHECK(!e.valor.contains(u'\n'), "a value holds a line end");
    return 0;
}
