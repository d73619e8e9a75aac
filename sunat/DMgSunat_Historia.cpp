#include "sunat/DMgSunat_Historia.h"

#include "engine/Progreso.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "server/VxAppServer.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>

namespace {

std::unique_ptr<SClientDataSet> NuevoDataset(const QString& pStNombre, const QString& pStProveedor)
{
    auto dataset = std::make_unique<SClientDataSet>();
    dataset->setObjectName(pStNombre);
    dataset->ProviderName = pStProveedor;
    return dataset;
}

bool EsTexto(TFieldType pTipo)
{
    return pTipo == ftString || pTipo == ftFixedChar || pTipo == ftWideString;
}

} // namespace

// A history table as the rows are built for it: its dataset's columns, where the new-row
// values go, and the server's statement for its rows.
struct TMgHistoriaSunat::TTabla
{
    SClientDataSet* Dataset = nullptr;
    bool Relacion = false; // REL_EMPL among the new-row values
    vx::TAppServer* Servidor = nullptr;
    std::shared_ptr<vx::TAppServer::InsertShape> Forma;
    struct TColumna
    {
        TFieldType Tipo = ftUnknown;
        int Ancho = 0;
        QString Que; // how a value that does not convert names it
    };
    QList<TColumna> Columnas;
    QHash<QString, int> Indices; // the names asked for so far
    // The new-row values as last converted, and what they were converted from: the rows of
    // a contract differ only in the columns given.
    QVariantList Base;
    bool BaseHecha = false;
    QString BaseUsua;
    TEmpleadoHistoria BaseEmpleado;
    vx::TDateTime BaseFechas[3] = {0, 0, 0};
    // The delete of the employee's rows, kept by the server it was made for.
    vx::TAppServer* ServidorBorrado = nullptr;
    std::shared_ptr<vx::TAppServer::RowStatement> Borrado;
    // Where the new-row values go, in ValoresNuevos' order.
    int Usua = -1, Hora = -1, Esta = -1, Empr = -1, Empl = -1, Cont = -1, Inic = -1, Fina = -1, Rel = -1;
    QString Nombre; // the table
    // A batch's deletes, by how many workers they name, kept by the server they were made for.
    vx::TAppServer* ServidorBorrados = nullptr;
    QHash<int, std::shared_ptr<vx::TAppServer::RowStatement>> Borrados;
};

// What a batch keeps: the workers in order of arrival and, in the order of the calls, their
// deletes and rows.
struct TMgHistoriaSunat::TLote
{
    struct TTrabajador
    {
        TEmpleadoHistoria Empleado;
        QString Prefijo;
        vx::TDateTime Inicio = 0, Fin = 0;
    };
    struct TPaso
    {
        enum TTipo { Borrado, Fila, Juntas } Tipo = Fila;
        TTabla* Tabla = nullptr;
        int Trabajador = 0;
        int Estructura = 0;        // Borrado
        QList<QVariantList> Filas; // Fila: one; Juntas: the worker's rows
    };
    QList<TTrabajador> Trabajadores;
    QSet<QString> Contratos; // company, code and contract of the workers kept
    std::vector<TPaso> Pasos;
};

