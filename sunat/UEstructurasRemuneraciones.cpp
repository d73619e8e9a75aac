// PLAME remunerations and pension bases: structures 18 ".rem" and 19 ".pen".
//
// Both take all their data from queries of their own (no worker-parameters lookup): the
// amounts of the period per SUNAT concept code (NM_HCONC.COD_CHOM), summed from the run's
// data source table, pre-payroll NM_PRENO or accumulated NM_ACUMU. The table comes from the
// request's FntData through FuenteDatosDe, so the statement text holds one of two constant
// names and nothing else from outside; every value travels as a parameter.
//
// Per contract (workers of contract type "P" are skipped altogether):
// - history: the contract's NM_DHASS and NM_HIASS rows of the period for the structure are
//   deleted and a summary row appended, whatever HistoriaActiva is; the concept rows
//   (NM_DHASS, one per concept of the contract) only when it is set;
// - ".rem": the worker's lines once, at the first contract: the amounts per SUNAT code over
//   all its contracts, then "0|0|" lines for the company's obligatory codes it has no amount
//   for; ".pen": the worker's lines once too, per SUNAT code over its selected contracts.
// ".rem" reads the period's amounts of all the company's workers once, before its first
// worker, and looks each worker and contract up in them (a failure there leaves the whole
// file unwritten); ".pen" still asks per contract.
// Each line and each concept row has its own handler: a failure is logged under the worker
// with the structure's prefix, shown as the last error, and the next row follows.
//
#include "sunat/UEstructurasSunat.h"

#include "engine/DMgEngin_Fuente.h"
#include "engine/Progreso.h"
#include "data/SClientDataSet.h"

#include <QSet>

#include <functional>
#include <limits>
#include <vector>

#include <cmath>
#include <cstdlib>

