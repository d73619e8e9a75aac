#pragma once
// TFrmDirect: "Ubicación de Archivos", where the user confirms or changes the path of each
// file of a layout run. The run asks for it through the UI seam (dialog "TFrmDirect", data
// "filas": maps with "cod_magn", "nom_magn", "dir_fisi"); under the windowed seam this
// dialog answers. The edit button of a row asks for a path with the save dialog
// "Generar Magnético en" (through the seam too: dialog "GuardarArchivo").

#include <QDialog>
#include <QVariantList>
#include <QVariantMap>

class QPushButton;
class QTableWidget;

class TFrmDirect : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDirect(const QVariantList& filas, QWidget* parent = nullptr);

    // The rows with the paths chosen so far.
    QVariantList Filas() const { return FFilas; }

    // The edit button of row `fila`: asks for the path, starting in the work folder with
    // the row's file name; on confirmation the row takes the chosen path. False when the
    // user cancelled the save dialog.
    bool EditarUbicacion(int fila);

    // The save dialog's request: title, folder and file name it starts with.
    static QVariantMap DatosGuardar(const QString& dirFisiActual);

    // Registers the windowed answers of "TFrmDirect" and "GuardarArchivo".
    static void RegistrarDialogos();

    QTableWidget* GrdUbicaciones = nullptr;   // "Código", "Nombre", "Ubicación"
    QPushButton* BtnAceptar = nullptr;        // "&Aceptar"
    QPushButton* BtnCancelar = nullptr;       // "&Cancelar"

private:
    void LlenarGrilla();
    QVariantList FFilas;
};
