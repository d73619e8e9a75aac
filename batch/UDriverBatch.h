#pragma once
// The headless runner's logic: its options, the database it opens, the run session its
// options fill, the run and its reports and register, with no window: the data modules on a
// connection of its own, the dialogs of the engine answered from the options. The program
// vexora-batch creates one and calls Preparar, then Ejecutar.

#include "engine/DMgEngin_Corrida.h"
#include "engine/DMgEngin_Listado.h"
#include "host/VxUi.h"
#include "run/USesionCorrida.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <stdexcept>

namespace vx {
class TAppServer;
}
class SClientDataSet;
class SDCOMConnection;
class TProgreso;
struct TResultadoCorrida;

// Exit codes of the runner.
enum TSalidaBatch { sbSinErrores = 0, sbConErrores = 1, sbNoSePudo = 2, sbArchivosNoProducidos = 3 };

// A refusal of the options or of the data they name: the run cannot start (exit 2).
class EOpcionBatch : public std::runtime_error
{
public:
    explicit EOpcionBatch(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString Mensaje() const { return QString::fromStdString(what()); }
};

struct TOpcionesBatch
{
    QString Comando;                 // "init-db", "run" or "check"
    QStringList Rutas;               // check: the files and folders to check
    bool Demo = false;               // init-db --demo
    QString Tipo;                    // --kind: "BANCOS", "CTS", "AFP.Net", "SUNAT"
    QString Proceso = QStringLiteral("T"); // --process T|P (SUNAT)
    QStringList Items;               // --items; empty with TodosLosItems
    bool TodosLosItems = true;
    QString Desde, Hasta, FechaAbono; // --from, --to, --pay-date (YYYY-MM-DD)
    QStringList Nominas;             // --payroll letters N,E,A,C,P,X,V,D
    QString Fuente;                  // --source P|A
    QString Grupo;                   // --group
    QStringList Empleados;           // --employees
    QMap<QString, QString> Salidas;  // --output CODE=PATH
    QString Raiz;                    // --root
    QString BaseDatos;               // --db
    QString Empresa;                 // --company
    QString Usuario;                 // --user
    bool Silencioso = false;         // --quiet
    bool ListarIncluidos = false;    // --list-included
    QString Reporte11;               // --report11 1|2|3 (SUNAT structure 11)
    QString Reporte12;               // --report12 0|1 (SUNAT structure 12: .or5 or .REG)
    QString Provision;               // --provision CODE (SUNAT structure 22)
    // After a run: the reports and the payment register (UDriverBatch_Reportes.cpp).
    QString Listado;                 // --listing detallado|general (with --pdf)
    QString PdfListado;              // --pdf FILE
    bool Cheques = false;            // --cheques
    QString LibroListado;            // --xlsx FILE
    QString PdfNoIncluidos;          // --not-included FILE
    bool CualquierEstado = false;    // --any-state: the four criteria of the comparison,
    bool CualquierPago = false;      // --any-payment   each one dropped by its option
    bool CualquierEntidad = false;   // --any-entity
    bool CualquierFechaCuenta = false; // --any-account-date
    QString PdfErrores;              // --errors FILE
    bool Registro = false;           // --register
    bool Ayuda = false;              // --help
};

// Reads the arguments (without the program name). EOpcionBatch names the fault.
TOpcionesBatch LeerOpcionesBatch(const QStringList& argumentos);
QString AyudaBatch();
// The arguments as the runner's one parser (QCommandLineParser) reads them: the options in
// the order given, each with its value (empty for a flag; "--name=value" or "--name value"),
// and the positional arguments in order.
struct TArgumentosBatch
{
    QList<QPair<QString, QString>> Opciones;   // ("--kind", "BANCOS")
    QStringList Posicionales;
};
// pConValor and pBanderas: the long names ("--kind") a command knows ("--help" also answers
// to "-h"). An unknown option is refused with pStDesconocida ("%1": the option as written;
// empty: unknown options are passed over), one without its value with "--name necesita un
// valor." (EOpcionBatch).
TArgumentosBatch LeerArgumentos(const QStringList& argumentos, const QStringList& pConValor,
                                const QStringList& pBanderas, const QString& pStDesconocida);
// The options of init-db, run and check: those that take a value, and the flags.
QStringList OpcionesConValorBatch();
QStringList BanderasBatch();
// The run session the options choose (company and user as given; the catalog empty). Without
// --payroll the kind's own payroll, without --source and --pay-date what a new parameter row
// proposes.
TSesionCorrida SesionDeOpciones(const TOpcionesBatch& opciones);
// A message for the terminal: without the bold marks of the error list, CR as a blank.
QString SinMarcas(QString texto);
// "YYYY-MM-DD" to a date; EOpcionBatch naming the option when it is not a real date.
QDate FechaOpcion(const QString& texto, const QString& opcion);

class TDriverBatch
{
public:
    TDriverBatch(QTextStream& salida, QTextStream& errores);
    ~TDriverBatch();

