#pragma once
// TDtmNmGenmg: the generation parameters data module. It holds what a run needs besides
// the file definitions: the parameter row the user edits ("Ver Datos"), the generation rows
// handed to the engine (one per definition or structure), the employee selection, the
// lookup datasets of the main window and two small lookups on the scratch dataset.
// No widgets: the engine reads it.

#include "runtime/VxLineasTexto.h"
#include "runtime/VxRuntime.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

class IProgreso;
class SClientDataSet;
class SDCOMConnection;
class SDataSet;
class TField;
class TFieldDefs;
namespace vx {
class TAppServer;
}

// Copy of the parameter row taken when the user switches to "Ver Selección".
struct TDatosGenmg
{
    QVariant fec_apli, fec_inic, fec_fina;   // date-times, null when empty
    QString nom_norm = QStringLiteral("N"), nom_extr = QStringLiteral("N"),
            nom_adic = QStringLiteral("N"), nom_cesa = QStringLiteral("N"),
            nom_prim = QStringLiteral("N"), nom_prix = QStringLiteral("N"),
            nom_vaca = QStringLiteral("N"), nom_defi = QStringLiteral("N");
    QString fnt_data = QStringLiteral("P");
};

class TDtmNmGenmg : public QObject
{
    Q_OBJECT
public:
    // The owner is the application object; the module's instance is DtmNmGenmg.
    explicit TDtmNmGenmg(QObject* owner = nullptr);
    ~TDtmNmGenmg() override;

    // --- Run parameters ------------------------------------------------------------------
    // Local, one row: cod_empr, fec_apli, fec_inic, fec_fina, the eight payroll flags
    // (nom_norm nom_extr nom_adic nom_cesa nom_prim nom_prix nom_vaca nom_defi: "S"/"N"),
    // fnt_data ("P"/"A"), sec_empl. Inserting a row runs LlenarDatos; changing fec_inic or
    // fec_fina runs the date checks.
    std::unique_ptr<SClientDataSet> QryNmPemag1;
    // Local generation rows: cod_empr, cod_magn, tip_enti, cod_enti, cod_sucu, fec_apli,
    // fec_inic, fec_fina, the eight flags, fnt_data, sec_empl, dir_fisi, nom_magn.
    // Filtered to the current company.
    std::unique_ptr<SClientDataSet> QryNmPemag;
    TDatosGenmg FDatos;

    // Kind code the main window sets from its file kind: "BAN", "AFC", "AFP" or "SUNAT".
    QString FStTipoMagnetico = QStringLiteral("BAN");

    // --- Provider-bound datasets -----------------------------------------------------------
    std::unique_ptr<SClientDataSet> QryNmEntid;   // DtsPNmEntid: entity branches
    std::unique_ptr<SClientDataSet> QryEmpleados; // DtsPEmpleados: employee selection
    std::unique_ptr<SClientDataSet> QryMagnetico; // DtsPMagnetico
    std::unique_ptr<SClientDataSet> QryNmCheGi;   // DtsPNmCheGi: payment register
    std::unique_ptr<SClientDataSet> QryNmTurno;
    std::unique_ptr<SClientDataSet> QryNmPainc;
    std::unique_ptr<SClientDataSet> QryNmAusen;
    std::unique_ptr<SClientDataSet> QryNmDiasn;
    std::unique_ptr<SClientDataSet> QryNmParco;
    std::unique_ptr<SClientDataSet> QryNmAcumu;
    std::unique_ptr<SClientDataSet> QryNmPreno;
    std::unique_ptr<SClientDataSet> QryGnTerce;
    std::unique_ptr<SClientDataSet> QryNmGprot;
    // Scratch dataset for Buscar and BuscarDato (provider "DtsPTemporal"). The main window
    // may hand its own with AsignarTemporal; callers read further columns from it.
    SClientDataSet* CdsTemporal() const { return FCdsTemporal; }
    void AsignarTemporal(SClientDataSet* pCdsTemporal);
    // The connection every provider-bound dataset above reads through (not owned): the main
    // window hands its DCOMCnction once it is open.
    void AsignarConexion(SDCOMConnection* pConexion);

