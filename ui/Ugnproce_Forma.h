#pragma once
// TFrmFormaProcesos: the host framework's base class of a process window.
// It carries the session's connection, the company list, a scratch dataset, the
// query-by-example component and the Accept button. A module's main window derives from it,
// places its own controls in PnlProceso and runs the handlers below from its own ones.
//
// Life of a derived window:
//   constructor (components exist, nothing is connected)
//   -> derived FormCreate -> TFrmFormaProcesos::FormCreate: opens the connection from the
//      session, fills cmbEmpresa from gn_empre, selects the session's company and runs the
//      (virtual) cmbEmpresaChange once
//   -> company changes run cmbEmpresaChange; on return Application()->Tag is the company
//   -> close (closeEvent) runs the (virtual) FormClose.

#include <QList>
#include <QMainWindow>
#include <QString>

class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class SClientDataSet;
class SDCOMConnection;
namespace vx { class TAppServer; }
class TVXDBQbe;
class TVxCmbCodigo;

// What a close handler lets happen to the window.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TFrmFormaProcesos : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmFormaProcesos(QWidget* parent = nullptr);
    ~TFrmFormaProcesos() override;

    // Opens the connection named by the session (gStAliasCnx, gStParUsu, gStParPas) and
    // fills the company list. Throws (Spanish message) when the alias is unknown or the
    // database cannot be opened.
    virtual void FormCreate(QObject* Sender);
    // Runs when the window closes; Action may be lowered to caNone to keep it open.
    virtual void FormClose(QObject* Sender, TCloseAction& Action);
    // Company chosen in cmbEmpresa: sets gStCodiEmpr's source and Application()->Tag.
    virtual void cmbEmpresaChange(QObject* Sender);

    // Resize entry points of the host.
    void CambiarTamano(int a, int b);
    void CambiarAltura(int a);

    // Ties the reports of the given data modules to the host's preview.
    void LfAsignarRptPreview(const QList<QObject*>& components);

    // The database address of a connection alias: key "Base" of the alias's section in
    // "C:\Vexora\Version\Conexiones.ini" ("sqlite:<file>", a file path, or
    // "postgresql://user@host:port/db?host=<socket dir>"; suite paths are mapped). Throws a
    // Spanish message when the alias is blank or not configured.
    static QString DireccionDeAlias(const QString& pStAlias);
    // A server that every process window's FormCreate uses instead of the session's alias
    // (the batch runner and tests that open their own database); nullptr restores the alias.
    static void AsignarServidorSesion(vx::TAppServer* servidor);
    static vx::TAppServer* ServidorSesion();

    // Code of the company selected in cmbEmpresa ("" when none).
    QString CodigoEmpresaSeleccionada() const;
    // Selects a company by code and runs cmbEmpresaChange; false when the code is not listed.
    bool SeleccionarEmpresa(const QString& codigo);

    // Inherited components.
    SDCOMConnection* DCOMCnction = nullptr; // the session's connection to the application server
    SClientDataSet* CdsTemporal = nullptr;  // scratch dataset on DCOMCnction ("DtsPTemporal": own statements)
    TVXDBQbe* VXDBQbe1 = nullptr;           // query by example over the derived window's dataset
    QPushButton* BitBtnAcepta = nullptr;    // "&Aceptar"
    TVxCmbCodigo* cmbEmpresa = nullptr;     // companies of gn_empre: "code - name" shown, code kept
    QLabel* LblEmpresa = nullptr;           // "Empresa:"
    QMenu* MnuArchivo = nullptr;            // "Archivo"
    QWidget* PnlProceso = nullptr;          // client area for the derived window's controls
    QVBoxLayout* LytProceso = nullptr;      // PnlProceso's layout

    // The reports tied to the preview by LfAsignarRptPreview.
    const QList<QObject*>& ComponentesPreview() const { return FComponentesPreview; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LlenarEmpresas();
    void OnCmbEmpresaIndexChanged(int index);

    QList<QObject*> FComponentesPreview;
    bool FLlenandoEmpresas = false;
};
