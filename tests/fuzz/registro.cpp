// The field formatter over random definitions: field rows with any positions, widths, codes
// (of the catalogue and unknown), justification, fill, cut side and fixed value; headers
// fixed-width or delimited with any separator, decimals and date format; a small employee,
// totals and lookups. A line is built whole or refused with the platform's error; a built
// line is in CP1252 form, holds no control character, has its fixed width exactly, carries
// every amount uncut, and as many separators as fields when delimited.
#include "engine/DMgEngin_Registro.h"
#include "runtime/VxRuntime.h"

#include "FuzzComun.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

QString Texto(FuzzedDataProvider& fdp, size_t maximo)
{
    const std::string s = fdp.ConsumeRandomLengthString(maximo);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString Elegir(FuzzedDataProvider& fdp, std::initializer_list<const char*> opciones, size_t maximoLibre)
{
    const size_t i = fdp.ConsumeIntegralInRange<size_t>(0, opciones.size());
    if (i == opciones.size())
        return Texto(fdp, maximoLibre);
    return QString::fromUtf8(*(opciones.begin() + i));
}

double Importe(FuzzedDataProvider& fdp)
{
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0: return fdp.ConsumeFloatingPointInRange(-100000.0, 100000.0);
    case 1: return std::round(fdp.ConsumeFloatingPointInRange(-1e7, 1e7) * 100) / 100;
    case 2: return fdp.ConsumeFloatingPoint<double>();
    default: return double(fdp.ConsumeIntegral<int32_t>());
    }
}

vx::TDateTime Fecha(FuzzedDataProvider& fdp)
{
    return fdp.ConsumeFloatingPointInRange(-693593.0, 2958465.0);
}

// The lookups answer from the input, the same on every call; some inputs make them fail.
class TConsultasFalsas : public IConsultasRegistro
{
public:
    QString Ruc, Sucursal;
    TMovimientoAfp Mov;
    bool Falla = false;
    QString AtributoEmpresa() override { Fallar(); return Ruc; }
    QString CodigoSucursalEntidad(const TDatosEmpleado&) override { Fallar(); return Sucursal; }
    TMovimientoAfp Movimiento(const TDatosEmpleado&) override { Fallar(); return Mov; }

private:
    void Fallar() const
    {
        if (Falla)
            throw vx::EVxError(QStringLiteral("La consulta falló."));
    }
};

bool EsImporte(TTipoInformacion t)
{
    using T = TTipoInformacion;
    switch (t) {
    case T::tiNE: case T::tiIN: case T::tiDN: case T::tiVB: case T::tiBC: case T::tiSN: case T::tiNT:
    case T::tiND: case T::tiOC: case T::tiOA: case T::tiOD: case T::tiOE: case T::tiOH:
        return true;
    default:
        return false;
    }
}

bool EsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A value as the file holds it: its CP1252 form with control characters as blanks.
QString EnArchivo(const QString& valor)
{
    QString t = vx::DecodeCp1252(vx::EncodeCp1252(valor));
    for (QChar& c : t)
        if (EsControl(c))
            c = u' ';
    return t;
}

// A definition written as text, as the seeds hold the demo's: a header line (TIP_FILE,
// SEP_FILE, CAR_SEPA, SEP_DECI, CAN_DECI, FMT_FECH) and one line per field row (POS_INIC,
// POS_FINA, TIP_INFO, JUS_INFO, CAR_RELL, VAL_FIJO), values separated by TAB.
void DefinicionDeTexto(const QString& texto, TDefinicionMagnetico& d, TGrupoMagnetico& g)
{
    const QStringList lineas = texto.split(u'\n');
    const QStringList h = lineas.value(0).split(u'\t');
    d.TipFile = h.value(0);
    d.SepFile = h.value(1);
    d.CarSepa = h.value(2);
    d.SepDeci = h.value(3);
    d.CanDeci = h.value(4).toShort();
    d.FmtFech = h.value(5);
    for (qsizetype i = 1; i < lineas.size() && i <= 40; ++i) {
        const QStringList v = lineas.at(i).split(u'\t');
        TCampoMagnetico c;
        c.OrdRegi = g.OrdRegi;
        c.OrdCamp = short(i);
        c.PosInic = v.value(0).toShort();
        c.PosFina = v.value(1).toShort();
        c.TipInfo = v.value(2);
        c.Tipo = TipoInformacionDe(c.TipInfo);
        c.JusInfo = v.value(3);
        c.CarRell = v.value(4);
        c.ValFijo = v.value(5);
        c.GenInte = QStringLiteral("N");
        g.Campos << c;
    }
}

