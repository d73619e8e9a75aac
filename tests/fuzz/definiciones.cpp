// Definition files: the JSON reader over any bytes, and the import's preview and import over
// an in-memory demo database. The first byte picks which; the rest is the file.
//   reader: a file is read or refused with the reason; what is read holds no control
//   character (a tab only where a file may carry one) and no lone surrogate, fits the schema,
//   and writes back to a file that reads as the same definition; the checks run on it.
//   preview: refused with a reason, or new, replacing or identical as the stored rows say,
//   keyed to the destination company; nothing is written.
//   import (rolled back): what it says it stored is what is stored.
#include "engine/DMgEngin_Chequeo.h"
#include "engine/DMgEngin_Definiciones.h"
#include "server/VxAppServer.h"

#include "FuzzComun.h"

#include <cstddef>
#include <cstdint>

namespace {

vx::TAppServer& Servidor()
{
    static vx::TAppServer* servidor = [] {
        auto* s = new vx::TAppServer;
        s->Open(QStringLiteral(":memory:"));
        s->CreateSchema();
        s->LoadDemo();
        return s;
    }();
    return *servidor;
}

void ComprobarTextos(const QVariantMap& fila)
{
    for (auto it = fila.constBegin(); it != fila.constEnd(); ++it) {
        if (it.value().metaType().id() != QMetaType::QString)
            continue;
        const QString texto = it.value().toString();
        VX_FUZZ_CHECK(QStringView(texto).isValidUtf16(), "a value read with a lone surrogate");
        const bool tabulador = it.key() == QLatin1String("CAR_SEPA") || it.key() == QLatin1String("VAL_FIJO");
        for (const QChar c : texto)
            if (c.category() == QChar::Other_Control && !(tabulador && c == u'\t')) {
                VxFuzzMostrar(it.key().toUtf8().constData(), texto);
                VX_FUZZ_CHECK(false, "a value read with a control character");
            }
    }
}

void Lector(const QByteArray& json)
{
    TRegistroDefinicion r;
    try {
        r = DefinicionDeJson(json);
    } catch (const EDefinicionRechazada& e) {
        VX_FUZZ_CHECK(!e.message().isEmpty(), "a refusal without a reason");
        return;
    }
    ComprobarTextos(r.Cabecera);
    for (const QVariantMap& f : std::as_const(r.Campos))
        ComprobarTextos(f);
    TRegistroDefinicion copia = r;
    VX_FUZZ_CHECK(ValidarRegistro(copia).isEmpty(), "a definition read that does not fit the schema");
    TRegistroDefinicion otra;
    try {
        otra = DefinicionDeJson(DefinicionAJson(r));
    } catch (const EDefinicionRechazada& e) {
        VxFuzzMostrar("motivo", e.message());
        VX_FUZZ_CHECK(false, "what export writes of a definition read is refused");
    }
    VX_FUZZ_CHECK(MismosDatos(otra, r), "what export writes of a definition read reads back otherwise");
    (void)TextosHallazgos(ChequearDefinicion(DefinicionDeRegistro(r)));
}

qlonglong Filas(vx::TAppServer& s)
{
    return s.Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM NM_CABAN) + (SELECT COUNT(*) FROM NM_DEBAN)"))
        .rows.first()
        .value(0)
        .toLongLong();
}

void Vista(const QByteArray& json, bool reemplazar, bool importar)
{
    vx::TAppServer& s = Servidor();
    TAlmacenDefiniciones almacen(s);
    const qlonglong antes = Filas(s);
    s.BeginTransaction();
    const TVistaImportacion v = importar ? almacen.Importar(json, 1, reemplazar) : almacen.VistaImportacion(json, 1, reemplazar);
    const std::optional<TRegistroDefinicion> guardada =
        v.Cambio == TCambioImportacion::Rechazada ? std::nullopt : almacen.Leer(1, v.CodMagn);
    s.RollbackTransaction();
    VX_FUZZ_CHECK(Filas(s) == antes, "the rolled-back import left rows");
    VX_FUZZ_CHECK((v.Cambio == TCambioImportacion::Rechazada) == !v.Motivo.isEmpty(),
                  "a refusal without a reason, or a reason without a refusal");
    if (v.Cambio == TCambioImportacion::Rechazada)
        return;
    VX_FUZZ_CHECK(v.CodEmpr == 1 && v.Registro.CodEmpr() == 1 && v.Registro.CodMagn() == v.CodMagn,
                  "the definition is not keyed to the destination");
    for (const QVariantMap& f : v.Registro.Campos)
        VX_FUZZ_CHECK(f.value(QStringLiteral("COD_EMPR")).toLongLong() == 1, "a field row of another company");
    if (importar || v.Cambio == TCambioImportacion::Identica) {
        VX_FUZZ_CHECK(guardada && MismosDatos(*guardada, v.Registro), "what is stored is not what the file brings");
    } else {
        VX_FUZZ_CHECK(v.Cambio == (guardada ? TCambioImportacion::Reemplaza : TCambioImportacion::Nueva),
                      "the preview's change is not what the stored rows say");
        VX_FUZZ_CHECK(reemplazar || v.Cambio == TCambioImportacion::Nueva, "a replacement without asking for it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray json(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        Lector(json);
        break;
    case 1:
        Vista(json, false, false);
        break;
    case 2:
        Vista(json, true, false);
        break;
    default:
        Vista(json, data[0] & 4, true);
        break;
    }
    return 0;
}