namespace {

// Codes that are not written, tested as a text search of the code in a list; the history
// records what the file declares, so its concept rows leave out the same codes. Each list
// holds the codes the payroll's own rules leave out and those SUNAT's structure excludes
// (the published lists of its ingresos/descuentos structures, 0604 and 0616 in ".rem").
// Lines of ".rem":
const char* const kExcluidosRem =
    "0100, 0200, 0300, 0400, 0500, 0600, 0603, 0604, 0607, 0610, 0612, 0616, 0700, 0800, 0802, 0804, 0806, "
    "0808";
// lines of ".pen" (the pensioners' structure excludes the worker's contributions too):
const char* const kExcluidosPen =
    "0100, 0200, 0300, 0400, 0500, 0600, 0601, 0602, 0603, 0604, 0605, 0606, 0607, 0608, 0609, 0610, 0612, "
    "0613, 0614, 0700, 0702, 0704, 0705, 0800, 0801, 0802, 0803, 0804, 0805, 0806, 0807, 0808, 0810, 0811";

// The amounts per concept of one contract (QryMgnEst18); %1 is the data source table.
// Rows in ascending concept code (reading 6 of SUNAT-LAYOUTS.md).
const char* const kMgnEst18 =
    "SELECT C.COD_CONC, B.TIP_DOCU, A.COD_EMPL, D.COD_CHOM, SUM(A.VAL_ACUM) VAL_ACUM\n"
    "  FROM %1 A, BI_EMPLE B, NM_CONCE C, NM_HCONC D, NM_CONTR E\n"
    " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL\n"
    "   AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC\n"
    "   AND C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND A.COD_EMPR = E.COD_EMPR AND A.COD_EMPL = E.COD_EMPL AND A.NRO_CONT = E.NRO_CONT\n"
    "   AND A.COD_EMPR = :COD_EMPR\n"
    "   AND A.FEC_ACUM BETWEEN :FECINIC AND :FECFINA\n"
    "   AND E.COD_EMPL = :COD_EMPL\n"
    "   AND E.NRO_CONT = :NRO_CONT\n"
    " GROUP BY C.COD_CONC, B.TIP_DOCU, A.COD_EMPL, D.COD_CHOM\n"
    " ORDER BY C.COD_CONC";

// The readings of ".rem" for every worker of the period at once, so the structure asks the
// server four times instead of three times per worker: the amounts per concept of each
// contract (QryMgnEst18 above), the amounts per SUNAT code of each worker over all its
// contracts in ascending code (SClntSumaHomologados), and the company's obligatory codes a
// worker has no row for in the period on any contract (SClntHomologadosOB). Within a worker
// and contract each keeps the grouping and order of the per-worker statement.
const char* const kMgnEst18Periodo =
    "SELECT A.COD_EMPL, A.NRO_CONT, C.COD_CONC, D.COD_CHOM, SUM(A.VAL_ACUM) VAL_ACUM\n"
    "  FROM %1 A, BI_EMPLE B, NM_CONCE C, NM_HCONC D, NM_CONTR E\n"
    " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL\n"
    "   AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC\n"
    "   AND C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND A.COD_EMPR = E.COD_EMPR AND A.COD_EMPL = E.COD_EMPL AND A.NRO_CONT = E.NRO_CONT\n"
    "   AND A.COD_EMPR = :COD_EMPR\n"
    "   AND A.FEC_ACUM BETWEEN :FECINIC AND :FECFINA\n"
    " GROUP BY A.COD_EMPL, A.NRO_CONT, C.COD_CONC, B.TIP_DOCU, D.COD_CHOM\n"
    " ORDER BY A.COD_EMPL, A.NRO_CONT, C.COD_CONC";

const char* const kSumaHomologadosPeriodo =
    "SELECT A.COD_EMPL, D.COD_CHOM, SUM(A.VAL_ACUM) VAL_ACUM\n"
    "  FROM %1 A, BI_EMPLE B, NM_CONCE C, NM_HCONC D\n"
    " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL\n"
    "   AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC\n"
    "   AND C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND A.COD_EMPR = :COD_EMPR\n"
    "   AND A.FEC_ACUM BETWEEN :FECINIC AND :FECFINA\n"
    " GROUP BY B.TIP_DOCU, A.COD_EMPL, D.COD_CHOM\n"
    " ORDER BY A.COD_EMPL, D.COD_CHOM";

// The codes each worker has rows for in the period (the obligatory codes' subquery) and the
// company's obligatory codes in ascending order; the worker's missing ones are the second
// list less the first.
const char* const kCodigosConFilas =
    "SELECT DISTINCT X.COD_EMPL, H.COD_CHOM\n"
    "  FROM %1 X, NM_HCONC H\n"
    " WHERE X.COD_EMPR = H.COD_EMPR AND X.COD_CONC = H.COD_CONC\n"
    "   AND X.COD_EMPR = :COD_EMPR\n"
    "   AND X.FEC_ACUM BETWEEN :FECINIC AND :FECFINA";

const char* const kObligatoriosEmpresa =
    "SELECT D.COD_CHOM\n"
    "  FROM NM_CONCE C, NM_HCONC D\n"
    " WHERE C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND D.COD_EMPR = :COD_EMPR\n"
    "   AND D.CON_OBLI = 'S'\n"
    " GROUP BY D.COD_CHOM\n"
    " ORDER BY D.COD_CHOM";

const QString kCodigoCas = QStringLiteral("2039");

// The text search of the original: an empty code is found nowhere.
bool Excluido(const QString& codigo, const char* lista)
{
    return !codigo.isEmpty() && QLatin1String(lista).contains(codigo);
}

// "######0.##" with "." whatever the desk's decimal separator: no leading zeros, up to two
// decimals, no separator for a whole amount.
QString Monto(vx::extended valor)
{
    return TDtmMgSunat::FormatearPatronSunat(QStringLiteral("######0.##"), valor);
}

vx::extended Importe(SDataSet& ds)
{
    TField* f = ds.FieldByName(QStringLiteral("VAL_ACUM"));
    return f->IsNull() ? 0 : f->AsFloat();
}

// The per-contract query of ".pen", prepared once with the data source table in place.
class TConsultasRemuneraciones
{
public:
    TConsultasRemuneraciones(TDtmMgSunat& s, const QString& tabla) : FSunat(s)
    {
        Preparar(Conceptos, "QryMgnEst18", "SPrvdrMgnEst18", kMgnEst18, tabla);
        Conceptos.Params->CreateParam(ftSmallint, QStringLiteral("COD_EMPR"))->SetAsSmallInt(short(s.CodigoEmpresa()));
        Conceptos.Params->CreateParam(ftDateTime, QStringLiteral("fecinic"))->SetAsDateTime(s.FechaInicial());
        Conceptos.Params->CreateParam(ftDateTime, QStringLiteral("fecfina"))->SetAsDateTime(s.FechaFinal());
        Conceptos.Params->CreateParam(ftFloat, QStringLiteral("COD_EMPL"));
        Conceptos.Params->CreateParam(ftString, QStringLiteral("NRO_CONT"));
    }

