#pragma once
// TDtmMgSunat: the SUNAT run. For the period and the selected workers it writes one
// declaration file per chosen structure of SUNAT's T-REGISTRO registry or PLAME declaration
// into the SUNAT folder, registers each file as a run row, and keeps the declaration history.
//
// Every structure routine goes through one frame (EjecutarEstructura): the file through the
// product's output writer (complete under its final name, or absent), its registration, the
// reference data, the history switch, the structure's employee filter, and one handler per
// worker that builds the worker's lines before any is written, so a worker that fails leaves
// nothing behind. The routines of the structures are looked up by number; a number the
// product has no routine for yet is reported, never faked.
//
// Like the engine, this floor links no widgets: the parameters dialog's answers come in the
// request, the progress through IProgreso.

#include "engine/DMgEngin_Corrida.h"
#include "runtime/VxRuntime.h"
#include "sunat/DMgSunat_Historia.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IProgreso;
class SClientDataSet;
class SDataSet;
class SDCOMConnection;
class TArchivoTexto;
class TDtmMgEngine;
class TDtmMgSunat;
class TField;

// The three families of file names.
enum class TFamiliaSunat
{
    Plame,        // "0601" + yyyy + mm + RUC + extension
    TRegistro,    // "RP_" + RUC + extension
    Dependientes  // "RD_" + RUC + "_" + ddmmyyyy of the run's day + "_ALTA.TXT" / "_BAJA.TXT"
};

// One file of a structure, as the frame writes it.
struct TEstructuraSunat
{
    int Numero = 0;       // the structure: its error prefix and its history switch
    int Registro = 0;     // the registration number of its run row
    TFamiliaSunat Familia = TFamiliaSunat::TRegistro;
    QString Extension;    // ".rem", ".or5", ".txt", "_BAJA.txt"...
    QString Filtro = QStringLiteral("COD_EMPL > 0");   // on the employees; begins "COD_EMPL > 0"
    // The worker-parameters lookup ("Funcionario NO existe en Parametros SUNAT"); off for the
    // structures that read all their data from queries of their own.
    bool BuscarParametros = true;
    // Whether the frame opens the worker parameters (SClntNmPesun, every column of every
    // contract) for the structure; off where the structure reads what it needs itself.
    bool AbrirParametros = true;
    // Once the reference data is open, before the first worker; a throw fails the structure
    // as a failure to open its data would.
    std::function<void()> Preparar;
    // The current worker's lines (no line end); may be empty; a throw keeps the worker out.
    std::function<QStringList()> Lineas;
    // After the worker's lines are written: the history rows (the argument: HistoriaActiva).
    std::function<void(bool)> Historia;
    // Fields of every line; 0: those of SUNAT's structure of the number (CamposEstructura).
    int Campos = 0;
};

// A structure routine: the structure's own selection, then EjecutarEstructura per file.
using TRutinaEstructura = std::function<void(TDtmMgSunat&)>;

// The product's structure routines by number (the structure units add theirs here).
QHash<int, TRutinaEstructura> RutinasEstructurasSunat();

class TDtmMgSunat : public QObject
{
    Q_OBJECT
public:
    // The owner is the application object; the module's instance is DtmMgSunat. The engine
    // gives the parameters module and the run rows.
    TDtmMgSunat(QObject* owner, TDtmMgEngine& pEngine);
    ~TDtmMgSunat() override;

    void Conectar(SDCOMConnection* pConexion);

    // The one entry of a SUNAT run: the request's structures (Salidas, codes = structure
    // numbers, in the order the user checked them) run last first. Never throws.
    TResultadoCorrida Generar(const TPedidoCorrida& pPedido, IProgreso& pProgreso);

    // The routine of one structure number; 8, 16 and numbers outside 1..30 select nothing.
    void MagneticosSUNAT(short pSmNumero);
    // Reopens the company's reference datasets and the history tables.
    void PrepararDatosSunat(bool pBoParametros = true);
    // Replaces or adds the routine of a number (the product's come from RutinasEstructurasSunat).
    void AsignarRutina(int pInNumero, TRutinaEstructura pRutina);

