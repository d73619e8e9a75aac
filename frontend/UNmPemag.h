#pragma once
// TFrmNmPemag: the module's main window. The user picks the file kind, ticks the
// definitions (or SUNAT structures), fills the run parameters, selects employees and
// accepts; the window drives the progress window and the engine's run, then offers the
// follow-up buttons. Every decision lives in a handler that tests call directly.

#include "engine/DMgEngin_Corrida.h"
#include "engine/DMgEngin_Listado.h"
#include "host/runtime/VxRuntime.h"
#include "host/ui/Ugnproce_Forma.h"
#include "run/USesionCorrida.h"

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;
class SClientDataSet;
class SDataSet;
class SDataSource;
class TField;
class TFrmInfoP50;
class TProgreso;
class TVexoraDBgrid;
class TVxCmbCodigo;
class TVxFecha;
class TVxRadioGroup;

// What the user typed into the main window, by code and text (the controls' own words).
struct TValoresVentana
{
    QString Empresa;
    int Tipo = -1;            // RGTipoMagnetico's item
    int Proceso = -1;         // RdGrpProcesoSunat's item
    QStringList Marcados;     // codes of the ticked items
    QString Inicial, Final, Abono;
    int Fuente = -1;          // RGFuenteDatos's item
    QString Nominas;          // "S"/"N" per payroll box, in CasillasNomina's order
    QString Secuencia;
    QString Grupo;            // prototype-group code
};

class TFrmNmPemag : public TFrmFormaProcesos
{
    Q_OBJECT
public:
    // Builds the controls and runs FormCreate (which opens the session's connection and
    // selects the session's company): the generation parameters module (DtmNmGenmg) and
    // the engine (DtmMgEngine) must exist already. Callers do not call FormCreate again.
    explicit TFrmNmPemag(QWidget* parent = nullptr);
    ~TFrmNmPemag() override;

    // --- Handlers (called by the controls and by the tests) -------
    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void cmbEmpresaChange(QObject* Sender) override;
    void RGTipoMagneticoClick(QObject* Sender = nullptr);
    void RdGrpProcesoSunatClick(QObject* Sender = nullptr);
    void RGFuenteDatosClick(QObject* Sender = nullptr);   // writes "P" / "A" into fnt_data
    void chkTodosMouseDown();               // a click counts only after a mouse press
    void chkTodosClick(QObject* Sender = nullptr);
    void ChckLstBxMagneticosClick(QObject* Sender = nullptr);
    void SpdBtnVerDatosClick(QObject* Sender = nullptr);
    void SpdBtnVerSeleccionClick(QObject* Sender = nullptr);
    void BitBtnAceptaClick(QObject* Sender = nullptr);
    void BtnErroresClick(QObject* Sender = nullptr);
    void BtnMagneticoClick(QObject* Sender = nullptr);
    void BtnListadoClick(QObject* Sender = nullptr);
    void BtnNoIncluidosClick(QObject* Sender = nullptr);
    void BtnRegistroClick(QObject* Sender = nullptr);
    void MnuPrepararPaginaClick(QObject* Sender = nullptr);
    void MnuAcercaDeClick();   // "Ayuda" -> "Acerca de...": version, database, root
    // Closes the definition editors (each asks about its unsaved changes); false when one
    // was kept open.
    bool CerrarEditores();
    void BtnFormatoFechaClick(QObject* Sender = nullptr);
    void EdtFecInicExit(QObject* Sender = nullptr);
    void EdtFecFinaExit(QObject* Sender = nullptr);
    void EdtFecApliExit(QObject* Sender = nullptr);
    // True when the key may be typed into a date edit (digits, backspace, tab, return,
    // bell and the locale's date separator).
    static bool TeclaFechaPermitida(QChar key);

    // Runs a handler the way a user action does: a failure is shown in a message box
    // (application title as caption) and goes no further. False when it failed.
    bool Ejecutar(const std::function<void()>& accion);

    QString CodProg() const;
    QString CodUsua() const;

    // Opens each window this one opens (editor, progress, SUNAT parameters and validation,
    // report preview, the side dialogs) at pTamano and names every control that does not fit,
    // as "window title: control". The host's check calls it by name.
    Q_INVOKABLE QStringList ComprobarVentanas(QSize pTamano);