    void AbrirConceptos(double empleado, const QString& contrato)
    {
        Conceptos.Close();
        Conceptos.ParamByName(QStringLiteral("COD_EMPL"))->SetAsFloat(empleado);
        Conceptos.ParamByName(QStringLiteral("NRO_CONT"))->SetAsString(contrato);
        Conceptos.Open();
    }

    SClientDataSet Conceptos;     // QryMgnEst18

private:
    void Preparar(SClientDataSet& ds, const char* nombre, const char* proveedor, const char* sentencia,
                  const QString& tabla)
    {
        ds.setObjectName(QString::fromLatin1(nombre));
        ds.ProviderName = QString::fromLatin1(proveedor);
        ds.RemoteServer = FSunat.SClntNmPesun->RemoteServer;
        ds.SetCommandText(QString::fromLatin1(sentencia).arg(tabla));
        ds.Params->Clear();
    }

    TDtmMgSunat& FSunat;
};

// One concept of a contract (a row of QryMgnEst18) and one SUNAT code of a worker (a row of
// SClntSumaHomologados).
struct TConceptoContrato
{
    int CodConc = 0;
    QString Codigo;
    vx::extended Monto = 0;
};

struct TImporteCodigo
{
    QString Codigo;
    vx::extended Monto = 0;
};

QString ClaveContrato(qint64 empleado, const QString& contrato)
{
    return QString::number(empleado) + QLatin1Char('|') + contrato;
}

// The period's amounts of every worker, read once per structure and looked up by worker and
// contract.
class TRemuneracionesPeriodo
{
public:
    TRemuneracionesPeriodo(TDtmMgSunat& s, const QString& tabla) : FSunat(s)
    {
        // The rows go straight into the tables below, each value read as the dataset's field
        // would give it (AsFloat, AsInteger, AsString; a null amount is 0).
        SClientDataSet ds;
        {
            QList<TConceptoContrato>* actual = nullptr;
            qint64 empleadoActual = 0;
            QString contratoActual;
            TFilas filas({"COD_EMPL", "NRO_CONT", "COD_CONC", "COD_CHOM", "VAL_ACUM"}, [&](const QVariantList& v, const int* c) {
                const qint64 empleado = Empleado(v[c[0]]);
                const QString contrato = v[c[1]].toString();
                if (!actual || empleado != empleadoActual || contrato != contratoActual) {
                    // A contract's list is complete when the next one begins: it keeps its
                    // rows alone, not the room its growth left.
                    if (actual)
                        actual->squeeze();
                    empleadoActual = empleado;
                    contratoActual = contrato;
                    actual = &FConceptos[ClaveContrato(empleado, contrato)];
                }
                actual->append({v[c[2]].toInt(), v[c[3]].toString(), Cantidad(v[c[4]])});
            });
            Leer(ds, "QryMgnEst18", "SPrvdrMgnEst18", kMgnEst18Periodo, tabla, true, filas);
        }
        // A worker's rows come together: its entry is looked up again only when the worker
        // changes (no other entry is added meanwhile, so the reference stays good).
        {
            QList<TImporteCodigo>* actual = nullptr;
            qint64 empleadoActual = 0;
            TFilas filas({"COD_EMPL", "COD_CHOM", "VAL_ACUM"}, [&](const QVariantList& v, const int* c) {
                const qint64 empleado = Empleado(v[c[0]]);
                if (!actual || empleado != empleadoActual) {
                    if (actual)
                        actual->squeeze();
                    empleadoActual = empleado;
                    actual = &FSumas[empleado];
                }
                actual->append({v[c[1]].toString(), Cantidad(v[c[2]])});
            });
            Leer(ds, "SClntSumaHomologados", "SPrvdrSumaHomologados", kSumaHomologadosPeriodo, tabla, true, filas);
        }
        {
            QStringList* actual = nullptr;
            qint64 empleadoActual = 0;
            TFilas filas({"COD_EMPL", "COD_CHOM"}, [&](const QVariantList& v, const int* c) {
                const qint64 empleado = Empleado(v[c[0]]);
                if (!actual || empleado != empleadoActual) {
                    empleadoActual = empleado;
                    actual = &FConFilas[empleado];
                }
                const QString codigo = v[c[1]].toString();
                if (!actual->contains(codigo))
                    *actual << codigo;
            });
            Leer(ds, "SClntHomologadosOB", "SPrvdrHomologadosOB", kCodigosConFilas, tabla, true, filas);
        }
        {
            TFilas filas({"COD_CHOM"}, [&](const QVariantList& v, const int* c) { FObligatorios << v[c[0]].toString(); });
            Leer(ds, "SClntHomologadosOB", "SPrvdrHomologadosOB", kObligatoriosEmpresa, tabla, false, filas);
        }
    }

