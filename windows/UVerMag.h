#pragma once
// TFrmVerMagnetico: "Ver Magnético", the viewer of the files of the last run. A grid
// "Lista de Magnéticos" of the generation rows (nom_magn, dir_fisi) and a read-only
// fixed-pitch memo "Archivo Magnético" with the current row's file. "Editar" opens the
// engine's current file in the desktop's text editor.

#include <QDialog>
#include <QVariantList>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TFrmVerMagnetico : public QDialog
{
    Q_OBJECT
public:
    // filas: maps with "nom_magn" and "dir_fisi"; rutaEditar: the engine's current file.
    TFrmVerMagnetico(const QVariantList& filas, const QString& rutaEditar,
                     QWidget* parent = nullptr);

    // Loads the file of the grid's current row into the memo and selects all of it.
    // A file that cannot be read shows its error in the memo instead.
    void CargarArchivoActual();
    void GrdMagneticosClick();
    void BtnEditarClick();

    // How "Editar" opens a file (the desktop's open action); tests replace it.
    std::function<bool(const QString& ruta)> AbrirEnEditor;

    // Registers the windowed answer of "TFrmVerMagnetico" (data "filas", "ruta").
    static void RegistrarDialogo();

    QTableWidget* GrdMagneticos = nullptr;   // "Lista de Magnéticos"
    QPlainTextEdit* MemMagnetico = nullptr;  // "Archivo Magnético"
    QPushButton* BtnEditar = nullptr;        // "Editar"
    QPushButton* BtnCerrar = nullptr;        // "&Cerrar"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariantList FFilas;
    QString FRutaEditar;
};