    // --- The end of a run ---------------------------------------------------------------------
    // One row per file (name, real path, lines, "included de selected" employees, state),
    // then one per finding of the validation.
    static QList<QStringList> FilasResumen(const TResultadoCorrida& pResultado);
    // The counts under the rows, and where the listing went.
    static QString TextoResumen(const TResultadoCorrida& pResultado);
    // The folder of the run's files (of the first one written; else the kind's work folder).
    QString CarpetaResultado() const;
    void AbrirCarpetaClick();
    // How "Abrir carpeta" opens a folder (the desktop's open action); tests replace it.
    std::function<bool(const QString& pStCarpeta)> AbrirCarpeta;
    QGroupBox* GrpResumen = nullptr;               // " Resultado de la generación "
    QTableWidget* GrdResumen = nullptr;
    QLabel* LblResumen = nullptr;
    QPushButton* BtnAbrirCarpeta = nullptr;
    QPushButton* BtnVerErrores = nullptr;
    // The progress window of the last run, left open for the user to read and close.
    TFrmInfoP50* FrmInfoTerminado() const;

    // --- What the user typed ----------------------------------------------------------------
    TValoresVentana TomarValores() const;
    void DevolverValores(const TValoresVentana& pValores);
    // The file under the root that remembers the last values between sessions.
    static QString ArchivoValores();
    void GuardarValores() const;
    void GuardarValoresSinFallar() const;   // a file that cannot be written is only reported
    // Brings back the values of the last session (the window shown on a desk does it once;
    // from then on it writes them back after each run and on close).
    void RecordarValores();

    // Kind code of the chosen file kind: "BAN", "AFC", "AFP" or "SUNAT" (kept in the
    // generation parameters module, where the employee query reads it).
    QString TipoMagnetico() const;

    // --- Employee selection ----------------------------------------------------------------
    // The statement of the employees for a kind code; with a prototype group it adds the
    // group's condition (":PSM_COD_GPRO"). The company is bound as ":PSM_COD_EMPR".
    static QString SentenciaEmpleados(const QString& pStTipo, bool pBoConGrupo);
    // Title of the employee grid for a record count: " Selección de Empleados (n Reg.) ".
    static QString TituloSeleccion(int pInRegistros);
    // Before the query by example opens the employees: parameters of the statement.
    void SetupParametrosEmpleados(SClientDataSet* pDataset);
    // Department, municipality and locality names of the current employee row.
    void CalcularCamposEmpleado(SDataSet* pDataset);

    // Indexes of the ticked items of the check list.
    QList<int> ItemsMarcados() const;
    // The generation rows as the dialogs take them: maps with cod_magn, nom_magn, dir_fisi.
    QVariantList FilasGeneracion() const;

    // --- Controls ------------------------------------------------------------------------
    TVxRadioGroup* RGTipoMagnetico = nullptr;      // "BANCOS", "CTS", "AFP.Net", "SUNAT"
    TVxRadioGroup* RdGrpProcesoSunat = nullptr;    // "T - REGISTRO", "P - PLAME"
    QListWidget* ChckLstBxMagneticos = nullptr;
    QStringList* FListCode = nullptr;              // code of each item of the check list
    QWidget* PnlGrupoPrototipos = nullptr;
    TVxCmbCodigo* VxCmbGprot = nullptr;
    TVxRadioGroup* RGFuenteDatos = nullptr;        // " Fuente de datos ": "P" / "A"
    QGroupBox* GrpFechas = nullptr;                // " Fechas de Acumulación en Fuente de Datos "
    QLineEdit* EdtFecInic = nullptr;
    QLineEdit* EdtFecFina = nullptr;
    QLineEdit* EdtFecApli = nullptr;
    TVxFecha* VxFecInic = nullptr;
    TVxFecha* VxFecFina = nullptr;
    TVxFecha* VxFecApli = nullptr;
    QGroupBox* GrpTiposNomina = nullptr;           // " Tipos de Nómina "
    QCheckBox* ChkNomNorm = nullptr;
    QCheckBox* ChkNomExtr = nullptr;
    QCheckBox* ChkNomAdic = nullptr;
    QCheckBox* ChkNomCesa = nullptr;
    QCheckBox* ChkNomPrim = nullptr;
    QCheckBox* ChkNomVaca = nullptr;
    QCheckBox* ChkNomDefi = nullptr;
    QCheckBox* ChkNomPrix = nullptr;
    QLineEdit* EdtSecEmpl = nullptr;
    QCheckBox* chkTodos = nullptr;
    QToolButton* SpdBtnVerDatos = nullptr;
    QToolButton* SpdBtnVerSeleccion = nullptr;
    QLabel* LblSeleccion = nullptr;                // title over the employee grid
    TVexoraDBgrid* DBGrdSeleccion = nullptr;
    SDataSource* DtsEmpleados = nullptr;
    SDataSource* DtsParametros = nullptr;          // the parameter row of DtmNmGenmg
    QPushButton* BtnFormatoFecha = nullptr;        // "Formato de Fecha para el servidor..."
    QPushButton* BtnErrores = nullptr;
    QPushButton* BtnMagnetico = nullptr;
    QPushButton* BtnListado = nullptr;
    QPushButton* BtnNoIncluidos = nullptr;
    QPushButton* BtnRegistro = nullptr;
    QAction* MnuPrepararPagina = nullptr;
    QLabel* LblGuia = nullptr;                     // where to begin, on a database without companies

