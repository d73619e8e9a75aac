#pragma once
// TFrmNmPemag: the module's main window. The user picks the file kind, ticks the
// definitions (or SUNAT structures), fills the run parameters, selects employees and
// accepts; the window drives the progress window and the engine's run, then offers the
// follow-up buttons. Every decision lives in a handler that tests call directly.

#include "host/runtime/VxRuntime.h"
#include "host/ui/Ugnproce_Forma.h"

#include <QString>
#include <QStringList>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TFrmInfoP50;
class TVexoraDBgrid;
class TVxCmbCodigo;
class TVxFecha;
class TVxRadioGroup;

class TFrmNmPemag : public TFrmFormaProcesos
{
    Q_OBJECT
public:
    // Builds the controls and runs FormCreate (which opens the session's connection and
    // selects the session's company): the generation parameters module (DtmNmGenmg) and
    // the engine (DtmMgEngine) must exist already. Callers do not call FormCreate again.
    explicit TFrmNmPemag(QWidget* parent = nullptr);
    ~TFrmNmPemag() override;

    // --- Handlers (called by the controls, by the batch driver and by the tests) -------
    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void cmbEmpresaChange(QObject* Sender) override;
    void RGTipoMagneticoClick(QObject* Sender = nullptr);
    void RdGrpProcesoSunatClick(QObject* Sender = nullptr);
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
    void EdtFecInicExit(QObject* Sender = nullptr);
    void EdtFecFinaExit(QObject* Sender = nullptr);
    // True when the key may be typed into a date edit (digits, backspace, tab, return,
    // bell and the locale's date separator).
    static bool TeclaFechaPermitida(QChar key);

    QString CodProg() const;
    QString CodUsua() const;

    // Kind code of the chosen file kind: "BAN", "AFC", "AFP" or "SUNAT".
    QString TipoMagnetico() const { return FStTipoMagnetico; }

    // --- Controls ------------------------------------------------------------------------
    TVxRadioGroup* RGTipoMagnetico = nullptr;      // "BANCOS", "CTS", "AFP.Net", "SUNAT"
    TVxRadioGroup* RdGrpProcesoSunat = nullptr;    // "T - REGISTRO", "P - PLAME"
    QListWidget* ChckLstBxMagneticos = nullptr;
    QStringList* FListCode = nullptr;              // code of each item of the check list
    QWidget* PnlGrupoPrototipos = nullptr;
    TVxCmbCodigo* VxCmbGprot = nullptr;
    TVxRadioGroup* RGFuenteDatos = nullptr;        // " Fuente de datos ": "P" / "A"
    QLineEdit* EdtFecInic = nullptr;
    QLineEdit* EdtFecFina = nullptr;
    QLineEdit* EdtFecApli = nullptr;
    TVxFecha* VxFecInic = nullptr;
    TVxFecha* VxFecFina = nullptr;
    TVxFecha* VxFecApli = nullptr;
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
    QPushButton* BtnErrores = nullptr;
    QPushButton* BtnMagnetico = nullptr;
    QPushButton* BtnListado = nullptr;
    QPushButton* BtnNoIncluidos = nullptr;
    QPushButton* BtnRegistro = nullptr;
    QAction* MnuPrepararPagina = nullptr;

    // --- Run-wide values kept for the engine ------------------------------------------------
    vx::TDateTime FDtFechaInicial = 0;     // parsed from "Inicial:"
    vx::TDateTime FDtFechaFinal = 0;       // parsed from "Final:"
    QString FStCodigoReporte11;        // SUNAT parameters dialog: report-11 code
    int FInOpcionReporte12 = 0;        // SUNAT parameters dialog: report-12 choice
    QString FStNitEmpresa;             // company's tax identifier
    int FInIdeNdig = 0;                // country's identification length
    QString FStCerosIdentificacion;    // FInIdeNdig zeros, empty when 0
    bool FBoErrorGeneracion = false;   // raised by the engine during a run
    QString FStNominasSeleccionadas;   // selected-payroll text for the listing reports
    QString FStSentenciaEmpleados;     // employee statement kept for the run

private:
    void CrearControles();
    QString FStTipoMagnetico = QStringLiteral("BAN");
    bool FBoClickConRaton = false;
};

// The module's main window while the module is loaded (set by CrearModulos).
extern TFrmNmPemag* FrmNmPemag;