    const QList<TConceptoContrato>& Conceptos(qint64 empleado, const QString& contrato) const
    {
        static const QList<TConceptoContrato> kNinguno;
        const auto it = FConceptos.constFind(ClaveContrato(empleado, contrato));
        return it == FConceptos.constEnd() ? kNinguno : *it;
    }

    const QList<TImporteCodigo>& Sumas(qint64 empleado) const
    {
        static const QList<TImporteCodigo> kNinguno;
        const auto it = FSumas.constFind(empleado);
        return it == FSumas.constEnd() ? kNinguno : *it;
    }

    // The company's obligatory codes the worker has no row for, ascending.
    QStringList ObligatoriosSinFilas(qint64 empleado) const
    {
        const auto it = FConFilas.constFind(empleado);
        if (it == FConFilas.constEnd())
            return FObligatorios;
        QStringList faltan;
        for (const QString& codigo : FObligatorios)
            if (!it->contains(codigo))
                faltan << codigo;
        return faltan;
    }

private:
    // The rows of a statement, each handed over with the positions of the columns asked for.
    class TFilas : public vx::RowReceiver
    {
    public:
        using TFila = std::function<void(const QVariantList&, const int*)>;
        TFilas(std::initializer_list<const char*> columnas, TFila fila) : FFila(std::move(fila))
        {
            for (const char* c : columnas)
                FColumnas << QString::fromLatin1(c);
        }
        QString Nombre;
        void Begin(const QList<vx::ColumnInfo>& columns) override
        {
            FPosiciones.clear();
            for (const QString& c : std::as_const(FColumnas)) {
                int at = -1;
                for (int i = 0; at < 0 && i < columns.size(); ++i)
                    if (columns[i].name.trimmed().compare(c, Qt::CaseInsensitive) == 0)
                        at = i;
                if (at < 0)
                    throw vx::EDatabaseError(QStringLiteral("%1: no se encontró el campo «%2».").arg(Nombre, c));
                FPosiciones.push_back(at);
            }
        }
        void Row(QVariantList&& values) override { FFila(values, FPosiciones.data()); }
        void End(const QList<vx::ColumnInfo>&, const QList<int>&) override {}

    private:
        QStringList FColumnas;
        std::vector<int> FPosiciones;
        TFila FFila;
    };

    static qint64 Empleado(const QVariant& v) { return std::llround(v.toDouble()); }
    static vx::extended Cantidad(const QVariant& v) { return v.isNull() ? 0 : vx::extended(v.toDouble()); }

    void Leer(SClientDataSet& ds, const char* nombre, const char* proveedor, const char* sentencia,
              const QString& tabla, bool conPeriodo, TFilas& filas)
    {
        ds.Close();
        ds.setObjectName(QString::fromLatin1(nombre));
        ds.ProviderName = QString::fromLatin1(proveedor);
        ds.RemoteServer = FSunat.SClntNmPesun->RemoteServer;
        ds.SetCommandText(conPeriodo ? QString::fromLatin1(sentencia).arg(tabla) : QString::fromLatin1(sentencia));
        ds.Params->Clear();
        ds.Params->CreateParam(ftSmallint, QStringLiteral("COD_EMPR"))->SetAsSmallInt(short(FSunat.CodigoEmpresa()));
        if (conPeriodo) {
            ds.Params->CreateParam(ftDateTime, QStringLiteral("fecinic"))->SetAsDateTime(FSunat.FechaInicial());
            ds.Params->CreateParam(ftDateTime, QStringLiteral("fecfina"))->SetAsDateTime(FSunat.FechaFinal());
        }
        filas.Nombre = ds.Name();
        ds.FetchEach(filas);
    }

