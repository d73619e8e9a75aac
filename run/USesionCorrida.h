#pragma once
// TSesionCorrida: what a user chose for a run, in the main window or on the runner's command
// line, checked the way the window checks it and turned into the engine's request. Both fill
// one and ask it for the request: the rules live here, the window only reads its controls and
// shows the messages, the runner reads its options and prints them.

#include "engine/DMgEngin_Corrida.h"
#include "host/runtime/VxRuntime.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class SClientDataSet;
class SDCOMConnection;
class TDtmMgEngine;
namespace vx {
class TAppServer;
}

// One file a kind offers: a layout definition (cod_magn) or a SUNAT structure (COD_DAIM).
struct TItemCorrida
{
    QString Codigo;
    QString Nombre;
};

// What the database offers the choices: companies, the kind's items, prototype groups.
struct TCatalogoCorrida
{
    QStringList Empresas;          // company codes
    QList<TItemCorrida> Items;     // of the kind (and SUNAT process), for the company
    QStringList Grupos;            // prototype-group codes of the company
};

class TSesionCorrida
{
public:
    // Kinds as the window's radio group lists them ("BANCOS", "CTS", "AFP.Net", "SUNAT") and
    // their codes ("BAN", "AFC", "AFP", "SUNAT"), in the same order.
    static const QStringList& NombresTipos();
    static const QStringList& CodigosTipos();
    // The code of a kind named by code or by name (any case); empty when it is none.
    static QString CodigoTipo(const QString& pStTipo);
    static QString NombreTipo(const QString& pStCodigo);
    // The payroll letters, in the order of the window's boxes (nom_norm .. nom_defi).
    static const QString& LetrasNomina();
    // The payroll box's caption of a letter.
    static QString NombreNomina(QChar pLetra);
    // CTS takes only its own payroll, SUNAT none, the other kinds every one but CTS.
    static bool NominaPermitida(const QString& pStTipo, QChar pLetra);
    // The payroll a run without a choice takes: CTS for CTS, else the normal one.
    static QString NominasPorOmision(const QString& pStTipo);
    // The identification mask of NI: pInDigitos zeros (none for 0).
    static QString MascaraDeDigitos(int pInDigitos);
    // SUNAT structures 11, 12 and 22 have choices of their own (the parameters dialog).
    static bool PideParametrosSunat(int pInEstructura);

    // --- What was chosen ----------------------------------------------------------------
    int Empresa = 0;
    QString Usuario;
    QString Tipo;                   // kind code
    QString Proceso = QStringLiteral("T"); // SUNAT: "T" T-REGISTRO, "P" PLAME
    QStringList Items;              // codes, any order; the request keeps the kind's order
    QMap<QString, QString> Rutas;   // item code -> where its file goes (empty: its own name)
    vx::TDateTime FecInic = 0;      // 0: not given
    vx::TDateTime FecFina = 0;
    vx::TDateTime FecApli = 0;
    QString Nominas;                // payroll letters
    QString FntData = QStringLiteral("P");
    int SecEmpl = 1;
    QString Grupo;                  // prototype-group code; empty or "0": every group
    // The employees: the kind's selection already open (the window's grid), else codes the
    // engine opens the kind's selection for (empty: all of them).
    SClientDataSet* Seleccion = nullptr;
    QList<qint64> Empleados;
    QString CodigoReporte11;        // empty: "1"
    int OpcionReporte12 = 0;
    QVariant Provision;
    QString MascaraIdentificacion;
    TCatalogoCorrida Catalogo;

    // --- The checks, each with the message the user is shown (vx::EVxError) -------------
    void ValidarEmpresa() const;
    // Some item chosen, every one among the kind's.
    void ValidarItems() const;
    // The kind offers some item for the company.
    void ExigirItemsDelTipo() const;
    // Every item the kind offers.
    void ElegirTodosLosItems();
    // A layout kind needs a payroll, and only the kind's own.
    void ValidarNominas() const;
    // Both ends of the period, in order; a payment date for the layout kinds.
    void ValidarPeriodo() const;
    void ValidarGrupo() const;
    // An open selection must hold employees.
    void ValidarSeleccion() const;
    // Every check, in the order the window makes them, then the complete request.
    TPedidoCorrida Pedido() const;
    // The chosen items in the kind's order.
    QStringList ItemsEnOrden() const;
    bool HayParametrosSunat() const;
    // Answers for the SUNAT parameters, taken as the parameters dialog takes them: an answer
    // for a structure not chosen, or one the company's catalog (pCatalogo, open) has no row
    // for, is ignored; a provision must be one of the company's list.
    void ResponderParametrosSunat(SClientDataSet& pCatalogo, vx::TAppServer& pServidor, const QString& pStReporte11,
                                  const QString& pStReporte12, const QString& pStProvision);
    // The company's provisions (bound to :P_COD_EMPR and :P_TIP_PROV).
    static const QString& SentenciaProvisiones();
};

// --- The catalog, read from the database --------------------------------------------------
// Company codes, in code order.
QStringList EmpresasDeLaBase(vx::TAppServer& pServidor);
// The kind's items for the company: the layout definitions of the engine's QryNmCaban (left
// open on them, as a run reads them), or the SUNAT structures the process generates, read
// through pConexion.
QList<TItemCorrida> ItemsDelTipo(TDtmMgEngine& pEngine, SDCOMConnection* pConexion, int pInEmpresa, const QString& pStTipo,
                                 const QString& pStProceso);
// What a layout run's progress counts: every employee of the selection once per definition
// in that definition's currency (pDefiniciones: the kind's open definitions). The selection
// is left filtered on every employee.
int EmpleadosDeLaCorrida(const TPedidoCorrida& pPedido, SClientDataSet& pDefiniciones, SClientDataSet& pEmpleados);
// The prototype-group codes of an open group dataset (COD_GPRO).
QStringList GruposDePrototipo(SClientDataSet& pGrupos);
