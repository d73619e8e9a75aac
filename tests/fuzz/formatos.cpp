// The picture formats and the strict conversions of the run-time floor, and the date format
// the settings dialog builds. The first byte picks what is tried and with which desk
// settings (a Peruvian desk, or one with a decimal comma); the rest feeds it.
#include "engine/UFmtFech_Reglas.h"
#include "runtime/VxRuntime.h"

#include "FuzzComun.h"

#include <QDir>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

vx::TFormatSettings Ajustes(bool comaDecimal)
{
    vx::TFormatSettings fs = vx::TFormatSettings::Peru();
    if (comaDecimal) {
        fs.DecimalSeparator = u',';
        fs.ThousandSeparator = u'.';
        fs.DateSeparator = u'-';
        fs.ShortDateFormat = QStringLiteral("d-m-yyyy");
    }
    return fs;
}

QString Texto(FuzzedDataProvider& fdp, size_t maximo)
{
    const std::string s = fdp.ConsumeRandomLengthString(maximo);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Any pattern, any value: a text or a conversion error, nothing else.
void PatronLibre(FuzzedDataProvider& fdp, const vx::TFormatSettings& fs)
{
    const QString patron = Texto(fdp, 64);
    const double valor = fdp.ConsumeFloatingPoint<double>();
    const bool fecha = fdp.ConsumeBool();
    try {
        if (fecha)
            (void)vx::FormatDateTime(patron, valor, fs);
        else
            (void)vx::FormatFloat(patron, valor, fs);
    } catch (const vx::EVxError&) {
    }
}

// "0", "0.0" .. "0.000000": the text reads back as the value rounded to that many decimals.
void PatronDeImporte(FuzzedDataProvider& fdp, const vx::TFormatSettings& fs)
{
    const int decimales = fdp.ConsumeIntegralInRange(0, 6);
    const double valor = fdp.ConsumeFloatingPointInRange(-1e12, 1e12);
    const QString patron = decimales == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimales, u'0');
    const QString texto = vx::FormatFloat(patron, valor, fs);
    vx::extended leido = 0;
    if (!vx::TryStrToFloat(texto, leido, fs)) {
        VxFuzzMostrar("texto", texto);
        VX_FUZZ_CHECK(false, "FormatFloat wrote an amount StrToFloat does not read");
    }
    const long double paso = std::pow(10.0L, -decimales);
    const long double error = std::fabs(leido - vx::extended(valor));
    if (error > paso / 2 + std::fabs(valor) * 1e-15L) {
        std::fprintf(stderr, "valor %.17g patron %s texto %s\n", valor, qPrintable(patron), qPrintable(texto));
        VX_FUZZ_CHECK(false, "FormatFloat is off by more than half its last digit");
    }
    const qsizetype punto = texto.indexOf(fs.DecimalSeparator);
    VX_FUZZ_CHECK(decimales == 0 ? punto < 0 : texto.size() - punto - 1 == decimales,
                  "FormatFloat wrote another number of decimals");
}

// A text StrToFloat takes reads back the same through the general float text.
void TextoANumero(FuzzedDataProvider& fdp, const vx::TFormatSettings& fs)
{
    const QString texto = Texto(fdp, 48);
    vx::extended valor = 0;
    bool ok = false;
    try {
        valor = vx::StrToFloat(texto, fs);
        ok = true;
    } catch (const vx::EConvertError&) {
    }
    vx::extended otro = 0;
    VX_FUZZ_CHECK(ok == vx::TryStrToFloat(texto, otro, fs), "StrToFloat and TryStrToFloat disagree");
    if (!ok || !std::isfinite(double(valor)))
        return;
    const QString general = vx::FloatToStr(valor, fs);
    vx::extended leido = 0;
    if (!vx::TryStrToFloat(general, leido, fs)) {
        VxFuzzMostrar("texto", texto);
        VxFuzzMostrar("FloatToStr", general);
        VX_FUZZ_CHECK(false, "FloatToStr wrote a text StrToFloat does not read");
    }
    VX_FUZZ_CHECK(std::fabs(double(leido - valor)) <= std::fabs(double(valor)) * 1e-14 + 1e-300,
                  "FloatToStr does not keep 15 significant digits");
}

// A date StrToDate takes is a day, and its short date text reads back as that day.
void TextoAFecha(FuzzedDataProvider& fdp, const vx::TFormatSettings& fs)
{
    const QString texto = Texto(fdp, 32);
    vx::TDateTime fecha = 0;
    if (!vx::TryStrToDate(texto, fecha, fs))
        return;
    VX_FUZZ_CHECK(fecha == vx::DateOf(fecha), "StrToDate gave a time of day");
    const QString corta = vx::FormatDateTime(fs.ShortDateFormat, fecha, fs);
    vx::TDateTime otra = 0;
    if (!vx::TryStrToDate(corta, otra, fs) || otra != fecha) {
        VxFuzzMostrar("texto", texto);
        VxFuzzMostrar("fecha corta", corta);
        VX_FUZZ_CHECK(false, "the short date of a date StrToDate read does not read back");
    }
    vx::TDateTime conHora = 0;
    VX_FUZZ_CHECK(vx::TryStrToDateTime(texto, conHora, fs) && conHora == fecha,
                  "StrToDateTime does not take what StrToDate takes");
}