    // --- The frame ---------------------------------------------------------------------------
    void EjecutarEstructura(const TEstructuraSunat& pEstructura);
    QString NombreArchivo(TFamiliaSunat pFamilia, const QString& pStExtension) const;
    static QString PrefijoError(int pInEstructura);
    static QString CarpetaSunat();   // "C:\Vexora\Ruda\nm\wrk\SUNAT\"
    // Fields of a line of SUNAT's structure (".edd"/".ldd" by their extension); 0 unknown.
    static int CamposEstructura(int pInEstructura, const QString& pStExtension);
    // A line the frame would write: a control character or a field count other than the
    // structure's is the worker's error, naming the field where it can.
    static void VerificarLinea(const QString& pStLinea, int pInCampos);
    // Test seam: called after a structure's file is published, before its history is
    // committed (the argument: the structure). A throw there leaves the file without the
    // new history, the earlier history of the period untouched.
    std::function<void(int)> AntesDeGuardarHistoria;

    // --- Helpers the structures share (current worker of Empleados()) -----------------------
    // A value as it goes into a field: "|", a line break or any other control character
    // would break SUNAT's line, so it is an error for the worker that names the field.
    static QString Escribible(const QString& pStValor, const QString& pStCampo);
    // A stored text column ("" when null), through Escribible, without the blanks around it
    // (no SUNAT field begins or ends with one).
    static QString TextoCampo(SDataSet& pDataset, const char* pStCampo);
    // A text field of SUNAT's form: trimmed, cut at its maximum, never beginning or ending
    // with a blank; an absent value is an empty field.
    static QString TextoSunat(const QString& pStValor, int pInMaximo);
    // A code at its table's width, zero-filled ("1" -> "01"); empty stays empty. A value of
    // other characters than digits, or wider than the table's codes, is the worker's error.
    static QString CodigoSunat(const QString& pStValor, int pInAncho, const QString& pStCampo);
    // An amount of SUNAT's form: a units digit, at most two decimals, "." ("0.95", "0",
    // "1500.5"); with more than pInEnteros integer digits (or below pExMinimo) it is the
    // worker's error, never cut.
    static QString MontoSunat(vx::extended pExImporte, int pInEnteros, const QString& pStCampo,
                              vx::extended pExMinimo = -1e300);
    // SUNAT's document type (Tabla 3) and number, each followed by "|". A worker without a
    // document type SUNAT knows is an error for the worker (never "00").
    QString IdentificacionTrabajador();
    QString TipoDocumentoSunat(const QString& pStLetra);
    QString PaisEmisorDocumento();
    // Fitted to a width with a fill: right-justified, a longer value keeps its first characters.
    static QString AjustarSunat(qint16 pSmLongitud, const QString& pStValor, QChar pChRelleno);
    static QString TextoSinAjuste(qint16 pSmLongitud, const QString& pStCadena, QChar pChTruncamiento,
                                  QChar pChRelleno, QChar pChJustificacion);
    bool IngresoEnPeriodo();
    // The selected contracts of each worker under a structure's filter, in the order the
    // frame walks them: a person is declared once per file, at the first of them.
    QHash<qint64, QStringList> ContratosPorTrabajador(const QString& pStFiltro);
    // The current worker among the file's people left out, with the reason (an error of the
    // run), while the rest of the worker's lines are written (a dependant not declared).
    void AnotarNoIncluido(const QString& pStMotivo);
    bool CeseEnPeriodo();
    // "0.00" with "." whatever the desk's decimal separator: SUNAT reads only that.
    static QString FormatearMontoSunat(vx::extended pExImporte);
    // Any picture pattern ("######0.##", "#######.##"…) with "." as the decimal separator.
    static QString FormatearPatronSunat(const QString& pStPatron, vx::extended pExImporte);
    // "dd/mm/yyyy" with "/" whatever the desk's date separator; empty for a zero date.
    static QString FormatearFechaSunat(vx::TDateTime pDtFecha);

    // --- Run values --------------------------------------------------------------------------
    vx::TDateTime FechaInicial() const { return FDtFechaInicial; }
    vx::TDateTime FechaFinal() const { return FDtFechaFinal; }
    QString RucEmpresa;          // the company's RUC without decimals; empty when it has none
    // The request's data source: "P" pre-payroll (NM_PRENO), "A" accumulated (NM_ACUMU); the
    // structures that read payroll amounts take their table from it (FuenteDatosDe).
    QString FntData = QStringLiteral("P");
    int CodigoEmpresa() const { return FInEmpresa; }
    TParametrosSunat Parametros; // the parameters dialog's choices
    bool HistoriaActiva = false; // of the structure being written

