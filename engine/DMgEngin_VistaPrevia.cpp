// The definition editor's preview: one generation of the engine into memory.
#include "engine/DMgEngin_VistaPrevia.h"

#include "parameters/DNmGenmg.h"
#include "session/VxProgreso.h"
#include "data/SClientDataSet.h"
#include "runtime/VxTextFile.h"

#include <algorithm>
#include <utility>

QStringList TVistaPrevia::Textos() const
{
    QStringList textos;
    for (const TLineaVistaPrevia& l : Lineas)
        textos << l.Texto;
    return textos;
}

// The line end goes between lines, and after the last one when SaltoFinal is set. With lines "A"
// and "B" and SaltoFinal false the result is "A" + line end + "B". Without lines the result is
// empty, even with SaltoFinal.
QByteArray TVistaPrevia::Bytes() const
{
    QByteArray bytes;
    const QByteArray fin = vx::EncodeCp1252(FinLinea);
    for (qsizetype i = 0; i < Lineas.size(); ++i) {
        bytes += vx::EncodeCp1252(Lineas.at(i).Texto);
        if (SaltoFinal || i + 1 < Lineas.size())
            bytes += fin;
    }
    return bytes;
}

// A span is half-open: Inicio 10 with Largo 5 answers for columns 10 to 14. The result points into
// Lineas, so it holds until that list or its spans change; nullptr means no field lies there.
const TTramoVistaPrevia* TVistaPrevia::TramoEn(int linea, int columna) const
{
    if (linea < 0 || linea >= Lineas.size())
        return nullptr;
    for (const TTramoVistaPrevia& t : Lineas.at(linea).Tramos)
        if (t.Largo > 0 && columna >= t.Inicio && columna < t.Inicio + t.Largo)
            return &t;
    return nullptr;
}

// The comparison is case-sensitive once blanks are trimmed. "COR" runs as "BAN"; an unlisted type
// gives an empty text, which VistaPreviaDefinicion turns into a message instead of a run.
QString TipoCorridaDeEntidad(const QString& pStTipEnti)
{
    const QString tipo = pStTipEnti.trimmed();
    if (tipo == QLatin1String("BAN") || tipo == QLatin1String("COR"))
        return QStringLiteral("BAN");
    if (tipo == QLatin1String("AFC") || tipo == QLatin1String("AFP"))
        return tipo;
    return QString();
}

// Rebuilds the groups from their fields: all fields go into one list, are sorted by record and
// field order, and are split again wherever OrdRegi changes. A group without fields therefore
// disappears, and two groups with the same OrdRegi become one.
TDefinicionMagnetico DefinicionOrdenada(const TDefinicionMagnetico& pDefinicion)
{
    TDefinicionMagnetico d = pDefinicion;
    QList<TCampoMagnetico> campos;
    for (const TGrupoMagnetico& g : std::as_const(d.Grupos))
        for (TCampoMagnetico c : g.Campos) {
            // The group's number replaces the field's own, because the sort and the regrouping
            // below look at the field alone.
            c.OrdRegi = g.OrdRegi;
            c.Tipo = TipoInformacionDe(c.TipInfo);
            campos.append(c);
        }
    // Stable, so fields with the same OrdRegi and OrdCamp keep the order they came in.
    std::stable_sort(campos.begin(), campos.end(), [](const TCampoMagnetico& a, const TCampoMagnetico& b) {
        return a.OrdRegi != b.OrdRegi ? a.OrdRegi < b.OrdRegi : a.OrdCamp < b.OrdCamp;
    });
    d.Grupos.clear();
    for (const TCampoMagnetico& c : std::as_const(campos)) {
        if (d.Grupos.isEmpty() || d.Grupos.last().OrdRegi != c.OrdRegi) {
            TGrupoMagnetico g;
            g.OrdRegi = c.OrdRegi;
            // The first field after sorting decides GenInte for the whole group.
            g.GenInte = c.GenInte;
            d.Grupos.append(g);
        }
        d.Grupos.last().Campos.append(c);
    }
    AsignarRolesGrupos(d);
    return d;
}

