#pragma once
// TVXDBQbe: query by example over a provider dataset. The user adds conditions on the
// dataset's fields (a field, an operator, a value) in a dialog; the conditions narrow the
// statement given with Kquery. Values always travel as bound parameters (":QBE_1", ...),
// field names are checked against the dataset's own columns, operators against a fixed list.

#include <QList>
#include <QPair>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class SClientDataSet;

struct TCondicionQbe
{
    QString Campo;     // a column of the dataset
    QString Operador;  // "=", "<>", "<", ">", "<=", ">=", "LIKE", "IN"
    QVariant Valor;    // for "IN" a list of values
};

class TVXDBQbe : public QPushButton
{
    Q_OBJECT
public:
    explicit TVXDBQbe(QWidget* parent = nullptr);

    void SetDataset(SClientDataSet* dataset);
    SClientDataSet* Dataset() const { return FDataset; }
    // Ready for a new selection; `usuarioAuditor` is the session's gBoUsuaAudi.
    void Inicializar(bool usuarioAuditor);
    // The statement the conditions narrow.
    void Kquery(const QString& sentencia);
    QString Kquery() const { return FSentencia; }
    // Order of the rows, as column names of the statement ("COD_EMPL, NRO_CONT"); applied
    // outside the conditions so that it holds whatever they are.
    QString Orden;
    // Fields the user may not put a condition on.
    void ExcluirCampos(const QStringList& campos);
    QStringList CamposExcluidos() const { return FExcluidos; }
    // Columns offered in the dialog (the dataset's fields, less the excluded ones).
    QStringList CamposDisponibles() const;
    // Opens the statement without rows when the dataset is closed, so that its columns
    // are known before any condition is asked for.
    void PrepararCampos();

    // Runs before the dataset opens: declare and set the statement's own parameters.
    std::function<void(SClientDataSet*)> OnSetupParametros;
    // Runs after the dataset opened.
    std::function<void(SClientDataSet*)> OnDespuesDeAbrir;

    // Conditions in force (checked: an unknown field or operator throws, Spanish message).
    void SetCondiciones(const QList<TCondicionQbe>& condiciones);
    QList<TCondicionQbe> Condiciones() const { return FCondiciones; }
    // The statement with the conditions' text, and the parameters to bind (name, value).
    QString SentenciaConCondiciones() const;
    QList<QPair<QString, QVariant>> ParametrosCondiciones() const;

    // Applies the conditions to the dataset and opens it.
    void Ejecutar();
    // The button: asks the conditions through the UI seam (dialog "TVXDBQbe"; data
    // "campos" in, "condiciones" out as a list of {campo, operador, valor}), then Ejecutar.
    void Click();

    bool UsuarioAuditor() const { return FUsuarioAuditor; }

private:
    SClientDataSet* FDataset = nullptr;
    QString FSentencia;
    QStringList FExcluidos;
    QList<TCondicionQbe> FCondiciones;
    bool FUsuarioAuditor = false;
};