    SClientDataSet& Empleados();             // the workers, filtered by the structure
    SClientDataSet& ParametrosTrabajador();  // SClntNmPesun on the current worker
    void AbrirParametrosTrabajador();          // SClntNmPesun opened for the company
    // An error line of the run (and of the structure's file while one is written): the key
    // and the message (LineaErrorCorrida).
    void AnotarError(const QVariant& pVaClave, const QString& pStMensaje);
    IProgreso& Progreso();
    TDtmMgEngine& Engine() { return FEngine; }
    const TResultadoCorrida& UltimoResultado() const { return FResultado; }

    // Structure catalogue (SPrvdrNmMdape, P_COD_EMPR) and reference data (PrepararDatosSunat).
    std::unique_ptr<SClientDataSet> SClntNmMdape;
    std::unique_ptr<SClientDataSet> SClntNmCentp;
    std::unique_ptr<SClientDataSet> SClntGnDempr;
    std::unique_ptr<SClientDataSet> SClntNmPesun;
    std::unique_ptr<SClientDataSet> SClntNmParam;
    std::unique_ptr<SClientDataSet> SClntNmMdeja;
    std::unique_ptr<SClientDataSet> SClntGnPaise;
    std::unique_ptr<SClientDataSet> SClntGnEmpre;
    // Holder of the provision chosen for structure 22 (SPrvdrNmPropa).
    std::unique_ptr<SClientDataSet> SClntNmPropa;
    // The workers a request without an open selection asks for (DtsPEmpleados).
    std::unique_ptr<SClientDataSet> QryEmpleadosSunat;
    TMgHistoriaSunat Historia;

    // Opens the structure catalogue of a company (the parameters dialog reads it too).
    void AbrirCatalogo(int pInEmpresa);

private:
    void AbrirEmpleados(const TPedidoCorrida& pPedido);
    // The request's structures as the window names them, "<number>.<name>", in its order.
    QStringList NombresEstructuras(const TPedidoCorrida& pPedido);
    // The structures, last first, while the progress lets it; a failing one is an error and
    // the next one runs.
    void ProcesosSUNAT(const QList<TSalidaCorrida>& pSalidas, const QStringList& pNombres);
    void Registrar(int pInRegistro, const QString& pStNombre);
    void ProcesarTrabajador(const TEstructuraSunat& e, TArchivoTexto& archivo, TArchivoCorrida& resultado);
    void AnotarFallaTrabajador(const TEstructuraSunat& e, bool pBoEscrito, const QString& mensaje,
                               TArchivoCorrida& resultado);
    bool BaseDatosDisponible();
    TEmpleadoCorrida EmpleadoActual();
    QString CodigoEmpleadoTexto();

    TDtmMgEngine& FEngine;
    SDCOMConnection* FConexion = nullptr;
    IProgreso* FProgreso = nullptr;
    SClientDataSet* FEmpleados = nullptr;
    QHash<int, TRutinaEstructura> FRutinas;
    vx::TDateTime FDtFechaInicial = 0;
    vx::TDateTime FDtFechaFinal = 0;
    int FInEmpresa = 0;
    TResultadoCorrida FResultado;
    TArchivoCorrida* FArchivoActual = nullptr;
    QString FStItemActual;
    // The document types found while a structure runs (SClntGnDempr does not change then):
    // one lookup per letter instead of one per worker.
    QHash<QChar, QString> FTiposDocumento;
    bool FGuardarTiposDocumento = false;
    // The worker's fields of the employee list, looked up once while a structure goes over
    // its workers (the list is not opened again then); null where the list lacks one.
    struct TCamposEmpleado
    {
        TField* CodEmpr = nullptr;
        TField* CodEmpl = nullptr;
        TField* NroCont = nullptr;
        TField* RelEmpl = nullptr;
        TField* TipDocu = nullptr;
    };
    TCamposEmpleado FCampos;
    bool FCamposVigentes = false;
    // The keys SUNAT takes once per file (those the check knows), and the contract that
    // wrote each in the current file.
    QList<QList<int>> FClavesUnicas;
    QHash<QString, QString> FClavesEscritas;
    // SClntNmPesun as this run read it, for the company it was read for.
    bool FParametrosLeidos = false;
    int FEmpresaParametros = 0;
    // Where each worker was found in them (0: not there), for as many rows as were counted.
    QHash<QPair<quint64, QString>, int> FFilasParametros;
    int FFilasContadas = -1;
    bool UbicarParametros(double pDbCodEmpl, const QString& pStNroCont);
    TField* CampoEmpleado(TField* TCamposEmpleado::*pCampo, const QString& pStNombre);
};

// The module's instance while it is loaded (set by CrearModulos).
extern TDtmMgSunat* DtmMgSunat;