// A date in the years 1..9999 written with the numeric parts of the short date reads back.
void FechaATexto(FuzzedDataProvider& fdp, const vx::TFormatSettings& fs)
{
    const double dia = std::floor(fdp.ConsumeFloatingPointInRange(-693593.0, 2958465.0));
    const double hora = fdp.ConsumeFloatingPointInRange(0.0, 0.999);
    // Before 1899-12-30 the day is the whole part and the fraction still the time after it.
    const double valor = dia < 0 ? dia - hora : dia + hora;
    const QString corta = vx::FormatDateTime(fs.ShortDateFormat, valor, fs);
    vx::TDateTime leida = 0;
    if (!vx::TryStrToDate(corta, leida, fs) || leida != dia) {
        std::fprintf(stderr, "dia %.17g -> %s\n", dia, qPrintable(corta));
        VX_FUZZ_CHECK(false, "a short date does not read back");
    }
    const QString largo = vx::FormatDateTime(QStringLiteral("dddd dd mmmm yyyy hh:nn:ss.zzz am/pm"), valor, fs);
    VX_FUZZ_CHECK(!largo.isEmpty(), "an empty date text");
}

// The dialog's date format: every printed part in order, and between them the separators
// exactly as typed, whatever letters or quotes they hold; and what is saved reads back.
void FormatoDeFecha(FuzzedDataProvider& fdp, const QString& raiz)
{
    TFormatoFecha f;
    f.SePuedeArmar = true;
    f.ImprimirDia = fdp.ConsumeBool();
    f.ImprimirMes = fdp.ConsumeBool();
    f.ImprimirAno = fdp.ConsumeBool();
    f.Orden = OrdenesFecha().at(fdp.ConsumeIntegralInRange(0, 5));
    f.FormatoDia = FormatoDiaDeIndice(fdp.ConsumeIntegralInRange(0, 3));
    f.FormatoMes = FormatoMesDeIndice(fdp.ConsumeIntegralInRange(0, 3));
    f.FormatoAno = FormatoAnoDeIndice(fdp.ConsumeIntegralInRange(0, 1));
    const QString otro1 = Texto(fdp, 8);
    const QString otro2 = Texto(fdp, 8);
    f.PrimerSeparador = SeparadorDeEleccion(fdp.ConsumeIntegralInRange(0, 3), otro1);
    f.SegundoSeparador = SeparadorDeEleccion(fdp.ConsumeIntegralInRange(0, 3), otro2);
    const double dia = std::floor(fdp.ConsumeFloatingPointInRange(-693593.0, 2958465.0));
    f.ArmarFormato();

    QStringList partes;
    for (QChar letra : f.Orden) {
        if (letra == u'D' && f.ImprimirDia)
            partes << vx::FormatDateTime(f.FormatoDia, dia);
        else if (letra == u'M' && f.ImprimirMes)
            partes << vx::FormatDateTime(f.FormatoMes, dia);
        else if (letra == u'A' && f.ImprimirAno)
            partes << vx::FormatDateTime(f.FormatoAno, dia);
    }
    QString esperado;
    for (int i = 0; i < partes.size(); ++i) {
        if (i == 1)
            esperado += f.PrimerSeparador;
        else if (i > 1)
            esperado += f.SegundoSeparador;
        esperado += partes.at(i);
    }
    const QString escrito = f.Formato.isEmpty() ? QString() : vx::FormatDateTime(f.Formato, dia);
    if (escrito != esperado) {
        VxFuzzMostrar("formato", f.Formato);
        VxFuzzMostrar("escrito", escrito);
        VxFuzzMostrar("esperado", esperado);
        VX_FUZZ_CHECK(false, "the built date format does not write the separators as typed");
    }

    (void)raiz;
    QFile::remove(vx::MapPath(vx::suite::TextsFile()));
    f.Escribir();
    TFormatoFecha leido;
    leido.Leer();
    // The file is CP1252: a character outside the page is stored as "?".
    const auto enArchivo = [](const QString& t) { return vx::DecodeCp1252(vx::EncodeCp1252(t)); };
    const bool igual = leido.ImprimirDia == f.ImprimirDia && leido.ImprimirMes == f.ImprimirMes
                       && leido.ImprimirAno == f.ImprimirAno && leido.Orden == f.Orden
                       && leido.FormatoDia == f.FormatoDia && leido.FormatoMes == f.FormatoMes
                       && leido.FormatoAno == f.FormatoAno && leido.PrimerSeparador == enArchivo(f.PrimerSeparador)
                       && leido.SegundoSeparador == enArchivo(f.SegundoSeparador);
    if (!igual) {
        VxFuzzMostrar("primer separador", f.PrimerSeparador);
        VxFuzzMostrar("leido", leido.PrimerSeparador);
        VxFuzzMostrar("segundo separador", f.SegundoSeparador);
        VxFuzzMostrar("leido", leido.SegundoSeparador);
        VX_FUZZ_CHECK(false, "the saved date format does not read back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString raiz = VxFuzzCarpetaTemporal();
    static const bool listo = [] {
        vx::SetRootFolder(raiz);
        return QDir().mkpath(raiz + QStringLiteral("/Version"));
    }();
    (void)listo;

    FuzzedDataProvider fdp(data, size);
    const uint8_t modo = fdp.ConsumeIntegral<uint8_t>();
    const vx::TFormatSettings fs = Ajustes(modo & 0x80);
    const vx::ScopedFormatSettings vigentes(fs);
    switch (modo % 6) {
    case 0: PatronLibre(fdp, fs); break;
    case 1: PatronDeImporte(fdp, fs); break;
    case 2: TextoANumero(fdp, fs); break;
    case 3: TextoAFecha(fdp, fs); break;
    case 4: FechaATexto(fdp, fs); break;
    default: FormatoDeFecha(fdp, raiz); break;
    }
    return 0;
}