// Locates the fields of one written record; `desde` is the column where that record starts in its
// line. When the fields don't account for the record exactly, the result is empty rather than a
// set of misplaced spans.
QList<TTramoVistaPrevia> TramosRegistro(const TDefinicionMagnetico& d, const TGrupoMagnetico& g,
                                        const QString& registro, int desde)
{
    QList<TTramoVistaPrevia> tramos;
    if (d.EsDelimitado()) {
        // The formatter never lets a value hold the separator: each field ends at the next one.
        const QString separador = d.SeparadorCampos();
        if (separador.isEmpty())
            return {};
        qsizetype inicio = 0;
        for (const TCampoMagnetico& c : g.Campos) {
            const qsizetype fin = registro.indexOf(separador, inicio);
            if (fin < 0)
                return {};
            // The separator stays outside the span. With ";" the record "12;AB;" gives spans at 0
            // and 3, both 2 long, and `inicio` ends at 6, the record's size.
            tramos.append({g.OrdRegi, c.OrdCamp, int(desde + inicio), int(fin - inicio)});
            inicio = fin + separador.size();
        }
        return inicio == registro.size() ? tramos : QList<TTramoVistaPrevia>();
    }
    // A fixed-width field writes its whole width or nothing (a width below 1, a
    // justification other than "D" or "I" on a shorter value): the widths tell where each
    // one lies when they add up to the record.
    const auto tramosCon = [&](bool sinJustificacion) {
        // Two readings are tried: all fields at full width, then those with another justification
        // as empty. With widths 5 and 3, the second without justification, a 5-character record
        // fails the first (8) and fits the second (5). A record that mixes both cases fits neither
        // and gets no spans.
        QList<TTramoVistaPrevia> lista;
        int inicio = 0;
        for (const TCampoMagnetico& c : g.Campos) {
            const QChar j = c.JusInfo.isEmpty() ? QChar() : c.JusInfo.at(0);
            int ancho = std::max(0, c.Ancho());
            if (sinJustificacion && j != QLatin1Char('D') && j != QLatin1Char('I'))
                ancho = 0;
            lista.append({g.OrdRegi, c.OrdCamp, desde + inicio, ancho});
            inicio += ancho;
        }
        return inicio == registro.size() ? lista : QList<TTramoVistaPrevia>();
    };
    tramos = tramosCon(false);
    return tramos.isEmpty() ? tramosCon(true) : tramos;
}

namespace {

// The progress a preview reports to: quiet, and it stops the employee loop once the
// preview holds its employees.
class TProgresoVistaPrevia : public TProgresoMudo
{
public:
    // The totals are held by reference because CE must be read as the engine advances it; a copy
    // would never reach the limit. A maximum of zero or less means no limit.
    TProgresoVistaPrevia(const TTotalesMagnetico& totales, int maximo) : FTotales(totales), FMaximo(maximo) {}
    // Asked before each employee while some are left.
    bool ContinuarProceso() const override
    {
        const bool seguir = FMaximo <= 0 || FTotales.CE < FMaximo;
        // Set when the loop is refused another employee, so a run that ends exactly at the maximum
        // doesn't count as cut short.
        FRecortada = FRecortada || !seguir;
        return seguir;
    }
    bool Recortada() const { return FRecortada; }

private:
    const TTotalesMagnetico& FTotales;
    int FMaximo;
    mutable bool FRecortada = false;
};

// The groups of the preview's lines, as the engine writes them: the single groups in
// ascending ORD_REGI, and at the detail group the employees' records REG_LINE to a line,
// each employee's detail record followed by its extra records.
void MarcarLineas(const TDefinicionMagnetico& d, const QStringList& temporal, TVistaPrevia& vp)
{
    QList<short> porEmpleado{d.RegRepi};
    porEmpleado += d.GruposConGenInte(QStringLiteral("S"));
    // At least 1, since the loop below advances by k and would never end with zero.
    const qsizetype k = std::max<qsizetype>(1, d.RegLine);
    struct TOrigen
    {
        short Grupo = 0;                                  // a single group's line
        QList<std::pair<short, QString>> Registros;       // or the employee records on it
    };
    QList<TOrigen> origenes;
    for (short grupo : d.GruposConGenInte(QStringLiteral("N"))) {
        if (grupo != d.RegRepi) {
            origenes.append(TOrigen{grupo, {}});
            continue;
        }
        // With k = 2, five temporary lines make three origins, the last holding a single record.
        for (qsizetype i = 0; i < temporal.size(); i += k) {
            TOrigen o;
            for (qsizetype j = i; j < i + k && j < temporal.size(); ++j)
                o.Registros.append({porEmpleado.at(j % porEmpleado.size()), temporal.at(j)});
            o.Grupo = o.Registros.first().first;
            origenes.append(o);
        }
    }
    // If the expected layout and the lines written differ in number, pairing them by index would
    // label them wrongly; they stay with group 0 and no spans.
    if (origenes.size() != vp.Lineas.size())
        return;
    for (qsizetype i = 0; i < origenes.size(); ++i) {
        TLineaVistaPrevia& linea = vp.Lineas[i];
        const TOrigen& o = origenes.at(i);
        linea.OrdRegi = o.Grupo;
        if (o.Registros.isEmpty()) {
            if (const TGrupoMagnetico* g = d.Grupo(o.Grupo))
                linea.Tramos = TramosRegistro(d, *g, linea.Texto);
            continue;
        }
        int desde = 0;
        for (const auto& [grupo, texto] : o.Registros) {
            if (const TGrupoMagnetico* g = d.Grupo(grupo))
                linea.Tramos += TramosRegistro(d, *g, texto, desde);
            // Records sharing a line follow one another directly, so the next one starts where
            // this text ends.
            desde += int(texto.size());
        }
    }
}

} // namespace