    TDtmMgSunat& FSunat;
    QHash<QString, QList<TConceptoContrato>> FConceptos;
    QHash<qint64, QList<TImporteCodigo>> FSumas;
    // A worker has rows for a few codes: a list holds them in a fraction of a set's room.
    QHash<qint64, QStringList> FConFilas;
    QStringList FObligatorios;
};

// The current contract of the structure's employee list.
struct TContrato
{
    double CodEmpl = 0;
    qint64 Codigo = 0;
    QString NroCont;
    bool Practicas = false;   // TIP_CONT "P": not declared in these structures
};

TContrato ContratoActual(TDtmMgSunat& s)
{
    SClientDataSet& t = s.Empleados();
    TContrato c;
    c.CodEmpl = double(t.FieldByName(QStringLiteral("cod_empl"))->AsFloat());
    c.Codigo = std::llround(c.CodEmpl);
    c.NroCont = t.FieldByName(QStringLiteral("nro_cont"))->AsString();
    c.Practicas = t.FieldByName(QStringLiteral("TIP_CONT"))->AsString() == QLatin1String("P");
    return c;
}

// Worker type 67 (CAS) in the contract's SUNAT worker parameters: its "0121" is declared
// as "2039", with the paid amount 0. A contract without parameters is not of that type.
bool EsCasBuscado(TDtmMgSunat& s, const TContrato& c)
{
    SClientDataSet& p = *s.SClntNmPesun;
    if (!p.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), QVariantList{c.CodEmpl, c.NroCont}))
        return false;
    TField* tipo = p.FieldByName(QStringLiteral("TIP_TRAB"));
    return !tipo->IsNull() && tipo->AsInteger() == 67;
}

