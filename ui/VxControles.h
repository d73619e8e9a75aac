#pragma once
// Data-aware controls of the process windows: a date-picker button bound to a date field,
// a combo with a code list parallel to its items, a radio group with an item index and a
// grid over a data source.

#include <QComboBox>
#include <QGroupBox>
#include <QStringList>
#include <QTableView>
#include <QToolButton>

#include <functional>

class QButtonGroup;
class SDataSource;

namespace vx {
// Runs what a control does the way a user action runs: a failure is shown in a message box
// (application title as caption) and goes no further. An exception must not leave through
// the event loop: that would end the program. False when it failed.
bool AccionDeUsuario(const std::function<void()>& accion);
} // namespace vx

// Date-picker button: opens a calendar and writes the picked date into DatField of the
// data source's dataset.
class TVxFecha : public QToolButton
{
    Q_OBJECT
public:
    explicit TVxFecha(QWidget* parent = nullptr);
    QString DatField;
    SDataSource* DataSource = nullptr;
    // Writes the date into the bound field (the dataset goes into edit when needed).
    void AsignarFecha(const QDate& fecha);
    void Click();
    // When set, what a date chosen in the calendar does instead of AsignarFecha.
    std::function<void(const QDate&)> AlElegir;
};

// Combo whose items each carry a code: Codigos() is parallel to the items.
class TVxCmbCodigo : public QComboBox
{
    Q_OBJECT
public:
    explicit TVxCmbCodigo(QWidget* parent = nullptr);
    void Limpiar();
    void AgregarItem(const QString& texto, const QString& codigo);
    QString CodigoActual() const;               // "" when nothing is chosen
    bool SeleccionarCodigo(const QString& codigo);
    QStringList Codigos() const { return FCodigos; }
private:
    QStringList FCodigos;
};

// Radio group: a captioned group of radio buttons in columns, with ItemIndex.
class TVxRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TVxRadioGroup(const QString& caption, const QStringList& items, int columns,
                  QWidget* parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int index);               // does not emit Click
    QStringList Items() const { return FItems; }
signals:
    void Click();                               // the user chose an item
private:
    QStringList FItems;
    QButtonGroup* FGrupo = nullptr;
};

// Grid over a data source's dataset (read-only rows; the columns given by field name).
class TVexoraDBgrid : public QTableView
{
    Q_OBJECT
public:
    explicit TVexoraDBgrid(QWidget* parent = nullptr);
    void SetDataSource(SDataSource* source);
    SDataSource* DataSource() const { return FDataSource; }
    // Field names shown, in order; empty shows every field.
    void SetColumnas(const QStringList& campos, const QStringList& titulos = {});
    // Follows the dataset (after open, filter, post): the rows are counted again and read
    // when shown.
    void Refrescar();
protected:
    // Shown, the columns take the width of their titles and of the rows in view.
    void showEvent(QShowEvent* event) override;
private:
    SDataSource* FDataSource = nullptr;
    QStringList FCampos;
    QStringList FTitulos;
};