    // Reads the options, sets the root folder, opens (init-db: creates) the database and
    // readies the session. Returns -1 when Ejecutar is to run; otherwise the exit code (help,
    // init-db, check, definitions, a refusal).
    int Preparar(const QStringList& argumentos);
    // The user of the session: --user, else BATCH.
    QString UsuarioSesion() const;
    // The run the options ask for, then its reports and register; the exit code.
    int Ejecutar();
    // Frees the data modules and the session's server.
    void Terminar();
    // Whether the arguments ask for a report that draws (a PDF or the workbook): only then
    // does the program need Qt GUI (and chooses its offscreen platform).
    static bool PideReportesQueDibujan(const QStringList& argumentos);

    const TOpcionesBatch& Opciones() const { return FOpciones; }
    // "definitions export|import|check": definitions as files, with no window (in
    // UDriverBatch_Definiciones.cpp).
    static bool EsOrdenDefiniciones(const QStringList& argumentos);
    vx::ScriptedUi& Seam() { return FSeam; }

private:
    int EjecutarDefiniciones(const QStringList& argumentos);
    int ListarCatalogo();   // definitions catalog
    int CrearBaseDatos();
    void AbrirBaseDatos();
    // The data modules on the runner's own connection and the session's globals, as the
    // module load gives them to its window.
    void PrepararModulos();
    void ElegirEmpresa();
    QStringList ItemsElegidos();
    // The kind's employees for the period (those of --employees only), opened on the
    // parameters module's selection as the window's query by example opens them.
    void SeleccionarEmpleados();
    // One run over every chosen item: one listing for all files. The exit code of its result.
    int GenerarCorrida(const QStringList& codigos);
    std::unique_ptr<TProgreso> CrearProgreso() const;
    void InformarResultado(const TResultadoCorrida& resultado);
    // The reports and the register the options ask for, built from the run's result; the exit
    // code when one failed, else pCodigo.
    int Seguimientos(int pCodigo);
    void ExportarListado(bool pDetallado, bool pCheques, const QString& pStPdf, const QString& pStLibro);
    void ExportarNoIncluidos();
    void ExportarErrores();
    void GenerarRegistro();
    // What the listing reports print for this run.
    TDatosReporteListado DatosReporte() const;
    // The report paths of the options through the rule of the run's own outputs, before any
    // report is written: never the database or a file of its folder, never a work file of the
    // run, never one of pSalidas (the run's files: path, whose), never two reports on one
    // path. EOpcionBatch with the refusal.
    void VerificarRutasReportes(const QList<QPair<QString, QString>>& pSalidas) const;
    // Answers the report preview by writing the report as a PDF at pStRuta (empty: nothing).
    void PdfDeLaVistaPrevia(const QString& pStRuta);
    static QString ResumenCorrida(const TResultadoCorrida& resultado);
    void Linea(const QString& texto);
    void Error(const QString& texto);

    QTextStream& FSalida;
    QTextStream& FErrores;
    TOpcionesBatch FOpciones;
    std::unique_ptr<vx::TAppServer> FServidor;
    std::unique_ptr<SDCOMConnection> FConexion;
    std::unique_ptr<SClientDataSet> FTemporal;
    vx::ScriptedUi FSeam;
    // The choices of the options with what the database offers (companies, the kind's items,
    // prototype groups).
    TSesionCorrida FSesion;
    TPedidoCorrida FPedido;
    TResultadoCorrida FResultado;
    bool FModulos = false;
};