// Runs the engine's own GenerarMagnetico on two in-memory files, with the engine's state borrowed
// through TPrestado. Failures come back in Mensaje, along with whatever lines were written before
// them.
TVistaPrevia VistaPreviaDefinicion(TDtmMgEngine& e, const TDefinicionMagnetico& pDefinicion,
                                   const TPedidoCorrida& pPedido, int pInMaxEmpleados)
{
    TVistaPrevia vp;
    if (e.FPedido) {
        // Its files and state belong to that run until it ends.
        vp.Ocupado = true;
        vp.Mensaje = QStringLiteral("El motor está generando archivos; la vista previa se hará al terminar.");
        return vp;
    }
    const TDefinicionMagnetico d = DefinicionOrdenada(pDefinicion);
    vp.FinLinea = d.FinDeLinea();
    vp.SaltoFinal = d.SaltoFinal();
    TPedidoCorrida pedido = pPedido;
    if (pedido.Tipo.isEmpty())
        pedido.Tipo = TipoCorridaDeEntidad(d.TipEnti);
    if (pedido.Tipo.isEmpty()) {
        vp.Mensaje = QStringLiteral("El tipo de entidad \"%1\" no es de un magnético de bancos, CTS ni AFP.Net.")
                         .arg(d.TipEnti.trimmed());
        return vp;
    }

    // What the preview borrows from the engine goes back as it was, also after a failure.
    auto magnetico = std::make_unique<TArchivoTexto>(TDestinoTexto::Memoria);
    auto temporal = std::make_unique<TArchivoTexto>(TDestinoTexto::Memoria);
    TProgresoVistaPrevia progreso(e.TotalesMagnetico, pInMaxEmpleados);
    TArchivoCorrida archivo;

    // The saved values are copied when `prestado` is built, so that has to come before the
    // engine's members are changed. The initializer list follows the member order.
    struct TPrestado
    {
        TDtmMgEngine& e;
        std::unique_ptr<TArchivoTexto>& magnetico;
        std::unique_ptr<TArchivoTexto>& temporal;
        TTotalesMagnetico totales;
        TDatosEmpleado empleado;
        TDefinicionMagnetico definicion;
        QString ruta;
        IProgreso* progreso;
        const TPedidoCorrida* pedido;
        TArchivoCorrida* archivo;
        SClientDataSet* empleados;
        ~TPrestado()
        {
            // Done before FEmpleados is put back, so the filter is reset on the dataset the
            // preview used, not on the earlier one.
            if (e.FEmpleados)
                e.FEmpleados->SetFilter(QStringLiteral("cod_empl > 0"));
            std::swap(e.FArchivoMagnetico, magnetico);
            std::swap(e.FArchivoPreCalculoEmpleados, temporal);
            e.TotalesMagnetico = totales;
            e.DatosEmpleado = empleado;
            e.FDefinicion = definicion;
            e.FPathArchivoMagnetico = ruta;
            e.FProgreso = progreso;
            e.FPedido = pedido;
            e.FArchivoActual = archivo;
            e.FEmpleados = empleados;
            e.FDefinicionVistaPrevia = nullptr;
            e.FAvisosEmpleado.clear();
        }
    } prestado{e,
               magnetico,
               temporal,
               e.TotalesMagnetico,
               e.DatosEmpleado,
               e.FDefinicion,
               e.FPathArchivoMagnetico,
               e.FProgreso,
               e.FPedido,
               e.FArchivoActual,
               e.FEmpleados};
    std::swap(e.FArchivoMagnetico, magnetico);
    std::swap(e.FArchivoPreCalculoEmpleados, temporal);
    e.FProgreso = &progreso;
    e.FPedido = &pedido;
    e.FArchivoActual = &archivo;
    // Cleared so that, if opening the employees fails before setting it, the destructor finds null
    // and leaves the earlier dataset's filter alone.
    e.FEmpleados = nullptr;
    e.FDefinicionVistaPrevia = &d;

    try {
        e.AbrirEmpleados(pedido);
        SClientDataSet& empleados = e.Empleados();
        empleados.SetFilter(TDtmNmGenmg::FiltroMoneda(d.TipMone));
        empleados.SetFiltered(true);
        // Only a name: the lines stay in memory.
        e.FPathArchivoMagnetico = QStringLiteral("VistaPrevia");
        e.GenerarMagnetico();
    } catch (const std::exception& ex) {
        vp.Mensaje = QString::fromUtf8(ex.what());
    }

    // Read while the engine still holds the in-memory files; the destructor swaps them out on
    // return.
    for (const QString& texto : e.FArchivoMagnetico->LineasEnMemoria())
        vp.Lineas.append({texto, 0, {}});
    // An exception's text takes precedence over the run's own reason.
    if (vp.Mensaje.isEmpty() && !archivo.Producido)
        vp.Mensaje = archivo.Motivo;
    vp.Errores = archivo.Errores;
    vp.Empleados = int(archivo.Incluidos.size());
    vp.Seleccionados = archivo.Seleccionados;
    vp.Recortada = progreso.Recortada();
    if (archivo.Producido)
        MarcarLineas(d, e.FArchivoPreCalculoEmpleados->LineasEnMemoria(), vp);
    return vp;
}