// The same answer from one pass over the parameters, kept by contract, built at the first
// contract of the structure (the parameters are opened for it and do not change while it
// runs). Where the keys are not plain whole codes and texts, each contract is looked up as
// above, so the answer is the lookup's in every case.
class TTiposCas
{
public:
    // The same answers, before the first contract, from the three columns they need instead
    // of the parameters dataset (every column of every contract). Where a row is not plain
    // or the reading fails, the dataset is opened as the frame would have and used as above,
    // so its refusal, if any, is the structure's as before.
    void LeerSinDataset(TDtmMgSunat& s)
    {
        FHecha = true;
        FCas.clear();
        if (!s.SClntNmPesun->Filtered()) {
            TLectura lectura(FCas);
            SClientDataSet ds;
            ds.setObjectName(QStringLiteral("SClntNmPesun"));
            ds.ProviderName = QStringLiteral("DtsPTemporal");
            ds.RemoteServer = s.SClntNmPesun->RemoteServer;
            ds.SetCommandText(QStringLiteral("SELECT COD_EMPL, NRO_CONT, TIP_TRAB FROM NM_PESUN\n"
                                             " WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_EMPL, NRO_CONT"));
            ds.Params->Clear();
            ds.Params->CreateParam(ftSmallint, QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(short(s.CodigoEmpresa()));
            try {
                ds.FetchEach(lectura);
            } catch (const std::exception&) {
                lectura.Usable = false;
            }
            if (lectura.Usable) {
                FUsable = true;
                FAncho = lectura.Ancho;
                return;
            }
            FCas.clear();
        }
        s.AbrirParametrosTrabajador();
        FUsable = Llenar(*s.SClntNmPesun);
    }

    bool EsCas(TDtmMgSunat& s, const TContrato& c)
    {
        if (!FHecha) {
            FHecha = true;
            FUsable = Llenar(*s.SClntNmPesun);
        }
        const double d = c.CodEmpl;
        // A code beyond a narrow field's range is the lookup's to refuse.
        if (!FUsable || d != std::floor(d) || !(std::fabs(d) < 9e15) ||
            (!FAncho && (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())))
            return EsCasBuscado(s, c);
        return FCas.value(qMakePair(qint64(d), c.NroCont), false);
    }

private:
    bool Llenar(SClientDataSet& p)
    {
        if (!p.Active() || p.Filtered())
            return false;
        TField* empl = p.FindField(QStringLiteral("COD_EMPL"));
        TField* cont = p.FindField(QStringLiteral("NRO_CONT"));
        TField* tipo = p.FindField(QStringLiteral("TIP_TRAB"));
        if (!empl || !cont || !tipo)
            return false;
        const TFieldType te = empl->DataType();
        if (!(te == ftSmallint || te == ftInteger || te == ftLargeint || te == ftFloat) ||
            !(cont->DataType() == ftString || cont->DataType() == ftWideString || cont->DataType() == ftFixedChar))
            return false;
        FAncho = te == ftLargeint || te == ftFloat;
        for (p.First(); !p.Eof(); p.Next()) {
            const QVariant e = empl->Value();
            const QVariant n = cont->Value();
            if (n.isNull())
                continue; // no contract text finds it
            if (n.typeId() != QMetaType::QString || e.isNull())
                return false;
            switch (e.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::Double:
                break;
            default:
                return false;
            }
            const double d = e.toDouble();
            if (d != std::floor(d) || !(std::fabs(d) < 9e15))
                return false;
            // The first row of a contract is the one the lookup finds.
            const auto clave = qMakePair(qint64(d), n.toString());
            if (!FCas.contains(clave))
                FCas.insert(clave, !tipo->IsNull() && tipo->AsInteger() == 67);
        }
        return true;
    }

    // The rows of NM_PESUN as Llenar takes them from the dataset; Usable only where each
    // value is one the dataset would hold unchanged (whole numbers within their column's
    // type, texts).
    class TLectura : public vx::RowReceiver
    {
    public:
        explicit TLectura(QHash<QPair<qint64, QString>, bool>& cas) : FCas(cas) {}
        bool Usable = true;
        bool Ancho = false;
        void Begin(const QList<vx::ColumnInfo>& columns) override
        {
            if (columns.size() != 3)
                Usable = false;
            else {
                const QMetaType::Type e = columns[0].type, n = columns[1].type, t = columns[2].type;
                Ancho = e == QMetaType::LongLong;
                Usable = (e == QMetaType::Short || e == QMetaType::Int || e == QMetaType::LongLong) &&
                         n == QMetaType::QString &&
                         (t == QMetaType::Short || t == QMetaType::Int || t == QMetaType::LongLong);
            }
        }
        void Row(QVariantList&& v) override
        {
            if (!Usable)
                return;
            const QVariant& n = v[1];
            if (n.isNull())
                return; // no contract text finds it
            const QVariant& e = v[0];
            const QVariant& t = v[2];
            if (n.typeId() != QMetaType::QString || !Entero(e) || e.isNull() || (!t.isNull() && !Entero(t))) {
                Usable = false;
                return;
            }
            const qint64 d = e.toLongLong();
            const qint64 tipo = t.isNull() ? 0 : t.toLongLong();
            if (!(std::llabs(d) < 9000000000000000LL) || (!Ancho && (d < std::numeric_limits<int>::min() ||
                                                                      d > std::numeric_limits<int>::max())) ||
                tipo < std::numeric_limits<short>::min() || tipo > std::numeric_limits<short>::max()) {
                Usable = false;
                return;
            }
            const auto clave = qMakePair(d, n.toString());
            if (!FCas.contains(clave))
                FCas.insert(clave, !t.isNull() && tipo == 67);
        }
        void End(const QList<vx::ColumnInfo>&, const QList<int>& fromValues) override
        {
            if (!fromValues.isEmpty())
                Usable = false;
        }

    private:
        static bool Entero(const QVariant& v)
        {
            const int id = v.typeId();
            return id == QMetaType::Short || id == QMetaType::Int || id == QMetaType::LongLong;
        }
        QHash<QPair<qint64, QString>, bool>& FCas;
    };

    bool FHecha = false;
    bool FUsable = false;
    bool FAncho = false; // the code field holds any whole code below 9e15
    QHash<QPair<qint64, QString>, bool> FCas;
};

QString Sustituido(const QString& codigo, bool cas)
{
    return cas && codigo == QLatin1String("0121") ? kCodigoCas : codigo;
}

// A row that fails: logged under the worker with the structure's prefix, the message alone
// shown as the last error; the next row follows.
template <typename F>
void PorFila(TDtmMgSunat& s, int numero, const TContrato& c, F&& fila)
{
    try {
        fila();
    } catch (const std::exception& e) {
        const QString mensaje = QString::fromUtf8(e.what());
        s.AnotarError(QString::number(c.Codigo), TDtmMgSunat::PrefijoError(numero) + mensaje);
        s.Progreso().UltimoError(mensaje);
    }
}

// The contract's history of the structure, whatever HistoriaActiva is: the period's concept
// and summary rows deleted, a summary row appended.
void HistoriaBase(TDtmMgSunat& s, int numero)
{
    s.Historia.BorrarNmDhass(numero);
    s.Historia.BorrarNmHiass(numero);
    s.Historia.AgregarNmHiassBase(numero);
}

// One NM_DHASS row per concept of the contract (QryMgnEst18) whose code is not excluded
// (the ".pen" list), only when HistoriaActiva.
void HistoriaConceptos(TDtmMgSunat& s, int numero, const TContrato& c, const QList<TConceptoContrato>& conceptos,
                       bool cas, const char* excluidos)
{
    static const QStringList kColumnas{QStringLiteral("COD_CONC"), QStringLiteral("MON_DEVE"),
                                       QStringLiteral("MON_PADE"), QStringLiteral("TIP_REGI"),
                                       QStringLiteral("TIP_PLAN")};
    QList<QVariantList> filas;
    for (const TConceptoContrato& k : conceptos) {
        if (Excluido(k.Codigo, excluidos))
            continue;
        const double monto = double(k.Monto);
        const bool pagoCero = Sustituido(k.Codigo, cas) == kCodigoCas;
        filas.append(QVariantList{k.CodConc, monto, pagoCero ? 0.0 : monto, numero, QStringLiteral("N")});
    }
    // All the contract's rows in one statement; when that cannot be, or one is refused (none
    // then went in), one by one, each failure logged as the row's own.
    if (!filas.isEmpty() && s.Historia.AgregarNmDhassJuntas(kColumnas, filas))
        return;
    for (const QVariantList& fila : std::as_const(filas))
        PorFila(s, numero, c, [&] { s.Historia.AgregarNmDhass(kColumnas, fila); });
}

// The rows of an open QryMgnEst18.
QList<TConceptoContrato> ConceptosDe(SClientDataSet& conceptos)
{
    QList<TConceptoContrato> filas;
    for (conceptos.First(); !conceptos.Eof(); conceptos.Next())
        filas.append({conceptos.FieldByName(QStringLiteral("COD_CONC"))->AsInteger(),
                      conceptos.FieldByName(QStringLiteral("COD_CHOM"))->AsString(), Importe(conceptos)});
    return filas;
}

TEstructuraSunat Estructura(int numero, const char* extension)
{
    TEstructuraSunat e;
    e.Numero = numero;
    e.Registro = numero;
    e.Familia = TFamiliaSunat::Plame;
    e.Extension = QString::fromLatin1(extension);
    e.Filtro = QStringLiteral(" cod_empl > 0");
    e.BuscarParametros = false;
    return e;
}

// Runs the structure and sets the employees' filter back to "cod_empl > 0", also when the
// structure ends with an exception.
void Ejecutar(TDtmMgSunat& s, const TEstructuraSunat& e)
{
    try {
        s.EjecutarEstructura(e);
    } catch (...) {
        try {
            s.Empleados().SetFilter(QStringLiteral("cod_empl > 0"));
        } catch (const std::exception&) {
        }
        throw;
    }
    s.Empleados().SetFilter(QStringLiteral("cod_empl > 0"));
}

// An amount line of ".rem" and ".pen": code, amount accrued, amount paid ("0" for "2039").
QString LineaImporte(const QString& identificacion, const QString& escrito, const QString& monto)
{
    return identificacion + escrito + QLatin1Char('|') + monto + QLatin1Char('|') +
           (escrito == kCodigoCas ? QStringLiteral("0") : monto) + QLatin1Char('|');
}

// ---------------------------------------------------------------- 18 ".rem"
//   identification | SUNAT code (after substitution) | amount | amount, "0" for "2039" |
//   identification | obligatory code without amounts (after substitution) | 0 | 0 |
void Estructura18(TDtmMgSunat& s)
{
    const TRemuneracionesPeriodo periodo(s, FuenteDatosDe(s.FntData).Tabla);
    QSet<qint64> escritos;   // workers whose lines are written (the first of their contracts)
    TEstructuraSunat e = Estructura(18, ".rem");
    TContrato c;
    bool cas = false;
    TTiposCas tipos;
    e.AbrirParametros = false;
    e.Preparar = [&] { tipos.LeerSinDataset(s); };
    e.Lineas = [&] {
        c = ContratoActual(s);
        if (c.Practicas)
            return QStringList();
        cas = tipos.EsCas(s, c);
        QStringList lineas;
        if (escritos.contains(c.Codigo))
            return lineas;
        // A worker whose document cannot be written is left out whole, with the reason.
        const QString identificacionHecha = s.IdentificacionTrabajador();
        // So is one with an amount SUNAT's 7 integer digits cannot hold: never cut.
        for (const TImporteCodigo& i : periodo.Sumas(c.Codigo))
            if (!Excluido(i.Codigo, kExcluidosRem))
                TDtmMgSunat::MontoSunat(i.Monto, 7, QStringLiteral("VAL_ACUM del código %1").arg(i.Codigo));
        escritos.insert(c.Codigo);
        const auto identificacion = [&]() -> const QString& { return identificacionHecha; };
        for (const TImporteCodigo& i : periodo.Sumas(c.Codigo)) {
            PorFila(s, 18, c, [&] {
                if (Excluido(i.Codigo, kExcluidosRem))
                    return;
                lineas << LineaImporte(identificacion(), Sustituido(i.Codigo, cas), Monto(i.Monto));
            });
        }
        for (const QString& codigo : periodo.ObligatoriosSinFilas(c.Codigo)) {
            PorFila(s, 18, c, [&] {
                if (Excluido(codigo, kExcluidosRem))
                    return;
                lineas << identificacion() + Sustituido(codigo, cas) + QStringLiteral("|0|0|");
            });
        }
        return lineas;
    };
    e.Historia = [&](bool activa) {
        if (c.Practicas)
            return;
        HistoriaBase(s, 18);
        if (activa)
            HistoriaConceptos(s, 18, c, periodo.Conceptos(c.Codigo, c.NroCont), cas, kExcluidosRem);
    };
    Ejecutar(s, e);
}

// ---------------------------------------------------------------- 19 ".pen"
//   identification | SUNAT code (after substitution) | amount | amount, "0" for "2039" |
// One line per worker and code (SUNAT refuses a repeated key): at the worker's first
// selected contract, each code's amount summed over the concepts of all its contracts, in
// the order the codes first come (ascending concept code, contract by contract); the
// substitution is that contract's. Each contract's history keeps its own concepts with that
// same substitution, so their sums are the file's lines.
void Estructura19(TDtmMgSunat& s)
{
    TConsultasRemuneraciones q(s, FuenteDatosDe(s.FntData).Tabla);
    TEstructuraSunat e = Estructura(19, ".pen");
    TPrimerContrato contratos(s, e.Filtro + QStringLiteral(" AND TIP_CONT <> 'P'"));
    TContrato c;
    bool cas = false;
    bool conHistoria = false;
    QList<TConceptoContrato> delContrato;
    TTiposCas tipos;
    e.Lineas = [&] {
        c = ContratoActual(s);
        conHistoria = false;
        delContrato.clear();
        if (c.Practicas)
            return QStringList();
        const bool casContrato = tipos.EsCas(s, c);
        // The worker's other contracts keep the declared one's substitution: their concept
        // rows add up to the file's lines.
        if (!contratos.EsPrimero()) {
            if (contratos.Declarado()) {
                q.AbrirConceptos(c.CodEmpl, c.NroCont);
                delContrato = ConceptosDe(q.Conceptos);
                conHistoria = true;
            }
            return QStringList();
        }
        cas = casContrato;
        QStringList lineas;
        // A worker whose document cannot be written is left out whole, with the reason.
        const QString identificacion = s.IdentificacionTrabajador();
        QStringList codigos;
        QHash<QString, vx::extended> sumas;
        for (const QString& contrato : contratos.Contratos()) {
            q.AbrirConceptos(c.CodEmpl, contrato);
            const QList<TConceptoContrato> conceptos = ConceptosDe(q.Conceptos);
            if (contrato == c.NroCont)
                delContrato = conceptos;
            for (const TConceptoContrato& k : conceptos) {
                if (Excluido(k.Codigo, kExcluidosPen))
                    continue;
                const QString escrito = Sustituido(k.Codigo, cas);
                if (!sumas.contains(escrito))
                    codigos << escrito;
                sumas[escrito] += k.Monto;
            }
        }
        // So is one with an amount SUNAT's 7 integer digits cannot hold: never cut.
        for (const QString& codigo : std::as_const(codigos))
            TDtmMgSunat::MontoSunat(sumas.value(codigo), 7, QStringLiteral("VAL_ACUM del código %1").arg(codigo));
        for (const QString& codigo : std::as_const(codigos))
            PorFila(s, 19, c, [&] { lineas << LineaImporte(identificacion, codigo, Monto(sumas.value(codigo))); });
        contratos.Declarar();
        conHistoria = true;
        return lineas;
    };
    e.Historia = [&](bool activa) {
        if (!conHistoria)
            return;
        HistoriaBase(s, 19);
        if (activa)
            HistoriaConceptos(s, 19, c, delContrato, cas, kExcluidosPen);
    };
    Ejecutar(s, e);
}

} // namespace

void AgregarEstructurasRemuneraciones(TTablaRutinas& tabla)
{
    tabla.insert(18, Estructura18);
    tabla.insert(19, Estructura19);
}
