#include "sunat/DMgSunat_Historia.h"

#include "engine/Progreso.h"
#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "library/UGnLibre_Log.h"

#include <QHash>

#include <exception>

namespace {

std::unique_ptr<SClientDataSet> NuevoDataset(const QString& pStNombre, const QString& pStProveedor)
{
    auto dataset = std::make_unique<SClientDataSet>();
    dataset->setObjectName(pStNombre);
    dataset->ProviderName = pStProveedor;
    return dataset;
}

} // namespace

TMgHistoriaSunat::TMgHistoriaSunat()
    : SClntNmHiass(NuevoDataset(QStringLiteral("SClntNmHiass"), QStringLiteral("SPrvdrNmHiass")))
    , SClntNmDhass(NuevoDataset(QStringLiteral("SClntNmDhass"), QStringLiteral("SPrvdrNmDhass")))
    , SClntNmDhsdn(NuevoDataset(QStringLiteral("SClntNmDhsdn"), QStringLiteral("SPrvdrNmDhsdn")))
{
    SClntNmHiass->OnNewRecord = [this](SDataSet* ds) { ValoresNuevos(static_cast<SClientDataSet*>(ds), true); };
    SClntNmDhass->OnNewRecord = [this](SDataSet* ds) { ValoresNuevos(static_cast<SClientDataSet*>(ds), false); };
    SClntNmDhsdn->OnNewRecord = [this](SDataSet* ds) { ValoresNuevos(static_cast<SClientDataSet*>(ds), false); };

    // A refused summary row must not stop the run: it is dropped and left in the log under
    // the employee, with the prefix of the structure being written.
    SClntNmHiass->OnReconcileError = [this](SDataSet*, const EReconcileError& e, TUpdateKind,
                                            TReconcileAction& action) {
        action = raSkip;
        if (Log)
            Log->GrabarLogCli(Empleado.CodEmpl, Prefijo + e.message());
        if (Progreso)
            Progreso->UltimoError(e.message());
    };
}

TMgHistoriaSunat::~TMgHistoriaSunat() = default;

void TMgHistoriaSunat::Conectar(SDCOMConnection* pConexion)
{
    FConexion = pConexion;
    for (SClientDataSet* ds : {SClntNmHiass.get(), SClntNmDhass.get(), SClntNmDhsdn.get()})
        ds->RemoteServer = pConexion;
}

void TMgHistoriaSunat::Abrir()
{
    for (SClientDataSet* ds : {SClntNmHiass.get(), SClntNmDhass.get(), SClntNmDhsdn.get()})
        if (ds->Active())
            ds->Close();
    for (SClientDataSet* ds : {SClntNmHiass.get(), SClntNmDhass.get(), SClntNmDhsdn.get()})
        ds->Open();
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

bool TMgHistoriaSunat::Borrar(const QString& pStTabla, int pInEstructura)
{
    // Once per table: a run deletes per contract and structure.
    thread_local QHash<QString, QString> textos;
    auto texto = textos.constFind(pStTabla);
    if (texto == textos.constEnd()) {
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
        texto = textos.insert(pStTabla, lineas.join(QLatin1Char('\n')));
    }
    // The dates travel as date-times: a TDateTime double would be compared with the
    // stored timestamp as a number and match nothing. Converted again only when the period
    // changes.
    if (FecInic != FPeriodoConvertido[0] || FecFina != FPeriodoConvertido[1] || FInicio.isNull()) {
        FPeriodoConvertido[0] = FecInic;
        FPeriodoConvertido[1] = FecFina;
        FInicio = vx::ToQDateTime(FecInic);
        FFin = vx::ToQDateTime(FecFina);
    }
    const QVariantList sentencia{*texto,
                                 Empleado.CodEmpr,
                                 Empleado.CodEmpl,
                                 Empleado.NroCont,
                                 FInicio,
                                 FFin,
                                 pInEstructura,
                                 QStringLiteral("N")};
    try {
        if (!FConexion)
            return false;
        QVariant resultado;
        QString mensaje;
        // EjecutarSQL answers 1 when the statement ran (0 with the server's text when not).
        return FConexion->AppServer()->EjecutarSQL(sentencia, resultado, mensaje) == 1;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMgHistoriaSunat::BorrarNmHiass(int pInEstructura) { return Borrar(QStringLiteral("NM_HIASS"), pInEstructura); }
bool TMgHistoriaSunat::BorrarNmDhass(int pInEstructura) { return Borrar(QStringLiteral("NM_DHASS"), pInEstructura); }
bool TMgHistoriaSunat::BorrarNmDhsdn(int pInEstructura) { return Borrar(QStringLiteral("NM_DHSDN"), pInEstructura); }

// ---------------------------------------------------------------- append

void TMgHistoriaSunat::Agregar(SClientDataSet* pDataset, const QStringList& pColumnas, const QVariantList& pValores)
{
    if (pColumnas.size() != pValores.size())
        throw vx::EVxError(QStringLiteral("%1: se recibieron %2 columnas y %3 valores.")
                               .arg(pDataset->Name())
                               .arg(pColumnas.size())
                               .arg(pValores.size()));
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
    Agregar(SClntNmHiass.get(), {QStringLiteral("TIP_REGI"), QStringLiteral("TIP_PLAN")},
            {pInEstructura, QStringLiteral("N")});
}

void TMgHistoriaSunat::AgregarNmHiass(const QStringList& pColumnas, const QVariantList& pValores)
{
    Agregar(SClntNmHiass.get(), pColumnas, pValores);
}

void TMgHistoriaSunat::AgregarNmDhass(const QStringList& pColumnas, const QVariantList& pValores)
{
    Agregar(SClntNmDhass.get(), pColumnas, pValores);
}

void TMgHistoriaSunat::AgregarNmDhsdn(const QStringList& pColumnas, const QVariantList& pValores)
{
    Agregar(SClntNmDhsdn.get(), pColumnas, pValores);
}
