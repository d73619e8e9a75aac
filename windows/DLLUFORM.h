#pragma once
// TCaptura: the lookup dialog of the suite's lookup field. It shows the rows of a scratch
// dataset (provider "DtsPTemporal") and copies the chosen row's source columns (FVariables)
// into the destination dataset's fields (FDestino). One instance lives while the module is
// loaded (created by CrearModulos).

#include <QDialog>
#include <QStringList>
#include <QVariantList>

class QComboBox;
class QLineEdit;
class QRadioButton;
class SClientDataSet;
class SDataSource;
class SDCOMConnection;
class TVexoraDBgrid;
class TVXDBQbe;

class TCaptura : public QDialog
{
    Q_OBJECT
public:
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;

    // What the lookup field hands in before Mostrar.
    QString FProvider;              // provider of the rows ("DtsPTemporal" when empty)
    QString FSentencia;             // statement of the rows
    QString FTitulo;                // caption
    QStringList FTitulos;           // column titles, one per source column
    SClientDataSet* FDataSetDestino = nullptr;
    QStringList FVariables;         // source columns
    QStringList FDestino;           // destination fields, parallel to FVariables
    QVariantList FValores;          // the values copied by the last Aceptar

    // The connection the rows are read through (by default the main window's).
    SDCOMConnection* Conexion = nullptr;
    // A statement with parameters of its own declares and sets them in
    // VXDBQbeCaptura->OnSetupParametros: it runs before every open, the empty one too.

    // Checks the lists (the "[Error en ...]" messages), prepares the empty grid and runs
    // the dialog through the UI seam (dialog "TCaptura"); returns the ModalResult. A
    // scripted answer may carry "condiciones" (as the query by example takes them) and
    // "fila" (the row taken, from 0).
    int Mostrar();
    // The checks and the empty grid of Mostrar, without showing anything.
    void Preparar();
    // Incremental search (the column begins with the text) or by value (equal to it).
    void Buscar(const QString& texto);
    // Registers the windowed answer of "TCaptura" (this dialog itself).
    static void RegistrarDialogo();
    // The statement that starts the grid empty (" AND 1=0" / " WHERE 1=0").
    static QString SentenciaVacia(const QString& sentencia);
    // Checks FVariables, FDestino and FTitulos; throws with the message of the first fault.
    void ValidarDefinicion() const;
    // Copies the current row of the rows dataset into the destination; fills FValores.
    void Aceptar();
    // The date format of the lookups: the locale's short date format, else "dd/MM/yyyy".
    static QString FormatoFecha();

    SClientDataSet* CdsCaptura = nullptr;   // the rows shown
    SDataSource* DtsCaptura = nullptr;
    TVexoraDBgrid* DBGrdCaptura = nullptr;
    TVXDBQbe* VXDBQbeCaptura = nullptr;
    QComboBox* CmbCampo = nullptr;          // "Campo"
    QRadioButton* RdbIncremental = nullptr; // "Búsqueda Incremental"
    QRadioButton* RdbPorValor = nullptr;    // "Busqueda por Valor"
    QLineEdit* EdtBusqueda = nullptr;

private:
    void AceptarDesdeVentana(int fila);
    bool FAceptadoEnVentana = false;
};

// The module's lookup dialog while the module is loaded (set by CrearModulos).
extern TCaptura* Captura;