namespace {
// Workers per batch: one delete statement per table names them all (3 values each, within
// the 900 values a statement may carry on every engine).
constexpr int kTrabajadoresPorLote = 250;
constexpr int kValoresPorSentencia = 900;

bool MismaFecha(vx::TDateTime a, vx::TDateTime b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool MismoTexto(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}
} // namespace

TMgHistoriaSunat::TMgHistoriaSunat()
    : SClntNmHiass(NuevoDataset(QStringLiteral("SClntNmHiass"), QStringLiteral("SPrvdrNmHiass")))
    , SClntNmDhass(NuevoDataset(QStringLiteral("SClntNmDhass"), QStringLiteral("SPrvdrNmDhass")))
    , SClntNmDhsdn(NuevoDataset(QStringLiteral("SClntNmDhsdn"), QStringLiteral("SPrvdrNmDhsdn")))
    , FHiass(std::make_unique<TTabla>())
    , FDhass(std::make_unique<TTabla>())
    , FDhsdn(std::make_unique<TTabla>())
{
    FHiass->Dataset = SClntNmHiass.get();
    FHiass->Relacion = true;
    FHiass->Nombre = QStringLiteral("NM_HIASS");
    FDhass->Dataset = SClntNmDhass.get();
    FDhass->Nombre = QStringLiteral("NM_DHASS");
    FDhsdn->Dataset = SClntNmDhsdn.get();
    FDhsdn->Nombre = QStringLiteral("NM_DHSDN");
    SClntNmHiass->OnNewRecord = [this](SDataSet* ds) { ValoresNuevos(static_cast<SClientDataSet*>(ds), true); };
    SClntNmDhass->OnNewRecord = [this](SDataSet* ds) { ValoresNuevos(static_cast<SClientDataSet*>(ds), false); };
    SClntNmDhsdn->OnNewRecord = [this](SDataSet* ds) { ValoresNuevos(static_cast<SClientDataSet*>(ds), false); };

    // A refused summary row must not stop the run: it is dropped and is an error under the
    // employee, with the prefix of the structure being written.
    SClntNmHiass->OnReconcileError = [this](SDataSet*, const EReconcileError& e, TUpdateKind,
                                            TReconcileAction& action) {
        action = raSkip;
        if (AnotarError)
            AnotarError(Empleado.CodEmpl, Prefijo + e.message());
        if (Progreso)
            Progreso->UltimoError(e.message());
    };
}

TMgHistoriaSunat::~TMgHistoriaSunat() = default;

void TMgHistoriaSunat::Conectar(SDCOMConnection* pConexion)
{
    EscribirLote();
    FConexion = pConexion;
    for (SClientDataSet* ds : {SClntNmHiass.get(), SClntNmDhass.get(), SClntNmDhsdn.get()})
        ds->RemoteServer = pConexion;
    for (TTabla* t : {FHiass.get(), FDhass.get(), FDhsdn.get()})
        t->Forma.reset();
}

void TMgHistoriaSunat::Abrir()
{
    EscribirLote();
    for (SClientDataSet* ds : {SClntNmHiass.get(), SClntNmDhass.get(), SClntNmDhsdn.get()})
        if (ds->Active())
            ds->Close();
    for (SClientDataSet* ds : {SClntNmHiass.get(), SClntNmDhass.get(), SClntNmDhsdn.get()})
        ds->Open();
    // The columns may have changed with the reopening.
    for (TTabla* t : {FHiass.get(), FDhass.get(), FDhsdn.get()})
        t->Forma.reset();
}

void TMgHistoriaSunat::ValoresNuevos(SClientDataSet* pDataset, bool pBoRelacion)
{
    pDataset->FieldByName(QStringLiteral("ACT_USUA"))->SetAsString(ActUsua);
    pDataset->FieldByName(QStringLiteral("ACT_HORA"))->SetAsDateTime(vx::Now());
    pDataset->FieldByName(QStringLiteral("ACT_ESTA"))->SetAsString(QStringLiteral("A"));
    pDataset->FieldByName(QStringLiteral("COD_EMPR"))->SetAsInteger(Empleado.CodEmpr);
    pDataset->FieldByName(QStringLiteral("COD_EMPL"))->SetAsFloat(Empleado.CodEmpl);
    pDataset->FieldByName(QStringLiteral("NRO_CONT"))->SetAsString(Empleado.NroCont);
    pDataset->FieldByName(QStringLiteral("FEC_INIC"))->SetAsDateTime(FecInic);
    pDataset->FieldByName(QStringLiteral("FEC_FINA"))->SetAsDateTime(FecFina);
    if (pBoRelacion)
        pDataset->FieldByName(QStringLiteral("REL_EMPL"))->SetAsString(Empleado.RelEmpl);
}

// ---------------------------------------------------------------- delete

bool TMgHistoriaSunat::Borrar(TTabla& t, const QString& pStTabla, int pInEstructura)
{
    // The dates travel as date-times: a TDateTime double would be compared with the
    // stored timestamp as a number and match nothing. Converted again only when the period
    // changes.
    if (FecInic != FPeriodoConvertido[0] || FecFina != FPeriodoConvertido[1] || FInicio.isNull()) {
        FPeriodoConvertido[0] = FecInic;
        FPeriodoConvertido[1] = FecFina;
        FInicio = vx::ToQDateTime(FecInic);
        FFin = vx::ToQDateTime(FecFina);
    }
    try {
        vx::TAppServer* servidor = FConexion ? FConexion->AppServer() : nullptr;
        if (!servidor)
            return false;
        if (FLote) {
            TLote::TPaso paso;
            paso.Tipo = TLote::TPaso::Borrado;
            paso.Tabla = &t;
            paso.Trabajador = TrabajadorDelLote();
            paso.Estructura = pInEstructura;
            FLote->Pasos.push_back(std::move(paso));
            return true;
        }
        // Once per table and server: a run deletes per contract and structure.
        if (!t.Borrado || t.ServidorBorrado != servidor) {
            const QStringList lineas{
                QStringLiteral("Delete from ") + pStTabla,
                QStringLiteral("Where COD_EMPR = :P_COD_EMPR"),
                QStringLiteral("  and COD_EMPL = :P_COD_EMPL"),
                QStringLiteral("  and NRO_CONT = :P_NRO_CONT"),
                QStringLiteral("  and FEC_INIC = :P_FEC_INIC"),
                QStringLiteral("  and FEC_FINA = :P_FEC_FINA"),
                QStringLiteral("  and TIP_REGI = :P_TIP_REGI"),
                QStringLiteral("  and TIP_PLAN = :P_TIP_PLAN"),
            };
            t.Borrado = servidor->PrepareRow(lineas.join(QLatin1Char('\n')));
            t.ServidorBorrado = servidor;
        }
        // As EjecutarSQL would run it, without reading the text again for every contract.
        servidor->ExecuteRow(*t.Borrado, {Empleado.CodEmpr, Empleado.CodEmpl, Empleado.NroCont, FInicio, FFin,
                                          pInEstructura, QStringLiteral("N")});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMgHistoriaSunat::BorrarNmHiass(int pInEstructura)
{
    return Borrar(*FHiass, QStringLiteral("NM_HIASS"), pInEstructura);
}
bool TMgHistoriaSunat::BorrarNmDhass(int pInEstructura)
{
    return Borrar(*FDhass, QStringLiteral("NM_DHASS"), pInEstructura);
}
bool TMgHistoriaSunat::BorrarNmDhsdn(int pInEstructura)
{
    return Borrar(*FDhsdn, QStringLiteral("NM_DHSDN"), pInEstructura);
}

// ---------------------------------------------------------------- append

// The row as the dataset would post it (the same values, types and refusals), without the
// dataset: a Post per row cost more than the rest of the run, and the rows piled up in it.
void TMgHistoriaSunat::Agregar(TTabla& t, const QStringList& pColumnas, const QVariantList& pValores)
{
    if (pColumnas.size() != pValores.size())
        throw vx::EVxError(QStringLiteral("%1: se recibieron %2 columnas y %3 valores.")
                               .arg(t.Dataset->Name())
                               .arg(pColumnas.size())
                               .arg(pValores.size()));
    if (!Preparar(t)) {
        if (FLote)
            EscribirLote();
        AgregarPorElDataset(t.Dataset, pColumnas, pValores);
        return;
    }
    QVariantList fila = Fila(t, pColumnas, pValores);
    if (&t != FHiass.get()) {
        // Its refusal is the caller's: what the batch keeps goes first.
        if (FLote)
            EscribirLote();
        t.Servidor->InsertRow(*t.Forma, fila);
        return;
    }
    if (FLote) {
        TLote::TPaso paso;
        paso.Tabla = &t;
        paso.Trabajador = TrabajadorDelLote();
        paso.Filas.append(std::move(fila));
        FLote->Pasos.push_back(std::move(paso));
        return;
    }
    InsertarFila(t, fila);
}

// A refused summary row must not stop the run: it is dropped and is an error under the
// employee, with the prefix of the structure being written.
void TMgHistoriaSunat::InsertarFila(TTabla& t, const QVariantList& pFila)
{
    try {
        t.Servidor->InsertRow(*t.Forma, pFila);
    } catch (const vx::EDatabaseError& e) {
        if (AnotarError)
            AnotarError(Empleado.CodEmpl, Prefijo + e.message());
        if (Progreso)
            Progreso->UltimoError(e.message());
    }
}

// The row's values by the table's columns: the new-row values, then the columns given,
// each converted (and cut) as the dataset's field would.
QVariantList TMgHistoriaSunat::Fila(TTabla& t, const QStringList& pColumnas, const QVariantList& pValores)
{
    const auto poner = [&](QVariantList& fila, int i, const QVariant& valor) {
        const TTabla::TColumna& c = t.Columnas[i];
        QVariant v = ConvertToFieldType(valor, c.Tipo, c.Que);
        if (c.Ancho > 0 && EsTexto(c.Tipo) && v.toString().size() > c.Ancho)
            v = v.toString().left(c.Ancho);
        fila[i] = std::move(v);
    };
    const vx::TDateTime ahora = vx::Now();
    // Each conversion gives the same value for the same value: the new-row ones are done
    // again only when one of them changes, and one that fails is tried again at every row.
    const auto mismo = [](vx::TDateTime a, vx::TDateTime b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const auto mismoTexto = [](const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; };
    const TEmpleadoHistoria& b = t.BaseEmpleado;
    if (!t.BaseHecha || !mismoTexto(t.BaseUsua, ActUsua) || !mismo(t.BaseFechas[0], ahora) ||
        !mismo(t.BaseFechas[1], FecInic) || !mismo(t.BaseFechas[2], FecFina) || b.CodEmpr != Empleado.CodEmpr ||
        std::memcmp(&b.CodEmpl, &Empleado.CodEmpl, sizeof b.CodEmpl) != 0 ||
        !mismoTexto(b.NroCont, Empleado.NroCont) || (t.Relacion && !mismoTexto(b.RelEmpl, Empleado.RelEmpl))) {
        t.BaseHecha = false;
        QVariantList base(t.Columnas.size());
        poner(base, t.Usua, ActUsua);
        poner(base, t.Hora, Fecha(ahora, 0));
        poner(base, t.Esta, QStringLiteral("A"));
        poner(base, t.Empr, Empleado.CodEmpr);
        poner(base, t.Empl, double(Empleado.CodEmpl));
        poner(base, t.Cont, Empleado.NroCont);
        poner(base, t.Inic, Fecha(FecInic, 1));
        poner(base, t.Fina, Fecha(FecFina, 2));
        if (t.Relacion)
            poner(base, t.Rel, Empleado.RelEmpl);
        t.Base = std::move(base);
        t.BaseUsua = ActUsua;
        t.BaseEmpleado = Empleado;
        t.BaseFechas[0] = ahora;
        t.BaseFechas[1] = FecInic;
        t.BaseFechas[2] = FecFina;
        t.BaseHecha = true;
    }
    QVariantList fila = t.Base;
    for (int i = 0; i < pColumnas.size(); ++i) {
        auto indice = t.Indices.constFind(pColumnas[i]);
        if (indice == t.Indices.constEnd())
            indice = t.Indices.insert(pColumnas[i], t.Dataset->FieldByName(pColumnas[i])->Index());
        poner(fila, *indice, pValores[i]);
    }
    return fila;
}

bool TMgHistoriaSunat::AgregarNmDhassJuntas(const QStringList& pColumnas, const QList<QVariantList>& pFilas)
{
    TTabla& t = *FDhass;
    try {
        if (!Preparar(t))
            return false;
        QList<QVariantList> filas;
        filas.reserve(pFilas.size());
        for (const QVariantList& valores : pFilas) {
            if (valores.size() != pColumnas.size())
                return false;
            filas << Fila(t, pColumnas, valores);
        }
        if (FLote) {
            TLote::TPaso paso;
            paso.Tipo = TLote::TPaso::Juntas;
            paso.Tabla = &t;
            paso.Trabajador = TrabajadorDelLote();
            paso.Filas = std::move(filas);
            FLote->Pasos.push_back(std::move(paso));
            return true;
        }
        return t.Servidor->InsertRows(*t.Forma, filas);
    } catch (const std::exception&) {
        return false; // nothing went in: one by one, each refusal is told as always
    }
}

// The table's statement and columns, once per opening. False when the rows can only go
// through the dataset (not open, no server, a column of the new-row values missing): it
// then refuses them as it always did.
bool TMgHistoriaSunat::Preparar(TTabla& t)
{
    vx::TAppServer* servidor = FConexion ? FConexion->AppServer() : nullptr;
    if (t.Forma && t.Servidor == servidor)
        return true;
    t.Forma.reset();
    SClientDataSet& ds = *t.Dataset;
    if (!ds.Active() || ds.ReadOnly || !servidor || ds.RemoteServer != FConexion)
        return false;
    QList<TTabla::TColumna> columnas;
    QStringList nombres;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        if (f->FieldKind() != fkData || f->Index() != i)
            return false;
        columnas.append({f->DataType(), f->Size(), QStringLiteral("el campo ") + f->FieldName()});
        nombres << f->FieldName();
    }
    const auto indice = [&](const char* nombre) {
        TField* f = ds.FindField(QString::fromLatin1(nombre));
        return f ? f->Index() : -1;
    };
    t.Usua = indice("ACT_USUA");
    t.Hora = indice("ACT_HORA");
    t.Esta = indice("ACT_ESTA");
    t.Empr = indice("COD_EMPR");
    t.Empl = indice("COD_EMPL");
    t.Cont = indice("NRO_CONT");
    t.Inic = indice("FEC_INIC");
    t.Fina = indice("FEC_FINA");
    t.Rel = t.Relacion ? indice("REL_EMPL") : 0;
    for (int i : {t.Usua, t.Hora, t.Esta, t.Empr, t.Empl, t.Cont, t.Inic, t.Fina, t.Rel})
        if (i < 0)
            return false;
    try {
        t.Forma = servidor->PrepareInsert(ds.ProviderName, nombres);
    } catch (const vx::EDatabaseError&) {
        return false; // the dataset's post meets the same refusal, row by row
    }
    t.Servidor = servidor;
    t.Columnas = columnas;
    t.Indices.clear();
    t.BaseHecha = false;
    return true;
}

// The same date-time the field would hold; converted again only when the value changes.
const QDateTime& TMgHistoriaSunat::Fecha(vx::TDateTime pDtValor, int pInCual)
{
    if (FFecha[pInCual].isNull() || FFechaValor[pInCual] != pDtValor) {
        FFechaValor[pInCual] = pDtValor;
        FFecha[pInCual] = vx::ToQDateTime(pDtValor);
    }
    return FFecha[pInCual];
}

void TMgHistoriaSunat::AgregarPorElDataset(SClientDataSet* pDataset, const QStringList& pColumnas,
                                           const QVariantList& pValores)
{
    pDataset->Append();
    try {
        for (int i = 0; i < pColumnas.size(); ++i)
            pDataset->FieldByName(pColumnas[i])->SetValue(pValores[i]);
        pDataset->Post();
    } catch (...) {
        // Left in insert mode, the next Append would post this half-built row.
        pDataset->Cancel();
        throw;
    }
}

void TMgHistoriaSunat::AgregarNmHiassBase(int pInEstructura)
{
    static const QStringList kColumnas{QStringLiteral("TIP_REGI"), QStringLiteral("TIP_PLAN")};
    Agregar(*FHiass, kColumnas, {pInEstructura, QStringLiteral("N")});
}

void TMgHistoriaSunat::AgregarNmHiass(const QStringList& pColumnas, const QVariantList& pValores)
{
    Agregar(*FHiass, pColumnas, pValores);
}

void TMgHistoriaSunat::AgregarNmDhass(const QStringList& pColumnas, const QVariantList& pValores)
{
    Agregar(*FDhass, pColumnas, pValores);
}

void TMgHistoriaSunat::AgregarNmDhsdn(const QStringList& pColumnas, const QVariantList& pValores)
{
    Agregar(*FDhsdn, pColumnas, pValores);
}

// ---------------------------------------------------------------- batch

void TMgHistoriaSunat::IniciarLote()
{
    FLote = std::make_unique<TLote>();
}

void TMgHistoriaSunat::TerminarLote()
{
    FLote.reset();
}

// The current worker's place in the batch. A worker met again, or one past the batch's size,
// first writes what is kept: its delete must come after its earlier rows.
int TMgHistoriaSunat::TrabajadorDelLote()
{
    if (!FLote->Trabajadores.isEmpty()) {
        const TLote::TTrabajador& u = FLote->Trabajadores.constLast();
        const TEmpleadoHistoria& e = u.Empleado;
        if (e.CodEmpr == Empleado.CodEmpr && std::memcmp(&e.CodEmpl, &Empleado.CodEmpl, sizeof e.CodEmpl) == 0 &&
            MismoTexto(e.NroCont, Empleado.NroCont) && MismoTexto(e.RelEmpl, Empleado.RelEmpl) &&
            MismoTexto(u.Prefijo, Prefijo) && MismaFecha(u.Inicio, FecInic) && MismaFecha(u.Fin, FecFina))
            return int(FLote->Trabajadores.size()) - 1;
    }
    QString contrato = QString::number(Empleado.CodEmpr) + QLatin1Char('|') +
                       QString::number(Empleado.CodEmpl, 'g', 17) + QLatin1Char('|') + Empleado.NroCont;
    if (FLote->Trabajadores.size() >= kTrabajadoresPorLote || FLote->Contratos.contains(contrato))
        EscribirLote();
    FLote->Contratos.insert(std::move(contrato));
    FLote->Trabajadores.append({Empleado, Prefijo, FecInic, FecFina});
    return int(FLote->Trabajadores.size()) - 1;
}

void TMgHistoriaSunat::EscribirLote()
{
    if (!FLote || FLote->Pasos.empty())
        return;
    TLote lote = std::move(*FLote);
    *FLote = TLote();
    // Out of the batch while it is written: its calls run as they would without it.
    std::unique_ptr<TLote> abierto = std::move(FLote);
    const std::unique_ptr<std::unique_ptr<TLote>, std::function<void(std::unique_ptr<TLote>*)>> devolver(
        &abierto, [this](std::unique_ptr<TLote>* l) { FLote = std::move(*l); });
    vx::TAppServer* servidor = FConexion ? FConexion->AppServer() : nullptr;
    if (servidor) {
        bool tomado = false;
        try {
            servidor->Execute(QStringLiteral("SAVEPOINT vx_historia"));
            tomado = true;
            EscribirJuntos(lote);
            servidor->Execute(QStringLiteral("RELEASE SAVEPOINT vx_historia"));
            return;
        } catch (const std::exception&) {
            // Something was refused: nothing of the batch stays, and each call is run as
            // it would have been on its own, with its own refusals.
            try {
                if (tomado) {
                    servidor->Execute(QStringLiteral("ROLLBACK TO SAVEPOINT vx_historia"));
                    servidor->Execute(QStringLiteral("RELEASE SAVEPOINT vx_historia"));
                }
            } catch (const std::exception&) {
            }
        }
    }
    EscribirUnoAUno(lote);
}

// The batch's deletes, one statement per table, structure and period for all its workers,
// then each table's rows, as many to a statement as their values allow. Throws at the first
// refusal.
void TMgHistoriaSunat::EscribirJuntos(TLote& lote)
{
    vx::TAppServer& servidor = *FConexion->AppServer();
    // The deletes, grouped in the order they first appear.
    struct TBorrado
    {
        TTabla* Tabla;
        int Estructura;
        vx::TDateTime Inicio, Fin;
        QList<int> Trabajadores;
    };
    std::vector<TBorrado> borrados;
    for (const TLote::TPaso& p : lote.Pasos) {
        if (p.Tipo != TLote::TPaso::Borrado)
            continue;
        const TLote::TTrabajador& w = lote.Trabajadores[p.Trabajador];
        auto b = std::find_if(borrados.begin(), borrados.end(), [&](const TBorrado& x) {
            return x.Tabla == p.Tabla && x.Estructura == p.Estructura && MismaFecha(x.Inicio, w.Inicio) &&
                   MismaFecha(x.Fin, w.Fin);
        });
        if (b == borrados.end())
            b = borrados.insert(borrados.end(), TBorrado{p.Tabla, p.Estructura, w.Inicio, w.Fin, {}});
        b->Trabajadores << p.Trabajador;
    }
    for (const TBorrado& b : borrados) {
        TTabla& t = *b.Tabla;
        if (t.ServidorBorrados != &servidor) {
            t.Borrados.clear();
            t.ServidorBorrados = &servidor;
        }
        const int n = int(b.Trabajadores.size());
        std::shared_ptr<vx::TAppServer::RowStatement>& sentencia = t.Borrados[n];
        if (!sentencia) {
            // The same conditions as a worker's own delete, for all of them at once.
            QString sql = QStringLiteral("Delete from ") + t.Nombre +
                          QStringLiteral("\nWhere FEC_INIC = :P_FEC_INIC\n  and FEC_FINA = :P_FEC_FINA\n"
                                         "  and TIP_REGI = :P_TIP_REGI\n  and TIP_PLAN = :P_TIP_PLAN\n  and (");
            for (int i = 0; i < n; ++i)
                sql += QStringLiteral("%1(COD_EMPR = :E%2 and COD_EMPL = :L%2 and NRO_CONT = :C%2)")
                           .arg(i ? QStringLiteral("\n    or ") : QString())
                           .arg(i);
            sentencia = servidor.PrepareRow(sql + QLatin1Char(')'));
        }
        QVariantList valores{vx::ToQDateTime(b.Inicio), vx::ToQDateTime(b.Fin), b.Estructura, QStringLiteral("N")};
        valores.reserve(4 + 3 * n);
        for (int i : b.Trabajadores) {
            const TEmpleadoHistoria& e = lote.Trabajadores[i].Empleado;
            valores << e.CodEmpr << e.CodEmpl << e.NroCont;
        }
        servidor.ExecuteRow(*sentencia, valores);
    }
    // The rows, table by table in the order of the calls; a statement takes the rows in a row
    // that have values in the same columns.
    for (TTabla* t : {FHiass.get(), FDhass.get(), FDhsdn.get()}) {
        QList<QVariantList> juntas;
        int porFila = 0;
        const auto escribir = [&] {
            if (juntas.isEmpty())
                return;
            if (!t->Servidor->InsertRows(*t->Forma, juntas))
                for (const QVariantList& f : std::as_const(juntas))
                    t->Servidor->InsertRow(*t->Forma, f);
            juntas.clear();
        };
        for (const TLote::TPaso& p : lote.Pasos) {
            if (p.Tabla != t || p.Tipo == TLote::TPaso::Borrado)
                continue;
            for (const QVariantList& f : p.Filas) {
                int valores = 0;
                for (const QVariant& v : f)
                    valores += v.isNull() ? 0 : 1;
                bool misma = !juntas.isEmpty() && valores == porFila;
                for (int c = 0; misma && c < f.size(); ++c)
                    misma = f[c].isNull() == juntas.constFirst()[c].isNull();
                if (!misma || (juntas.size() + 1) * valores > kValoresPorSentencia)
                    escribir();
                porFila = valores;
                juntas.append(f);
            }
        }
        escribir();
    }
}

// The batch's calls one at a time, each for its own worker, as they would have run without it.
void TMgHistoriaSunat::EscribirUnoAUno(TLote& lote)
{
    const TEmpleadoHistoria empleado = Empleado;
    const QString prefijo = Prefijo;
    const vx::TDateTime inicio = FecInic, fin = FecFina;
    for (const TLote::TPaso& p : lote.Pasos) {
        const TLote::TTrabajador& w = lote.Trabajadores[p.Trabajador];
        Empleado = w.Empleado;
        Prefijo = w.Prefijo;
        FecInic = w.Inicio;
        FecFina = w.Fin;
        TTabla& t = *p.Tabla;
        switch (p.Tipo) {
        case TLote::TPaso::Borrado:
            Borrar(t, t.Nombre, p.Estructura);
            break;
        case TLote::TPaso::Fila:
            InsertarFila(t, p.Filas.constFirst());
            break;
        case TLote::TPaso::Juntas:
            InsertarJuntas(t, p.Filas);
            break;
        }
    }
    Empleado = empleado;
    Prefijo = prefijo;
    FecInic = inicio;
    FecFina = fin;
}

// A worker's concept rows together, or when that is refused one by one, each refusal logged
// under the worker with the structure's prefix.
void TMgHistoriaSunat::InsertarJuntas(TTabla& t, const QList<QVariantList>& pFilas)
{
    try {
        if (t.Servidor->InsertRows(*t.Forma, pFilas))
            return;
    } catch (const std::exception&) {
    }
    for (const QVariantList& fila : pFilas) {
        try {
            t.Servidor->InsertRow(*t.Forma, fila);
        } catch (const std::exception& e) {
            const QString mensaje = QString::fromUtf8(e.what());
            if (AnotarError)
                AnotarError(Empleado.CodEmpl, Prefijo + mensaje);
            if (Progreso)
                Progreso->UltimoError(mensaje);
        }
    }
}
