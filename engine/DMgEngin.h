#pragma once
// TDtmMgEngine: the layout engine. It generates the bank, CTS and AFP.Net files of a run from
// their definitions: for each run row it writes the employees' records into a temporary file
// (so the totals are known), then the file itself: header records, the copied employee
// records (REG_LINE side by side), totals records. Errors go to the general library's error
// log; the run goes on with the next employee or definition.
//
// Its parts: the control table (Control), the listing (Listado), the error log start
// (Errores); definitions (DMgEngin_Definicion.h), the field formatter
// (DMgEngin_Registro.h), the payment source (DMgEngin_Fuente.h) and the run
// (DMgEngin_Generacion.h).
//
// Wiring: the generation parameters module (DtmNmGenmg) must exist before the engine. The
// main window hands the progress operations (AsignarProgreso) and may hand the file-location
// dialog (AsignarUbicacion; without one the UI seam is asked for "TFrmDirect") and its company
// dataset. All of it is optional for a run: missing pieces are replaced by quiet ones or by
// the engine's own datasets. Conectar binds the provider datasets to the server connection.
//
// Lookups: net pay is read with one query per definition for every contract; entity branches
// and branch relations once per distinct branch; the rest per employee only where a file
// needs it (substitute payees, pension bases, pension movements).

#include "engine/DMgEngin_Apellidos.h"
#include "engine/DMgEngin_Control.h"
#include "engine/DMgEngin_Corrida.h"
#include "engine/DMgEngin_Definicion.h"
#include "engine/DMgEngin_Errores.h"
#include "engine/DMgEngin_Fuente.h"
#include "engine/DMgEngin_Archivos.h"
#include "engine/DMgEngin_Listado.h"
#include "engine/DMgEngin_Registro.h"
#include "host/runtime/VxRuntime.h"
#include "library/UGnLibre_Datasets.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class IProgreso;
class SClientDataSet;
class SDCOMConnection;
class TField;
class TDtmNmGenmg;
class TGnLibreLog;
struct TVistaPrevia;

class TDtmMgEngine : public QObject
{
    Q_OBJECT
public:
    // The owner is the application object; the module's instance is DtmMgEngine.
    // pGenmg: the generation parameters (nullptr: the module's DtmNmGenmg).
    explicit TDtmMgEngine(QObject* owner = nullptr, TDtmNmGenmg* pGenmg = nullptr);
    ~TDtmMgEngine() override;

    // --- Parts -----------------------------------------------------------------------------
    // The control table of a generation and the not-included employees.
    TMgControl Control;
    // The listing file of a run and the values of the listing reports.
    TMgListado Listado;
    // The error log of a generation.
    TMgErrores Errores;

    // --- Wiring (not owned; nullptr restores the default) ----------------------------------
    // The connection every provider dataset of the engine reads through.
    void Conectar(SDCOMConnection* pConexion);
    void AsignarProgreso(IProgreso* pProgreso);
    void AsignarUbicacion(IUbicacionArchivos* pUbicacion);
    // The host window's company dataset (provider DtsPGnEmpre, for LE); without one the
    // engine reads the company through its own.
    void AsignarEmpresaVentana(SClientDataSet* pEmpresa);
    // The general library's log (nullptr: the module's DtmGnLibre).
    void AsignarLogGeneral(TGnLibreLog* pLog);
    // Name, tax identifier and logo of a company for the page headers of the reports.
    TEmpresaReporte EmpresaReporte(short pSmCodEmpr);
    // The general library's log the runs write to, and the progress of the run in progress
    // (a quiet one outside a run).
    TGnLibreLog& LogGeneral();
    IProgreso& ProgresoActual() { return Progreso(); }
    TDtmNmGenmg* Genmg() const { return FGenmg; }

