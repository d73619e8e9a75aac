#pragma once
// Part of TDtmMgEngine (see DMgEngin.h): the control table of a generation and the
// not-included employees.
//
// While a definition is generated, every employee that reached the payment step gets one
// row in CdsCntmg: "S" when its records were written, "N" with the error that kept it out.
// After the run the not-included report asks, for each employee of QryNoInclud, why it is
// not in the file (ObservacionNoIncluido).

#include <QChar>
#include <QString>

#include <deque>
#include <memory>

class SClientDataSet;
class SDCOMConnection;

class TMgControl
{
public:
    TMgControl();
    virtual ~TMgControl();
    TMgControl(const TMgControl&) = delete;
    TMgControl& operator=(const TMgControl&) = delete;

    // Local table: cod_empr, cod_empl, nro_cont, est_liqu, obs_erva. Created by
    // LimpiarTablaDeControl; rows in processing order, all of them there when it is read.
    SClientDataSet& CdsCntmg();
    // Provider DtsPNoInclud (parameter PSM_COD_EMPR, filter "cod_empr > 0"). The
    // not-included dialog writes its statement; the engine only owns it.
    std::unique_ptr<SClientDataSet> QryNoInclud;

    // Creates the table when it does not exist yet, then empties it.
    void LimpiarTablaDeControl();

    // Appends a row for the current employee of pEmpleados (its cod_empr, cod_empl,
    // nro_cont) with the state ('S' or 'N') and the observation. A failure shows
    // "Error al insertar Empleado en Control" and the run goes on.
    void GrabarControl(const SClientDataSet& pEmpleados, QChar pChEstadoDeLiquidacion,
                       const QString& pStObservaciones);

    // Puts CdsCntmg on the first row of the employee and contract; false when there is none.
    bool LocalizarControl(double pCodEmpl, const QString& pNroCont);

    // Observation of a not-included employee: "NI" when the control table says it went into
    // the file, the trimmed error when it says "N", pStObservacionDefecto when there is no
    // control row.
    QString ObservacionNoIncluido(double pCodEmpl, const QString& pNroCont,
                                  const QString& pStObservacionDefecto);
    // The same for the current row of QryNoInclud.
    QString ObservacionNoIncluido(const QString& pStObservacionDefecto);

    // Number of control rows (0 before the first definition).
    int RegistrosDeControl() const;

    // The connection QryNoInclud reads through (not owned).
    void ConectarControl(SDCOMConnection* pConexion);

private:
    // A row taken from the selection, its values already in the table's types (smallint,
    // float, string; each may be null). Kept small: a run has one per employee.
    struct TFilaControl
    {
        QString Contrato;
        QString Observacion;
        double Empleado = 0;
        int Empresa = 0;
        QChar Estado;
        bool ConEmpresa = false, ConEmpleado = false, ConContrato = false;
    };
    // The table is only read after a generation (the not-included report): a run keeps its
    // rows here and they go into the table, in order, when it is first read.
    void PasarFilasPendientes();

    std::unique_ptr<SClientDataSet> FCdsCntmg;
    std::deque<TFilaControl> FPendientes; // grows without moving what it holds
};