    // The eight payroll boxes with their fields of the parameter row, in field order
    // nom_norm, nom_extr, nom_adic, nom_cesa, nom_prim, nom_prix, nom_vaca, nom_defi.
    QList<QPair<QCheckBox*, QString>> CasillasNomina() const;

    // The choices the controls show, as the run session takes them (the period as last
    // parsed into FDtFechaInicial / FDtFechaFinal).
    TSesionCorrida SesionDeLaVentana() const;
    // The request Accept hands the engine, built by the session from the controls and the
    // parameters module's generation rows.
    TPedidoCorrida PedidoDeLaVentana();
    // What the last Accept wrote and left out.
    const TResultadoCorrida& UltimoResultado() const { return FResultado; }

    // How Accept makes the progress model it shows.
    std::function<std::unique_ptr<TProgreso>()> CrearModeloProgreso;
    // The progress window of the run in progress (nullptr outside Accept).
    TFrmInfoP50* FrmInfoP50 = nullptr;

    // --- Run-wide values kept for the engine ------------------------------------------------
    vx::TDateTime FDtFechaInicial = 0;     // parsed from "Inicial:"
    vx::TDateTime FDtFechaFinal = 0;       // parsed from "Final:"
    QString FStCodigoReporte11;            // SUNAT parameters dialog: report-11 code
    int FInOpcionReporte12 = 0;            // SUNAT parameters dialog: report-12 choice
    QString FStNitEmpresa;                 // company's tax identifier
    int FInIdeNdig = 0;                    // country's identification length
    QString FStCerosIdentificacion;        // FInIdeNdig zeros, empty when 0
    bool FBoErrorGeneracion = false;       // raised by the engine during a run
    QString FStNominasSeleccionadas;       // selected-payroll text for the listing reports
    QString FStSentenciaEmpleados;         // employee statement kept for the run
    // The kind (and SUNAT process) the open selection was made for; a selection made for
    // another one is discarded, and Accept then builds the current kind's (FBoSeleccionDescartada).
    QString FStSeleccionDe;
    bool FBoSeleccionDescartada = false;
    QString ClaveSeleccion() const;
    void DescartarSeleccionAjena();
    int FInGrupoCorrida = 0;               // prototype-group choice of the last run
    QString FStGrupoCorrida;
    // What the listing reports' value handler answers for the last run.
    TDatosReporteListado DatosReporte() const;

private:
    void SoltarModulos(); // what the window handed the data modules, taken back
    void CrearControles();
    QWidget* CrearPanelTipo();
    QWidget* CrearPanelParametros();
    QWidget* CrearPanelSeleccion();
    QWidget* CrearPanelResultados();
    QWidget* CrearPanelResumen(QWidget* pPadre);
    void MostrarResumen();
    void ConectarDatasets();

    // Parameter row <-> controls.
    SDataSet& FilaParametros() const;
    TField* CampoParametroParaEditar(const QString& pStCampo);
    void MostrarParametros();
    void HabilitarParametros(bool pBoHabilitar);
    void AsignarFechaDesdeEdicion(QLineEdit* pEdit, const QString& pStCampo, vx::TDateTime* pDestino);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Kind change and check list.
    void LlenarListaMagneticos();
    void LlenarListaDefiniciones();
    void LlenarListaSunat();
    void LlenarGruposPrototipo();

    // Selection look of the employee grid.
    void AspectoGrilla(bool pBoSeleccion);
    void ActualizarTitulo();

    // Accept for the layout kinds.
    void AceptarMagnetico(TFrmInfoP50& pProgreso);
    void AceptarSunat(TFrmInfoP50& pProgreso);
    void TerminarGeneracion();
    void AnotarRutasElegidas();
    void MostrarValidacionSunat();
    void MostrarAvisosDefiniciones();
    TResultadoCorrida FResultado;

    bool FBoClickConRaton = false;
    bool FBoRecordarValores = false;
    std::unique_ptr<TFrmInfoP50> FFrmInfoTerminado;  // a window on a desk: its values are remembered
    void showEvent(QShowEvent* event) override;
    bool FBoMostrando = false;        // controls being filled from the row: no write-back
    QHash<QString, QVariantList> FCacheLocalizacion; // "Localizacion" answers by place
    QStringList FLstMagneticosPropia; // the engine's list when it has none of its own
};

// The module's main window while the module is loaded (set by CrearModulos).
extern TFrmNmPemag* FrmNmPemag;