    // --- Generation run --------------------------------------------------------------------
    // The one entry of a run: the request in, the result out. It takes the work folder's run
    // lock, reads the request's definitions, asks pUbicacion where each file goes (never
    // anything else), checks the outputs before anything is written, then generates every
    // file. Errors are logged as before; the library's error indicator tells whether any
    // file had one. Never throws: a run that cannot start says why in the result.
    TResultadoCorrida Generar(const TPedidoCorrida& pPedido, IProgreso& pProgreso,
                              IUbicacionArchivos& pUbicacion);
    // The request the parameters module holds: its generation rows, parameter copy and
    // employee selection (the main window fills them), for the session's company.
    TPedidoCorrida PedidoDeParametros() const;
    // Generar over PedidoDeParametros with the progress and file-location dialog handed at
    // creation; the result stays in UltimoResultado.
    void Magnetico();
    const TResultadoCorrida& UltimoResultado() const { return FResultado; }
    // Generates the file of the current definition (run row and QryNmCaban positioned).
    // A definition with REG_LINE below 1 is refused: an error row against its code, no file.
    void GenerarMagnetico();
    bool AbrirArchivoMagnetico();
    void CerrarArchivoMagnetico();
    void IniciarTotales();
    short ContarRegistros();
    short PosicionRegistroRepetido();
    void CopiarArchivoTemporal(short pSmRegistrosPorLinea);

    // --- Formatter -------------------------------------------------------------------------
    // Builds the line of a group of the current definition and writes it (CR LF) to the
    // temporary employee file (pBoTemporal: LG is raised by one first, and lowered again when
    // the line is not written) or to the magnetic file. "La descripción del registro N no
    // existe." when the group has no field rows.
    void ArmarRegistro(short pSmGrupo, bool pBoTemporal);
    // The line alone, without writing it (LG untouched).
    QString LineaRegistro(short pSmGrupo);

    // --- Payment source --------------------------------------------------------------------
    void SeleccionarFuenteDatos();
    QString ListaTiposNomina() const;
    vx::extended CalcularNeto();
    QString NombreEntidad(const QString& pStTipEnti, short pSmCodEnti, short pSmCodSucu);
    bool CargarDatosEmpleado();
    // Writes the temporary employee file. An employee's account goes into the file when it
    // is with the definition's entity (type and code); pension files take every pension fund.
    // An employee that fails writes no line and leaves the totals as they were, so the header
    // and totals records count only the records the file holds. NL = CE / REG_LINE rounded up.
    void CalcularArchivoTemporal();

    // --- Name splitting (the library functions of DMgEngin_Apellidos.h) --------------------
    static bool EsParticula(const QString& pStTexto, qint16 pSmModo);
    static QString SepararApellido(const QString& pStApellidos, qint16 pSmParte);

    // --- Definitions -------------------------------------------------------------------------
    // Reads the current QryNmCaban row and the field rows of QryNmDeban into the value the
    // formatter works from.
    void LeerDefinicion();
    const TDefinicionMagnetico& Definicion() const { return FDefinicion; }

    // Provider DtsPNmCaban (PSM_COD_EMPR), filter "cod_empr > 0": the definitions of the
    // chosen kind; the main window sets its statement and opens it.
    std::unique_ptr<SClientDataSet> QryNmCaban;
    // Provider DtsPNmDeban (PSM_COD_EMPR, PSM_COD_MAGN): field rows of one definition.
    std::unique_ptr<SClientDataSet> QryNmDeban;
    // Provider DtsPCtaReg (CODEMPR, CODMAGN): record groups (ORD_REGI, GEN_INTE).
    std::unique_ptr<SClientDataSet> QryCtaReg;
    // Provider DtsPFntDatos: net-pay rows.
    std::unique_ptr<SClientDataSet> QryFntDatos;
    // Provider DtsPSustituto (P_COD_EMPR, P_COD_EMPL, P_NRO_CONT).
    std::unique_ptr<SClientDataSet> QrySustituto;
    // Provider DtsPNmSuRel (CODEMPR, TIPENTI, CODENTI, CODSUCU): branch relation COD_RELA.
    std::unique_ptr<SClientDataSet> QryNmSuRel;
    // Local: the run rows of the request being generated (the fields of the parameters
    // module's generation rows).
    std::unique_ptr<SClientDataSet> CdsCorrida;
    // Provider DtsPEmpleados: the selection a request without an open one asks for.
    std::unique_ptr<SClientDataSet> QryEmpleadosCorrida;