void MostrarDefinicion(const TDefinicionMagnetico& d, const TGrupoMagnetico& g)
{
    std::fprintf(stderr, "TIP_FILE \"%s\" SEP_FILE \"%s\" CAR_SEPA \"%s\" SEP_DECI \"%s\" CAN_DECI %d\n",
                 qPrintable(d.TipFile), qPrintable(d.SepFile), qPrintable(d.CarSepa), qPrintable(d.SepDeci),
                 int(d.CanDeci));
    for (const TCampoMagnetico& c : g.Campos)
        std::fprintf(stderr, "  %d..%d %s jus \"%s\" rell \"%s\" fijo \"%s\"\n", c.PosInic, c.PosFina,
                     qPrintable(c.TipInfo), qPrintable(c.JusInfo), qPrintable(c.CarRell), qPrintable(c.ValFijo));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Up to a NUL the input may be a definition as text; what follows feeds the rest.
    const uint8_t* fin = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const bool comoTexto = fin != nullptr && fin != data;
    const size_t largoTexto = comoTexto ? size_t(fin - data) : 0;
    FuzzedDataProvider fdp(comoTexto ? fin + 1 : data, comoTexto ? size - largoTexto - 1 : size);

    TDefinicionMagnetico d;
    d.CodMagn = 1;
    d.NomMagn = QStringLiteral("FUZZ");
    TGrupoMagnetico g;
    g.OrdRegi = 2;
    bool justificacionesValidas = true;
    if (comoTexto)
        DefinicionDeTexto(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(largoTexto)), d, g);
    else {
    d.CanDeci = short(fdp.ConsumeIntegralInRange(0, 9) == 0 ? fdp.ConsumeIntegralInRange(-3, 12)
                                                          : fdp.ConsumeIntegralInRange(0, 6));
    d.SepDeci = Elegir(fdp, {"", ".", ","}, 2);
    d.TipFile = Elegir(fdp, {"F", "", "D", " F "}, 2);
    d.SepFile = Elegir(fdp, {"T", "P", "C", "E", "O", "O", ""}, 2);
    d.CarSepa = Elegir(fdp, {"|", "~", "#"}, 3);
    d.FmtFech = Elegir(fdp, {"yyyymmdd", "dd/mm/yyyy", "ddmmyy", "ddmmmyyyy", "yyyy-mm-dd", "yyyymm", "DDMMYYYY"}, 12);
    d.StrCtaa = Elegir(fdp, {"AHO", "01"}, 12);
    d.StrCtac = Elegir(fdp, {"CTE", "02"}, 12);
    d.StrDesp = Texto(fdp, 6);
    d.StrEfec = QStringLiteral("EFECTIVO");
    d.StrCheq = QStringLiteral("CHEQUE");
    d.StrCedu = Elegir(fdp, {"01", "DNI", " L "}, 6);
    d.StrTarj = Texto(fdp, 6);
    d.StrCeex = Texto(fdp, 6);

    const QList<TEntradaCatalogoTipInfo>& catalogo = CatalogoTipInfo();
    const int campos = fdp.ConsumeIntegralInRange(0, 14);
    short posicion = 1;
    for (int i = 0; i < campos; ++i) {
        TCampoMagnetico c;
        c.OrdRegi = g.OrdRegi;
        c.OrdCamp = short(i + 1);
        const int ancho = fdp.ConsumeIntegralInRange(0, 15) == 0 ? fdp.ConsumeIntegralInRange(-3, 0)
                                                                 : fdp.ConsumeIntegralInRange(1, 30);
        c.PosInic = posicion;
        c.PosFina = short(posicion + ancho - 1);
        posicion = short(posicion + std::max(ancho, 0));
        switch (fdp.ConsumeIntegralInRange(0, 5)) {
        case 0: c.TipInfo = Texto(fdp, 3); break;
        case 1: c.TipInfo = QStringLiteral("VF"); break;
        default:
            c.TipInfo = QString::fromLatin1(
                catalogo.at(fdp.ConsumeIntegralInRange<qsizetype>(0, catalogo.size() - 1)).Codigo);
        }
        c.Tipo = TipoInformacionDe(c.TipInfo);
        c.JusInfo = Elegir(fdp, {"D", "I", "D", "I"}, 2);
        c.CarRell = Elegir(fdp, {"S", "0", " ", "", "*"}, 2);
        c.ValFijo = Texto(fdp, 40);
        c.GenInte = QStringLiteral("N");
        g.Campos << c;
    }
    }
    for (const TCampoMagnetico& c : g.Campos)
        justificacionesValidas = justificacionesValidas && (c.JusInfo.startsWith(u'D') || c.JusInfo.startsWith(u'I'));

    TTotalesMagnetico t;
    t.FP = Fecha(fdp);
    t.FA = Fecha(fdp);
    t.CE = fdp.ConsumeIntegral<int>();
    t.CR = fdp.ConsumeIntegral<int>();
    t.NL = fdp.ConsumeIntegral<int>();
    t.LG = fdp.ConsumeIntegral<qint32>();
    t.SN = Importe(fdp);
    t.CS = Importe(fdp);
    t.OC = Importe(fdp);
    t.OA = Importe(fdp);
    t.OD = Importe(fdp);
    t.OE = Importe(fdp);
    t.OH = Importe(fdp);
    t.CC = fdp.ConsumeIntegral<int>();
    t.SE = fdp.ConsumeIntegral<qint32>();
    t.NU = Texto(fdp, 8);
    t.SU = Importe(fdp);

    TDatosEmpleado e;
    e.cla_cuen = Elegir(fdp, {"AHORROS", "CORRIENTE", "DESPRENDIB", "EFECTIVO", "CHEQUE"}, 10);
    e.NC = Texto(fdp, 24);
    e.SC = fdp.ConsumeIntegral<short>();
    e.SR = Texto(fdp, 6);
    e.NS = Texto(fdp, 24);
    e.NE = Importe(fdp);
    e.NO = Texto(fdp, 24);
    e.AP = Elegir(fdp, {"PEÑA ÑAHUI", "DE LA CRUZ QUISPE", "D'ÁVILA"}, 30);
    e.TI = Elegir(fdp, {"C", "E", "T"}, 2);
    e.NI = fdp.ConsumeBool() ? double(fdp.ConsumeIntegralInRange(0, 99999999)) : Importe(fdp);
    e.DP = Texto(fdp, 12);
    e.MU = Texto(fdp, 12);
    e.LO = Texto(fdp, 12);
    e.DE = Texto(fdp, 40);
    e.FEC_INGR = Fecha(fdp);
    e.FEC_DEJA = Fecha(fdp);
    e.IND_ACTI = Elegir(fdp, {"A", "I"}, 1);
    e.VB = Importe(fdp);

    TConsultasFalsas consultas;
    consultas.Ruc = Texto(fdp, 14);
    consultas.Sucursal = Texto(fdp, 6);
    consultas.Mov.Codigo = Elegir(fdp, {"", "1", "2", "6"}, 2);
    consultas.Mov.Fecha = Fecha(fdp);
    consultas.Falla = fdp.ConsumeIntegralInRange(0, 15) == 0;

    TContextoRegistro ctx;
    ctx.Definicion = &d;
    ctx.Totales = &t;
    ctx.Empleado = &e;
    ctx.MascaraIdentificacion = Elegir(fdp, {"", "00000000", "#"}, 10);
    ctx.Ahora = Fecha(fdp);
    ctx.Consultas = fdp.ConsumeBool() ? &consultas : nullptr;
    QStringList avisos;
    ctx.Avisos = &avisos;

    QString linea;
    try {
        linea = ConstruirLinea(g, ctx);
    } catch (const vx::EVxError&) {
        VX_FUZZ_CHECK(avisos.isEmpty(), "a refused line left notices");
        return 0;
    }

    const QByteArray bytes = vx::EncodeCp1252(linea);
    if (vx::DecodeCp1252(bytes) != linea) {
        VxFuzzMostrar("linea", linea);
        VX_FUZZ_CHECK(false, "the line is not in CP1252 form");
    }
    const bool delimitado = d.EsDelimitado();
    // The separator as written: its CP1252 form, a TAB kept.
    const QString separadorCrudo = delimitado ? vx::DecodeCp1252(vx::EncodeCp1252(d.SeparadorCampos())) : QString();
    const QString& separador = separadorCrudo;
    const bool tabuladorPermitido = separadorCrudo.contains(u'\t');
    for (QChar c : linea)
        if (EsControl(c) && !(c == u'\t' && tabuladorPermitido)) {
            VxFuzzMostrar("linea", linea);
            MostrarDefinicion(d, g);
            VX_FUZZ_CHECK(false, "a control character inside a line");
        }

    if (!delimitado) {
        qsizetype ancho = 0;
        for (const TCampoMagnetico& c : g.Campos)
            ancho += std::max(c.Ancho(), 0);
        VX_FUZZ_CHECK(bytes.size() <= ancho, "a fixed-width line longer than its fields");
        if (justificacionesValidas && bytes.size() != ancho) {
            std::fprintf(stderr, "bytes %lld, ancho %lld\n", (long long)bytes.size(), (long long)ancho);
            VxFuzzMostrar("linea", linea);
            VX_FUZZ_CHECK(false, "a fixed-width line is not exactly its width");
        }
        // Amounts are never cut: the field holds the whole amount text.
        if (justificacionesValidas) {
            qsizetype inicio = 0;
            QChar lado = u'D';
            for (const TCampoMagnetico& c : g.Campos) {
                const QString valor = EnArchivo(ValorCampo(c, ctx, lado));
                const int w = std::max(c.Ancho(), 0);
                const QString tramo = linea.mid(inicio, w);
                if (EsImporte(c.Tipo) && w > 0) {
                    const bool entero = c.JusInfo.startsWith(u'D') ? tramo.endsWith(valor) : tramo.startsWith(valor);
                    if (!entero) {
                        VxFuzzMostrar("importe", valor);
                        VxFuzzMostrar("campo", tramo);
                        VX_FUZZ_CHECK(false, "an amount was cut");
                    }
                }
                inicio += w;
            }
        }
    } else if (!separador.isEmpty() && !separadorCrudo.contains(u'\r') && !separadorCrudo.contains(u'\n')) {
        const QStringList partes = linea.split(separador);
        if (partes.size() != g.Campos.size() + 1 || !partes.last().isEmpty()) {
            VxFuzzMostrar("separador", separador);
            VxFuzzMostrar("linea", linea);
            VX_FUZZ_CHECK(false, "a delimited line without one separator per field");
        }
    }
    return 0;
}