    // --- Operations -------------------------------------------------------------------------
    // Creates the two local tables when they are not open, then empties both.
    void AbrirConsultaCabeceraGenmg();
    // Posts a pending edit of the generation rows, then filters them to the current company
    // (the application object's Tag).
    void CambioEmpresaArchivoIni();
    // Defaults of a new parameter row: company, today, the current month, no payroll type,
    // "A" for SUNAT else "P", sequence 1.
    void LlenarDatos();
    // Copies the parameter row into FDatos (after posting a pending edit).
    void CopiarDatos();
    // Appends one generation row. Layout kinds: pDefiniciones is located on COD_MAGN =
    // pSmCodMagn and gives tip_enti, cod_enti, nom_magn and NOM_FISI (dir_fisi = the work
    // folder + NOM_FISI; a NOM_FISI holding a path separator or ".." is refused). SUNAT
    // kind: only when pStNomFisi is not empty; dir_fisi in the SUNAT folder.
    void InsertaRegistroMagnetico(SClientDataSet& pDataset, int pSmCodMagn,
                                  const QString& pStNomFisi,
                                  SClientDataSet* pDefiniciones = nullptr);
    // The SUNAT row of one file: registration number, file name in the SUNAT folder, the
    // company and period given (a run from a request carries its own).
    static void InsertaRegistroSunat(SClientDataSet& pDataset, int pSmCodEmpr, int pSmRegistro,
                                     const QString& pStNomFisi, const TDatosGenmg& pDatos);
    // NOM_GPRO of every prototype group in QryNmGprot, in its order (empty when closed): the
    // listing reports print them when the main window's choice is "TODOS".
    QStringList NombresGruposPrototipo() const;
    // "Normal, CTS": names of the ticked payroll types of the parameter row, in fixed order.
    QString CadenaDeNominaSeleccionados() const;
    // Same rule on explicit flags (nom_norm .. nom_defi order as in TDatosGenmg).
    static QString CadenaDeNominas(const TDatosGenmg& pDatos);

    // Runs pStSentencia on the scratch dataset with its parameters set in order from
    // pValores; pResultado = first column of the first row, or null. True when a row came.
    bool Buscar(const QString& pStSentencia, const QVariantList& pValores,
                QVariant& pResultado);
    // "SELECT pStCampos FROM pStTabla WHERE name1 = :p1 AND ..." with every value bound,
    // restricted to the company unless the names already hold COD_EMPR. A text value in
    // single quotes is taken as the quoted literal it was written as. Field and table names
    // must be plain identifiers.
    bool BuscarDato(const QString& pStCampos, const QString& pStTabla, QVariant& pResultado,
                    const QVariantList& pValores, const QStringList& pNombres);
    // The statement BuscarDato runs, with its bound values in order (for the tests).
    static QString SentenciaBuscarDato(const QString& pStCampos, const QString& pStTabla,
                                       const QStringList& pNombres, int pSmCodEmpr,
                                       const QVariantList& pValores, QVariantList& pEnlazados);

    // Date checks of the parameter row (a null value passes). A new fec_inic with fec_fina
    // empty sets fec_fina to the end of that month.
    void ValidarFechaInicial(const QVariant& pNueva);
    void ValidarFechaFinal(const QVariant& pNueva);

    // The refusal of a period whose end comes before its start.
    static QString ErrorPeriodoInvertido();

    // Company code of the session (the application object's Tag).
    static int CodigoEmpresa();

    // --- Payment register ----------------------------------------------------------------
    // What a register wrote: rows inserted, and payments left alone because the register
    // already holds them in a state other than "N" (same employee, contract, period and pay
    // day: a cheque printed or a transfer confirmed is not a pending payment to write again).
    struct TRegistroGenerado
    {
        int Grabadas = 0;
        int YaRegistradas = 0;
    };
    // The listing lines that have an account number: the payments a register writes at most.
    static int PagosDelListado(const vx::TLineasTexto& pSlLineas);
    // Records the payments of the last bank run in NM_CHEGI (through QryNmCheGi), one row per
    // of its listing lines (TResultadoCorrida::LineasListado) that has an account number, dated
    // by the current generation row of QryNmPemag. NUM_CHEQ is the account's first 7
    // characters as a number, or null when they are not one (the row is written all the
    // same). The rows of the same employee, contract and period still in state "N" are
    // replaced; all of it in one transaction, so a failing line leaves the register as it
    // was. Reports each line to pProgreso (Inicializar .. Finalizar, also on failure). Any
    // failure sets gErro and is raised as EVxError (naming the employee and the account of the
    // line being written).
    TRegistroGenerado GenerarRegistro(const vx::TLineasTexto& pSlLineas, IProgreso& pProgreso);
    // Deletes the rows in state "N" of the company, employee, contract and period.
    void BorrarChegi(const QString& pStNroCont, vx::TDateTime pDtFecFina, vx::TDateTime pDtFecInic,
                     vx::extended pExCodEmpl);
    // Set by GenerarRegistro when the register failed (cleared when it starts).
    bool gErro = false;

