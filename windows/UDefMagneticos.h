#pragma once
// TFrmDefMagneticos ("Definiciones de Magnéticos"): the editor of the company's magnetic file
// definitions. A list of the definitions, the header's columns with their choices, the field
// rows of each record group, and under them the lines the definition as edited writes for
// the first employees of a period (the engine's own generation into memory), with a column
// ruler and the field under the cursor marked in the grid and in the lines. Checks, saving,
// copies, deletion and JSON files go through the definition store; every question and
// message through the UI seam. What a button does is a method tests call directly.

#include "engine/DMgEngin_Chequeo.h"
#include "engine/DMgEngin_Corrida.h"
#include "engine/DMgEngin_Definiciones.h"
#include "engine/DMgEngin_VistaPrevia.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class TDtmMgEngine;
class TReglaColumnas;
namespace vx {
class TAppServer;
}

class TFrmDefMagneticos : public QWidget
{
    Q_OBJECT
public:
    // The company's definitions over the server; previews through the engine (connected to
    // the same database) for the period of pPeriodo (its company is replaced by pSmEmpresa).
    TFrmDefMagneticos(vx::TAppServer& pServidor, TDtmMgEngine& pEngine, short pSmEmpresa,
                      const TPedidoCorrida& pPeriodo, QWidget* parent = nullptr);
    ~TFrmDefMagneticos() override;

    // --- The list ------------------------------------------------------------------------
    void CargarLista();
    // Shows a definition of the list by code (asks first when the shown one has changes);
    // false when it is not listed or the user kept the changes.
    bool SeleccionarDefinicion(short pSmCodMagn);
    void NuevaClick();
    void CopiarClick();       // the copy dialog "TCopiarDefinicion" through the seam
    void BorrarClick();       // asks, naming the definition
    // Checks, then saves; false when it was not saved (errors, refused by the store).
    bool GuardarClick();
    void DescartarClick();
    // The checks of the definition as edited, listed under the grid; returns them.
    QList<THallazgoDefinicion> VerificarClick();
    void ExportarClick();     // file dialog "GuardarArchivo" through the seam
    // Dialog "TElegirCatalogo": an entry of the shipped catalogue and the code it takes, then
    // the changes, asked, as for a file.
    void ImportarCatalogoClick();
    // The import of a definition's bytes from a file or the catalogue: the changes, asked.
    void ImportarBytes(const QByteArray& json, const QString& origen);
    void ImportarClick();     // file dialog "AbrirArchivo", then the changes, asked

    // --- The header --------------------------------------------------------------------------
    // A column of NM_CABAN as edited; a null QVariant for NULL.
    QVariant ValorCabecera(const QString& pStColumna) const;
    // Sets a column (and its control), as if the user had edited it.
    void AsignarCabecera(const QString& pStColumna, const QVariant& pVaValor);

    // --- The field rows ---------------------------------------------------------------------
    QList<short> Grupos() const;               // ORD_REGI of the groups, ascending
    void MostrarGrupo(short pSmOrdRegi);
    short GrupoActual() const;
    // A new group after the last one, with one field; shown.
    short AgregarGrupo();
    void QuitarGrupo();
    // Whether the shown group repeats per employee (GEN_INTE "S") on all of its rows.
    void AsignarPorEmpleado(bool pBoPorEmpleado);
    // The field rows of the shown group, as edited (ORD_CAMP order).
    QList<QVariantMap> CamposGrupo() const;
    // A field after the current one (at the end when none), selected. In a fixed-width file
    // positions follow the widths.
    void AgregarCampo(const QString& pStTipInfo, int pInAncho, const QString& pStJustificacion = QStringLiteral("D"),
                      const QString& pStRelleno = QStringLiteral("S"), const QString& pStValorFijo = QString());
    void QuitarCampo();
    void SubirCampo();
    void BajarCampo();
    // Sets a column of a field row of the shown group (as the grid does).
    void AsignarCampo(int pInFila, const QString& pStColumna, const QVariant& pVaValor);
    int FilaActual() const;
    void SeleccionarFila(int pInFila);