    // --- State -------------------------------------------------------------------------------
    TTotalesMagnetico TotalesMagnetico;
    TDatosEmpleado DatosEmpleado;
    TFuenteDatos FFuenteDatos;               // set per definition by SeleccionarFuenteDatos

    std::unique_ptr<TArchivoTexto> FArchivoMagnetico;
    bool FArchivoMagneticoAbierto = false;
    QString FPathArchivoMagnetico;
    std::unique_ptr<TArchivoTexto> FArchivoPreCalculoEmpleados;
    static inline const QString kArchivoTemporal = vx::suite::TemporaryEmployeesFile();

    QStringList* FLstMagneticos = &FLstMagneticosPropia; // the main window's list of files / structures
    QString FStActUsua;                      // audit user of the rows the module stores
    // The identification mask of NI: the main window's text of IDE_NDIG zeros (empty: none).
    QString FStMascaraIdentificacion;
    int FInContadorErrores = 0;              // errors logged since the main window cleared it
    // SUNAT structures 11, 12, 22 chosen (set by the main window before a SUNAT run).
    bool gBoGenera011 = false;
    bool gBoGenera012 = false;
    bool gBoGenera022 = false;

private:
    class TConsultas;
    friend class TConsultas;
    // The definition editor's preview (DMgEngin_VistaPrevia.h): a generation into memory.
    friend TVistaPrevia VistaPreviaDefinicion(TDtmMgEngine& pEngine, const TDefinicionMagnetico& pDefinicion,
                                              const TPedidoCorrida& pPedido, int pInMaxEmpleados);

