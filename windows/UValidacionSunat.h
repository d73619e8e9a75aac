#pragma once
// TFrmValidacionSunat: the findings of the SUNAT pre-flight check after a run, one row each
// (file, line, field, rule, SUNAT section, value), under the files checked. Read only: the
// findings are warnings, the files are as the run wrote them; the list can be saved as a
// text file, printed or copied.

#include "sunat/DMgSunat_Validacion.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;

class TFrmValidacionSunat : public QDialog
{
    Q_OBJECT
public:
    // pRutas: the files checked, shown over the findings.
    explicit TFrmValidacionSunat(const QList<THallazgoSunat>& pHallazgos, QWidget* parent = nullptr,
                                 const QStringList& pRutas = {});

    // The findings as text: the column titles, then one line per finding, tab-separated.
    QStringList LineasHallazgos() const;
    // "Guardar...": the file chosen through the seam ("GuardarArchivo"), CP1252 with CR LF.
    void GuardarClick();
    void ImprimirClick();

    // The findings of the files given (the produced files of a run).
    static QList<THallazgoSunat> HallazgosDe(const QStringList& pRutas);
    // Dialog "TFrmValidacionSunat" of the UI seam; its data: "rutas" (the files checked).
    static void RegistrarDialogo();

    QLabel* LblArchivos = nullptr;
    QTableWidget* GrdHallazgos = nullptr;
    QPushButton* BtnGuardar = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnCopiar = nullptr;

private:
    QList<THallazgoSunat> FHallazgos;
    QStringList FRutas;
};