    // --- The preview ---------------------------------------------------------------------------
    // Generates it now (the edits schedule it, debounced).
    void RefrescarVistaPrevia();
    const TVistaPrevia& VistaPrevia() const { return FVista; }
    QStringList LineasVistaPrevia() const;
    // The request the preview runs (from the period controls).
    TPedidoCorrida PedidoVistaPrevia() const;
    // Puts the preview's cursor on a line and column (from 0), as a click does.
    void UbicarCursorVistaPrevia(int pInLinea, int pInColumna);
    // The columns marked on each line for the selected field row: (line, first column, length).
    QList<std::tuple<int, int, int>> ColumnasMarcadas() const;

    // The definition as edited, and whether it differs from the one loaded.
    const TRegistroDefinicion& Registro() const { return FActual; }
    bool HayCambios() const;

    // --- Controls ------------------------------------------------------------------------
    QTabWidget* Pestanas = nullptr;            // "Cabecera" and "Campos por registro"
    QTableWidget* GrdDefiniciones = nullptr;
    QPushButton* BtnNueva = nullptr;
    QPushButton* BtnCopiar = nullptr;
    QPushButton* BtnBorrar = nullptr;
    QPushButton* BtnImportar = nullptr;
    QPushButton* BtnExportar = nullptr;
    QPushButton* BtnImportarCatalogo = nullptr;
    QPushButton* BtnVerificar = nullptr;
    QPushButton* BtnGuardar = nullptr;
    QPushButton* BtnDescartar = nullptr;

    QSpinBox* SpnCodMagn = nullptr;
    QLineEdit* EdtNomMagn = nullptr;
    QComboBox* CmbTipEnti = nullptr;
    QComboBox* CmbCodEnti = nullptr;
    QLineEdit* EdtNomFisi = nullptr;
    QComboBox* CmbTipFile = nullptr;
    QComboBox* CmbSepFile = nullptr;
    QLineEdit* EdtCarSepa = nullptr;
    QSpinBox* SpnCanDeci = nullptr;
    QComboBox* CmbSepDeci = nullptr;
    QLineEdit* EdtFmtFech = nullptr;
    QLabel* LblEjemploFecha = nullptr;
    QComboBox* CmbTipMone = nullptr;
    QLineEdit* EdtStrCtaa = nullptr;
    QLineEdit* EdtStrCtac = nullptr;
    QLineEdit* EdtStrDesp = nullptr;
    QLineEdit* EdtStrEfec = nullptr;
    QLineEdit* EdtStrCheq = nullptr;
    QLineEdit* EdtStrCedu = nullptr;
    QLineEdit* EdtStrTarj = nullptr;
    QLineEdit* EdtStrCeex = nullptr;
    QLineEdit *EdtStrCtam = nullptr, *EdtStrCtai = nullptr, *EdtStrPasa = nullptr, *EdtStrRuce = nullptr;
    QLineEdit *EdtStrMoso = nullptr, *EdtStrModo = nullptr, *EdtCtaCarg = nullptr;
    QComboBox *CmbClaCarg = nullptr, *CmbMonCarg = nullptr, *CmbFinLine = nullptr, *CmbFinUlti = nullptr;
    QComboBox* CmbRedImpo = nullptr;
    QSpinBox* SpnRegLine = nullptr;
    QComboBox* CmbRegRepi = nullptr;

    QComboBox* CmbGrupo = nullptr;
    QCheckBox* ChkPorEmpleado = nullptr;
    QTableWidget* GrdCampos = nullptr;
    QPushButton* BtnAgregarGrupo = nullptr;
    QPushButton* BtnQuitarGrupo = nullptr;
    QPushButton* BtnAgregarCampo = nullptr;
    QPushButton* BtnQuitarCampo = nullptr;
    QPushButton* BtnSubirCampo = nullptr;
    QPushButton* BtnBajarCampo = nullptr;