    // An entity branch: entity type, code and branch (no text put together per employee).
    struct TClaveSucursal
    {
        QString TipEnti;
        short CodEnti = 0;
        short CodSucu = 0;
        bool operator==(const TClaveSucursal&) const = default;
        friend size_t qHash(const TClaveSucursal& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.TipEnti, k.CodEnti, k.CodSucu);
        }
    };
    // A contract: the employee's code as a whole number and the contract number.
    struct TClaveContrato
    {
        qint64 CodEmpl = 0;
        QString NroCont;
    };
    // A row of NM_ENTID as the run needs it (looked up once per entity branch).
    struct TFilaEntidad
    {
        bool Existe = false;
        QString NomEnti;
        QString CodSuc1;
    };

    IProgreso& Progreso();
    SClientDataSet& Empleados();
    SClientDataSet& FilaCorrida();
    SClientDataSet& EmpresaVentana();
    short CodigoEmpresa() const;
    void CrearDatasets();
    TContextoRegistro Contexto(const TGrupoMagnetico& pGrupo);
    const TGrupoMagnetico& GrupoConCampos(short pSmGrupo) const;
    // The line of a group for the temporary file, LG raised by one (not written).
    QString LineaTemporal(short pSmGrupo);
    void LineaTemporal(short pSmGrupo, QString& pLinea);   // into a reused buffer
    void RegistrarError(const QVariant& pVaCodigo, const QString& pStMensaje);
    // Steps of Generar.
    void AbrirDefiniciones(const TPedidoCorrida& pPedido);
    void LlenarFilasCorrida(const TPedidoCorrida& pPedido);
    void VerificarSalidas() const;
    void AbrirEmpleados(const TPedidoCorrida& pPedido);
    void GenerarArchivos();
    void TerminarArchivo(TArchivoCorrida& pArchivo);
    QString ArchivoBaseDatos() const;
    void RefrescarGrupos();
    void FiltrarGrupos(const QString& pStGenInte);
    void LimpiarFiltroGrupos();
    void CargarNetos();
    bool CuentaDeLaEntidad(SClientDataSet& pEmpleados) const;
    void ProcesarEmpleado(const QList<short>& pGruposExtra);
    void GrabarListadoEmpleado();
    void AnotarEmpleado(bool pBoIncluido, const QString& pStMotivo);
    bool UbicarArchivos(IUbicacionArchivos& pUbicacion);
    void GenerarFilaCorrida();
    void EscribirGrupos(short pSmLineasTemporal);
    const TFilaEntidad& Entidad(const QString& pStTipEnti, short pSmCodEnti, short pSmCodSucu);
    QString RelacionSucursal(const QString& pStTipEnti, short pSmCodEnti, short pSmCodSucu);
    bool CapturarPagoPension();
    double CodigoEmpleadoActual();
    void CapturarTutor();
    void SumarTotalesEmpleado();
    void LimpiarMemorias();
    void OlvidarEmpleado();   // the lookups cached for one employee

    TDtmNmGenmg* FGenmg = nullptr;
    IProgreso* FProgreso = nullptr;
    std::unique_ptr<IProgreso> FProgresoMudo;
    IUbicacionArchivos* FUbicacion = nullptr;
    TUbicacionPorSeam FUbicacionPorSeam;
    SClientDataSet* FEmpresaVentana = nullptr;
    std::unique_ptr<SClientDataSet> QryGnEmpre;   // own company dataset (DtsPGnEmpre)
    TGnLibreLog* FLogGeneral = nullptr;
    std::unique_ptr<TGnLibreLog> FLogPropio;      // when no general library exists
    TGnLibreDatasets FDatasets;                   // ReConsultar
    const TPedidoCorrida* FPedido = nullptr;      // the request being generated
    TResultadoCorrida FResultado;                 // what it wrote, the last one after it
    TArchivoCorrida* FArchivoActual = nullptr;    // the file being generated
    SClientDataSet* FEmpleados = nullptr;         // the request's selection
    QStringList FAvisosEmpleado;                  // values the formatter changed, this employee
    QList<QString> FLineasEmpleado;               // the employee's lines, buffers kept between employees
    QString FImporteNE;                           // the employee's NE as the file and totals carry it
    QString FNombreProgreso;                      // the name the progress shows, buffer kept
    // The selection's row the run is on, read once for all that asks for these fields while
    // the run stays on it (Leida); outside the run's loop every read goes to the fields.
    struct TFilaSeleccion
    {
        bool Leida = false;
        vx::extended CodEmpl = 0;
        QString NroCont, TipEnti, NomEmpl, ApeEmpl;
        const SDataSet* De = nullptr;
        // The optional place fields of De (nullptr where it has none), found when the walk
        // over it begins.
        TField* Departamento = nullptr;
        TField* Municipio = nullptr;
        TField* Localidad = nullptr;
    };
    TFilaSeleccion FFila;
    std::unique_ptr<TConsultas> FConsultas;
    TDefinicionMagnetico FDefinicion;
    // While a preview runs: the definition as edited, generated instead of the stored one and
    // from its own groups, with no listing and no control rows (nullptr in a run).
    const TDefinicionMagnetico* FDefinicionVistaPrevia = nullptr;
    QStringList FLstMagneticosPropia;

    // Net pay of every contract for the current definition.
    TNetosContratos FNetos;
    bool FNetosCargados = false;
    QHash<TClaveSucursal, TFilaEntidad> FEntidades;     // by entity type, code and branch
    QHash<TClaveSucursal, QString> FRelaciones;         // COD_RELA by the same key
    QString FStAtributoEmpresa;
    bool FBoAtributoEmpresaLeido = false;
};

// The module's instance while it is loaded (set by CrearModulos).
extern TDtmMgEngine* DtmMgEngine;