    // --- One home for what the window, the engine and the tests share ------------------------
    // The fields of a generation row (QryNmPemag and the engine's own run rows).
    static void DefinirCamposCorrida(TFieldDefs& defs);
    // Payroll letters ("NEACPXVD", fixed order) of the flags, and the flags of letters.
    static QString LetrasNomina(const TDatosGenmg& pDatos);
    static void AsignarLetrasNomina(TDatosGenmg& pDatos, const QString& pStLetras);
    // The parameter-row field of a payroll letter ("nom_norm" for 'N'); empty when unknown.
    static QString CampoNominaDeLetra(QChar pChLetra);
    // A file name read from a definition names a file inside the work folder: no folder
    // separator, no "..". EVxError naming the definition otherwise.
    static void ValidarNombreArchivo(const QString& pStNombre, int pSmCodMagn);
    // The employees of a kind code ("BAN", "AFC", "AFP", "SUNAT"); with a prototype group it
    // adds ":PSM_COD_GPRO". The company is bound as ":PSM_COD_EMPR", the period as
    // ":FECINIC" / ":FECFINA".
    static QString SentenciaEmpleados(const QString& pStTipo, bool pBoConGrupo);
    // The order employees are listed and written in, the same on every engine.
    static QString OrdenEmpleados();
    // The calculated fields a selection carries (company name, the three place names).
    static QStringList CamposCalculadosEmpleados();
    // The employees' columns in words, for the grid and any list of them (display labels).
    static void EtiquetasEmpleados(SDataSet& pEmpleados);
    // The definitions of a kind, from the provider's own statement (DtsPNmCaban): the entity
    // types of the kind go before its ORDER BY. SUNAT has no definitions (empty text).
    static QString SentenciaDefiniciones(const QString& pStSentenciaProveedor, const QString& pStTipo);
    // A run's own selection: the kind's statement for a company and period (the prototype
    // group when not empty), narrowed to the employee codes given (none: all), in the order of
    // OrdenEmpleados; statement and bound parameters set on pDataset, not opened.
    static void PrepararSeleccion(SClientDataSet& pDataset, const QString& pStTipo, const QString& pStGrupo,
                                  vx::TDateTime pDtFecInic, vx::TDateTime pDtFecFina, int pSmCodEmpr,
                                  const QList<qint64>& pEmpleados);
    // The client filter of the employees a definition pays: all of them, or those paid in its
    // currency.
    static QString FiltroMoneda(const QString& pStTipMone);
    // Department, municipality and locality names of the current row of a selection, from
    // the server function "Localizacion"; each place is asked once until OlvidarLugares.
    void CalcularLugares(SDataSet* pDataset, vx::TAppServer& pServidor);
    void OlvidarLugares() { FCacheLugares.clear(); }

private:
    static void AgregarFilaCorrida(SClientDataSet& pDataset, int pSmCodEmpr, int pSmCodMagn,
                                   const QString& pStTipEnti, const QVariant& pVaCodEnti,
                                   const TDatosGenmg& pDatos, const QString& pStDirFisi,
                                   const QString& pStNomMagn);
    void CrearTablasLocales();
    void CrearDatasetsProveedor();
    void CampoParametroCambiado(int pInCampo);
    void RecordarFechas();
    TDatosGenmg LeerParametros() const;
    bool FBoValidandoFechas = false;
    QVariant FFechaInicialAceptada;
    QVariant FFechaFinalAceptada;
    SClientDataSet* FCdsTemporal = nullptr;
    std::unique_ptr<SClientDataSet> FCdsTemporalPropio;
    QHash<QString, QVariantList> FCacheLugares; // "Localizacion" answers by place
    struct TCamposLugar
    {
        QPointer<SDataSet> Dataset;
        int Campos = -1;
        TField* Entrada[4] = {};   // PAI_RESI, DTO_RESI, MPI_RESI, LOC_RESI
        TField* Salida[3] = {};    // department, municipality, locality names; nullptr when absent
        QString Llave;             // the place's key, rebuilt in the same memory for every row
        void Ubicar(SDataSet& pDataset);
    };
    TCamposLugar FCamposLugar;
};

// The module's instance while it is loaded (set by CrearModulos).
extern TDtmNmGenmg* DtmNmGenmg;