    QLineEdit* EdtPrvInicial = nullptr;
    QLineEdit* EdtPrvFinal = nullptr;
    QLineEdit* EdtPrvAbono = nullptr;
    QList<QCheckBox*> ChkPrvNominas;          // "NEACPXVD", in that order
    QComboBox* CmbPrvFuente = nullptr;
    QSpinBox* SpnPrvEmpleados = nullptr;
    TReglaColumnas* Regla = nullptr;
    QPlainTextEdit* TxtVistaPrevia = nullptr;
    QLabel* LblVistaPrevia = nullptr;          // what the preview holds, or why it has nothing
    QListWidget* LstHallazgos = nullptr;
    QTimer* TmrVistaPrevia = nullptr;

    // Grid columns.
    enum TColumnaCampo { ccOrden, ccDesde, ccHasta, ccAncho, ccCodigo, ccDescripcion, ccJustificacion,
                         ccRelleno, ccValorFijo, ccEncierro, ccColumnas };

    // The dialogs this window asks through the seam, for the windowed seam.
    static void RegistrarDialogos();

protected:
    // Every close (the window's button, Alt+F4, Escape, the main window closing) asks
    // before unsaved changes are discarded.
    void closeEvent(QCloseEvent* event) override;

signals:
    // A definition of the company was saved, deleted, copied or imported: whoever lists
    // them (the main window) reads them again.
    void DefinicionesCambiadas();

private:
    void CrearControles();
    QWidget* CrearPanelLista();
    QWidget* CrearPanelCabecera();
    QWidget* CrearPanelCampos();
    QWidget* CrearPanelVistaPrevia();
    bool Ejecutar(const std::function<void()>& accion);

    void LlenarEntidades();
    void MostrarRegistro();            // FActual -> controls
    void MostrarCabecera();
    void LlenarGrupos();
    void LlenarGrilla();
    void HabilitarSeparador();
    void ActualizarEjemploFecha();
    void CabeceraEditada(const QString& pStColumna, const QVariant& pVaValor);
    void CeldaEditada(int pInFila, int pInColumna);
    void Cambio();                     // schedules the preview
    QList<int> IndicesGrupo(short pSmOrdRegi) const;   // FActual.Campos of a group, in ORD_CAMP order
    void RenumerarGrupo(short pSmOrdRegi);             // ORD_CAMP 1..n, positions by widths
    bool EsDelimitado() const;
    bool ConfirmarDescarte();
    void MostrarHallazgos(const QList<THallazgoDefinicion>& pHallazgos);
    void HallazgoElegido(int pInFila);
    void CursorVistaPreviaMovido();
    void MarcarCampoSeleccionado();
    QString TextoCambiosImportacion(const TVistaImportacion& pVista) const;

    vx::TAppServer& FServidor;
    TDtmMgEngine& FEngine;
    TAlmacenDefiniciones FAlmacen;
    short FEmpresa = 0;
    QString FStMascaraIdentificacion;   // the company's identification mask, for the preview
    QList<TRegistroDefinicion> FLista;
    std::optional<TRegistroDefinicion> FCargada;   // as loaded (none: a new one)
    TRegistroDefinicion FActual;                  // as edited
    short FGrupo = 0;
    TVistaPrevia FVista;
    bool FMostrando = false;                      // controls being filled: no write-back
    bool FMarcando = false;                       // the preview's cursor moved by the window
};

// The column ruler over the preview: tens on the first row, units on the second, the marked
// columns shaded; it follows the preview's horizontal scroll.
class TReglaColumnas : public QWidget
{
    Q_OBJECT
public:
    explicit TReglaColumnas(QPlainTextEdit* pVista, QWidget* parent = nullptr);
    void MarcarColumnas(int pInInicio, int pInLargo);   // from 0; length 0: none
    // The two rows as text, up to pInColumnas columns ("         1" / "1234567890").
    static QStringList Textos(int pInColumnas);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* FVista;
    int FInicio = 0;
    int FLargo = 0;
};
