// The client filter language of the datasets over a small table with a field of every kind
// the module filters on. A text either parses or is an EDatabaseError naming it; a parsed
// filter selects rows consistently: a row it selects satisfies its equality terms (the
// index relies on them), and its NOT never selects the same row.
#include "data/SFilter.h"
#include "server/VxDatabaseError.h"

#include "FuzzComun.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

struct TCampo
{
    const char* nombre;
    TFieldType tipo;
};

const TCampo kCampos[] = {
    {"COD_EMPL", ftInteger}, {"ORD_REGI", ftSmallint}, {"NRO_CONT", ftString},
    {"TIP_MONE", ftFixedChar}, {"IMP_NETO", ftFloat},  {"FEC_INIC", ftDate},
    {"FEC_HORA", ftDateTime},  {"NUM_GRAN", ftLargeint}, {"IND_ACTI", ftBoolean},
    {"OBS_TEXT", ftMemo},      {"IMP_CURR", ftCurrency},
};
constexpr int kNumCampos = int(sizeof(kCampos) / sizeof(kCampos[0]));

TFilterExpr::FieldInfo Buscar(const QString& nombre)
{
    for (int i = 0; i < kNumCampos; ++i)
        if (nombre.compare(QLatin1String(kCampos[i].nombre), Qt::CaseInsensitive) == 0)
            return {i, kCampos[i].tipo};
    return {};
}

QList<QVariantList> Filas()
{
    const QDateTime d1(QDate(2026, 11, 30), QTime(0, 0));
    const QDateTime d2(QDate(1999, 1, 1), QTime(13, 45, 10));
    return {
        {1, 2, QStringLiteral("C-001"), QStringLiteral("PEN"), 1500.5, d1, d2, qint64(1) << 40, true,
         QStringLiteral("o'brien"), 10.25},
        {0, 0, QString(), QStringLiteral("USD"), -0.75, d2, d1, qint64(-5), false, QStringLiteral(""), 0.0},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant()},
        {-32768, 32767, QStringLiteral("AND"), QStringLiteral("pen"), 1e300, d1, d1, qint64(0), true,
         QStringLiteral("NULL"), -1e-9},
    };
}

// Parses, or checks that the refusal is the dataset error that names the text.
std::unique_ptr<TFilterExpr> Analizar(const QString& texto)
{
    try {
        return TFilterExpr::Parse(texto, Buscar);
    } catch (const vx::EDatabaseError& e) {
        if (!e.message().contains(texto)) {
            VxFuzzMostrar("filtro", texto);
            VxFuzzMostrar("error", e.message());
            VX_FUZZ_CHECK(false, "the refusal does not name the filter");
        }
        return nullptr;
    } catch (const vx::EVxError& e) {
        VxFuzzMostrar("filtro", texto);
        VxFuzzMostrar("error", e.message());
        VX_FUZZ_CHECK(false, "a filter failed with an error that is not a dataset error");
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::unique_ptr<TFilterExpr> filtro = Analizar(texto);
    if (!filtro)
        return 0;
    for (int campo : filtro->ReferencedFields())
        VX_FUZZ_CHECK(campo >= 0 && campo < kNumCampos, "a referenced field out of the table");
    const std::unique_ptr<TFilterExpr> negado = Analizar(QStringLiteral("NOT (%1)").arg(texto));
    VX_FUZZ_CHECK(negado != nullptr, "a filter that parses does not parse inside NOT ( )");
    for (const QVariantList& fila : Filas()) {
        const bool elegida = filtro->Matches(fila);
        if (elegida) {
            for (const auto& [campo, valor] : filtro->EqualityTerms())
                VX_FUZZ_CHECK(CompareFieldValues(fila.value(campo), valor) == 0,
                              "a selected row does not satisfy an equality term");
        }
        VX_FUZZ_CHECK(!(elegida && negado->Matches(fila)), "a filter and its NOT select the same row");
    }
    return 0;
}
