#pragma once
// TFrmParametrosSunat: "Parámetros SUNAT", the choices of a SUNAT run that are not in its
// data: the registry report of structure 11, which file of structure 12 and the provision
// of structure 22. The provision is kept in the current row of SClntNmPropa, which serves
// as a holder: the row is put in edit state and never posted.

#include <QDialog>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SClientDataSet;
class SDataSource;
class TCaptura;
class TVxCmbCodigo;
class TVxRadioGroup;

struct TOpcionesParametrosSunat
{
    bool Genera011 = false, Genera012 = false, Genera022 = false; // which of 11, 12, 22 are checked
};

struct TEleccionParametrosSunat
{
    QString CodigoReporte11 = "1";  // the combo's selected code
    int OpcionReporte12 = 0;        // the radio group's index
    QVariant Provision;             // COD_PROV of the holder row; null when none chosen
};

class TFrmParametrosSunat : public QDialog
{
    Q_OBJECT
public:
    // pCatalogo: the open structure catalogue (rows COD_DAIM, NOM_DAIM); pPropa: the holder
    // dataset SClntNmPropa (provider SPrvdrNmPropa, on a connection); pEmpresa: company code.
    TFrmParametrosSunat(SClientDataSet& pCatalogo, SClientDataSet& pPropa, int pEmpresa,
                        const TOpcionesParametrosSunat& pOpciones, QWidget* parent = nullptr);
    ~TFrmParametrosSunat() override;

    // Titles from the catalogue and the enabling rules (runs on show).
    void FormShow();
    // The provision lookup through TCaptura; the chosen row goes into the holder row.
    void VPFldCodProvClick();
    // What the controls show, whichever button closed the dialog.
    TEleccionParametrosSunat Eleccion() const;

    // The answers of a scripted seam ("reporte11", "reporte12", "provision"), as a user
    // would give them: an answer for a disabled control is ignored; a value the control
    // cannot take is an error.
    void AplicarRespuestas(const QVariantMap& respuestas);
    // What the seam is told: which structures are checked and their titles.
    QVariantMap DatosPedido() const;
    // Registers the windowed answer of "TFrmParametrosSunat" (this dialog itself).
    static void RegistrarDialogo();

    // The provisions list of the lookup (bound to :P_COD_EMPR and :P_TIP_PROV).
    static const QString kSentenciaProvisiones;

    QLabel* LblReporte11 = nullptr;             // title of structure 11
    TVxCmbCodigo* VxCmbCdgoReporte11 = nullptr; // "1-Altas", "2-Bajas", "3-Actualización"
    TVxRadioGroup* RdGrpReporte12 = nullptr;    // caption: title of structure 12
    QLabel* LblReporte22 = nullptr;             // title of structure 22
    QLineEdit* DBECOD_PROV = nullptr;           // COD_PROV of the holder row
    QLineEdit* DBEADJ_GUID = nullptr;           // ADJ_GUID (the provision's name) of the holder row
    QToolButton* VPFldCodProv = nullptr;        // the provision lookup
    QPushButton* BitBtn1 = nullptr;             // "aceptar"
    QPushButton* BitBtn2 = nullptr;             // "Cancelar"

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Titulo(int estructura) const;
    void PrepararTitular();
    void ConfigurarCaptura(TCaptura& captura);
    void AsignarProvision(const QVariant& codigo);
    void MostrarTitular();

    SClientDataSet& FCatalogo;
    SClientDataSet& FPropa;
    int FEmpresa;
    TOpcionesParametrosSunat FOpciones;
    SDataSource* FDtsPropa = nullptr;
};

// Asks through the UI seam (dialog kind "TFrmParametrosSunat"): the GUI shows the real
// dialog, the batch runner and the tests answer from data: "reporte11" (code), "reporte12"
// (index), "provision" (code). Returns the choice (Cancel keeps the values shown).
TEleccionParametrosSunat PedirParametrosSunat(SClientDataSet& pCatalogo, SClientDataSet& pPropa, int pEmpresa,
                                              const TOpcionesParametrosSunat& pOpciones);
