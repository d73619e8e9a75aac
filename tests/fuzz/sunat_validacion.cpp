// The SUNAT pre-flight check's reader over any bytes: the first line of the input is the
// file's name (it picks the structure; a name that names none takes one by the input's
// length), the rest is the file. Every finding names the file and a line of it, and the
// same bytes always give the same findings.
#include "sunat/DMgSunat_Validacion.h"

#include "FuzzComun.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype fin = entrada.indexOf('\n');
    if (fin < 0)
        return 0;
    const QString nombre = QString::fromUtf8(entrada.left(fin));
    const QByteArray bytes = entrada.mid(fin + 1);
    const TReglasEstructura* reglas = ReglasDeArchivo(nombre);
    if (!reglas)
        reglas = &ReglasSunat().at(qsizetype(size) % ReglasSunat().size());
    const QList<THallazgoSunat> hallazgos = ValidarContenidoSunat(*reglas, nombre, bytes);
    const qsizetype lineas = bytes.count('\n') + (bytes.isEmpty() || bytes.endsWith('\n') ? 0 : 1);
    for (const THallazgoSunat& h : hallazgos) {
        VX_FUZZ_CHECK(h.Archivo == nombre, "a finding of another file");
        VX_FUZZ_CHECK(h.Linea >= 0 && h.Linea <= lineas, "a finding on a line the file does not have");
        VX_FUZZ_CHECK(h.Campo >= 0, "a finding on a negative field");
        VX_FUZZ_CHECK(!h.Regla.isEmpty() && !h.Texto().isEmpty(), "a finding without its rule");
    }
    const QList<THallazgoSunat> otraVez = ValidarContenidoSunat(*reglas, nombre, bytes);
    VX_FUZZ_CHECK(otraVez.size() == hallazgos.size(), "the same bytes checked twice give other findings");
    for (qsizetype i = 0; i < hallazgos.size(); ++i)
        VX_FUZZ_CHECK(otraVez.at(i).Texto() == hallazgos.at(i).Texto(), "the same bytes checked twice give other findings");
    return 0;
}
