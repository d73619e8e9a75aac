// The desk's regional settings file: any bytes are applied or refused as a whole, and what is
// applied writes amounts and dates that read back as the same values with those settings.
#include "runtime/VxRuntime.h"

#include "FuzzComun.h"

#include <QFile>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Amounts with two decimals and days from 1900 to 2099, spread by the input's own bytes.
void ComprobarAplicada(const vx::TFormatSettings& fs, const uint8_t* data, size_t size)
{
    // The amounts below are read after removing the thousand separator; if both were '.',
    // "1.234.56" would lose its decimals and read as 123456.
    VX_FUZZ_CHECK(fs.DecimalSeparator != fs.ThousandSeparator, "one character separates decimals and thousands");
    // Folds the bytes into one number with wrapping unsigned arithmetic, so the same file gives
    // the same amounts and dates in a replay.
    quint64 mezcla = 1469598103934665603ULL;
    for (size_t i = 0; i < size; ++i)
        mezcla = (mezcla ^ data[i]) * 1099511628211ULL;
    for (int i = 0; i < 4; ++i, mezcla = mezcla * 6364136223846793005ULL + 1442695040888963407ULL) {
        // The shift leaves 44 bits, so the cast cannot turn negative. The result runs from
        // -50000000000 to 49999999999 cents, that is -500000000.00 to 499999999.99.
        const qint64 centimos = qint64(mezcla >> 20) % 100000000000LL - 50000000000LL;
        const vx::extended importe = vx::extended(centimos) / 100;
        for (const char* patron : {"0.00", "#,##0.00"}) {
            const QString texto = vx::FormatFloat(QString::fromLatin1(patron), importe, fs);
            vx::extended leido = 0;
            // Grouping is for display, so it is removed before reading; for "0.00" there is none
            // to remove. The tolerance is a tenth of a cent: an amount one cent off still fails.
            if (!vx::TryStrToFloat(QString(texto).remove(fs.ThousandSeparator), leido, fs) ||
                std::fabs(double(leido - importe)) > 0.001) {
                VxFuzzMostrar("importe", texto);
                VX_FUZZ_CHECK(false, "an amount written with the desk's settings does not read back");
            }
        }
        // Days stop at 28 so that the date exists in any month. With mezcla = 2400 the day is 2
        // January 1900.
        const vx::TDateTime dia = vx::EncodeDate(1900 + int(mezcla % 200), 1 + int(mezcla / 200 % 12), 1 + int(mezcla / 2400 % 28));
        const QString fecha = vx::FormatDateTime(fs.ShortDateFormat, dia, fs);
        vx::TDateTime leida = 0;
        // A two-digit year does not tell the century, so 1926 may read back as 2026. Such a date
        // only has to be readable.
        const bool dosCifras = !fs.ShortDateFormat.contains(QLatin1String("yyyy"), Qt::CaseInsensitive);
        if (!vx::TryStrToDate(fecha, leida, fs) || (!dosCifras && leida != dia)) {
            VxFuzzMostrar("formato", fs.ShortDateFormat);
            VxFuzzMostrar("fecha", fecha);
            VX_FUZZ_CHECK(false, "a date written with the desk's short date format does not read back");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString ruta = VxFuzzCarpetaTemporal() + QStringLiteral("/Regional.ini");
    {
        // The block closes the file before ReadRegionalSettings opens it; otherwise buffered bytes
        // could be missing from what it reads.
        QFile f(ruta);
        VX_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the settings file");
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const vx::TRegionalSettings leidos = vx::ReadRegionalSettings(ruta);
    if (!leidos.Error.isEmpty()) {
        VX_FUZZ_CHECK(leidos.Error.contains(ruta), "a refusal that does not name the file");
        // A refusal must leave the defaults of Peru() in place. Comparing these five settings
        // shows whether a file refused halfway had already changed one of them.
        const vx::TFormatSettings peru = vx::TFormatSettings::Peru();
        VX_FUZZ_CHECK(leidos.Settings.DecimalSeparator == peru.DecimalSeparator &&
                          leidos.Settings.ThousandSeparator == peru.ThousandSeparator &&
                          leidos.Settings.DateSeparator == peru.DateSeparator &&
                          leidos.Settings.ShortDateFormat == peru.ShortDateFormat &&
                          leidos.Settings.LongTimeFormat == peru.LongTimeFormat,
                      "a refused file leaves part of its settings in force");
        return 0;
    }
    ComprobarAplicada(leidos.Settings, data, size);
    return 0;
}
