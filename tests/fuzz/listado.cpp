// The listing file: its line reader over any text, a written line read back, and CargarDTS
// over a fuzzed listing file. The first byte picks which.
#include "engine/DMgEngin_Listado.h"
#include "data/SClientDataSet.h"
#include "runtime/VxRuntime.h"

#include "FuzzComun.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kValores = 13;

QString Texto(FuzzedDataProvider& fdp, size_t maximo)
{
    const std::string s = fdp.ConsumeRandomLengthString(maximo);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Pieces between ";", CR and LF: the first 13, the missing ones empty.
QStringList Esperado(const QString& linea)
{
    QStringList piezas;
    QString actual;
    for (QChar c : linea) {
        if (c == u';' || c == u'\r' || c == u'\n') {
            piezas << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    piezas << actual;
    while (piezas.size() < kValores)
        piezas << QString();
    return piezas.mid(0, kValores);
}

void LineaLibre(FuzzedDataProvider& fdp)
{
    const QString linea = Texto(fdp, 2048);
    const QStringList v = LeerLineaListado(linea);
    VX_FUZZ_CHECK(v == Esperado(linea), "LeerLineaListado does not split at ';', CR and LF into 13 values");
}

// How a text value stands in a written line: a ";" as ",", a control character (CR and LF
// among them) as a blank, so the line keeps its 13 values.
QString Escrito(QString s)
{
    s.replace(u';', u',');
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return s;
}

// A line the run writes reads back as the values it was written from, every one in its place.
void LineaEscrita(FuzzedDataProvider& fdp)
{
    TLineaListado l;
    l.ClaCuen = Texto(fdp, 12);
    l.NI = fdp.ConsumeFloatingPointInRange<double>(-1e15, 1e15);
    l.NC = Texto(fdp, 24);
    l.NO = Texto(fdp, 24);
    l.AP = Texto(fdp, 24);
    l.NomEnti = Texto(fdp, 24);
    l.Importe = Texto(fdp, 16);
    l.TipEnti = Texto(fdp, 4);
    l.CodEnti = fdp.ConsumeIntegral<int>();
    l.SC = fdp.ConsumeIntegral<int>();
    l.NroCont = Texto(fdp, 12);
    l.CodCcos = fdp.ConsumeIntegral<int>();
    l.TipMone = Texto(fdp, 4);
    const QString linea = TextoLineaListado(l);
    const QStringList v = LeerLineaListado(linea);
    VX_FUZZ_CHECK(v.size() == kValores, "a listing line without 13 values");
    const QStringList esperado = {Escrito(l.ClaCuen), vx::FormatFloat(QStringLiteral("#"), l.NI), Escrito(l.NC),
                                  Escrito(l.NO), Escrito(l.AP), Escrito(l.NomEnti), Escrito(l.Importe),
                                  Escrito(l.TipEnti), QString::number(l.CodEnti), QString::number(l.SC),
                                  Escrito(l.NroCont), QString::number(l.CodCcos), Escrito(l.TipMone)};
    VX_FUZZ_CHECK(v == esperado, "a written listing line does not read back");
    // The "#" picture writes no digit for a zero (as the listing always did): an empty value.
    if (v[1].isEmpty()) {
        VX_FUZZ_CHECK(std::fabs(l.NI) < 1, "a non-zero identification number is written empty");
        return;
    }
    vx::extended ni = 0;
    VX_FUZZ_CHECK(vx::TryStrToFloat(v[1], ni) && std::fabs(double(ni - std::round(l.NI))) <= 1,
                  "the identification number does not read back");
}

void EscribirArchivo(const QByteArray& bytes)
{
    QFile f(vx::MapPath(vx::suite::ListingFile()));
    VX_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the listing");
    f.write(bytes);
}

// CargarDTS loads one row per line or fails with the platform's error, and a failed load
// leaves the table ready for the next one.
void ArchivoListado(const QByteArray& bytes)
{
    static TMgListado listado;
    EscribirArchivo(bytes);
    const qsizetype lineas = bytes.count('\n') + (!bytes.isEmpty() && !bytes.endsWith('\n') ? 1 : 0);
    bool cargado = false;
    try {
        listado.CargarDTS(false, 1, 0, 0);
        cargado = true;
    } catch (const vx::EVxError&) {
    }
    SClientDataSet& cds = *listado.CdsListado;
    if (cargado) {
        VX_FUZZ_CHECK(cds.RecordCount() == lineas, "CargarDTS did not load one row per line");
        const QStringList texto = vx::DecodeCp1252(bytes).split(u'\n');
        int i = 0;
        for (cds.First(); !cds.Eof(); cds.Next(), ++i) {
            QString linea = texto.at(i);
            if (linea.endsWith(u'\r'))
                linea.chop(1);
            const QStringList v = LeerLineaListado(linea);
            VX_FUZZ_CHECK(cds.FieldByName(QStringLiteral("CdsNeto"))->AsFloat() == double(vx::StrToFloat(v[6])),
                          "a row's net amount is not the line's");
            VX_FUZZ_CHECK(cds.FieldByName(QStringLiteral("CdsMoneda"))->AsString() == v[12].left(20),
                          "a row's currency is not the line's");
        }
        return;
    }
    EscribirArchivo("AHORROS;1;191-1;ANA;PEÑA;;10.50;BAN;1;0;C-1;0;PEN\r\n");
    listado.CargarDTS(false, 1, 0, 0);
    VX_FUZZ_CHECK(cds.RecordCount() == 1, "after a failed load the next one does not load");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool listo = [] {
        vx::SetRootFolder(VxFuzzCarpetaTemporal());
        return vx::ForceDirectories(QFileInfo(vx::MapPath(vx::suite::ListingFile())).absolutePath());
    }();
    VX_FUZZ_CHECK(listo, "cannot create the work folder");
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0: {
        FuzzedDataProvider fdp(data + 1, size - 1);
        LineaLibre(fdp);
        break;
    }
    case 1: {
        FuzzedDataProvider fdp(data + 1, size - 1);
        LineaEscrita(fdp);
        break;
    }
    default:
        ArchivoListado(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
        break;
    }
    return 0;
}
