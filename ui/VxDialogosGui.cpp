// Windowed answers of the host controls' dialogs: the query-by-example conditions and the
// calendar of the date-picker button.

#include "ui/VxUiGui.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx {

namespace {

// Edits conditions as table rows. The editors are cell widgets, not table items, so the entered
// data lives in the widgets and must be read back from them.
class TFrmCondicionesQbe : public QDialog
{
public:
    TFrmCondicionesQbe(const QStringList& campos, const QStringList& operadores,
                       const QVariantList& condiciones)
        : m_campos(campos), m_operadores(operadores)
    {
        setWindowTitle(QStringLiteral("Consulta por Ejemplo"));
        m_tabla = new QTableWidget(0, 3, this);
        m_tabla->setHorizontalHeaderLabels(
            {QStringLiteral("Campo"), QStringLiteral("Operador"), QStringLiteral("Valor")});
        m_tabla->horizontalHeader()->setStretchLastSection(true);
        auto* agregar = new QPushButton(QStringLiteral("&Agregar condición"), this);
        auto* quitar = new QPushButton(QStringLiteral("&Quitar condición"), this);
        // An empty map gives a fresh row: the first field, the first operator and no value.
        connect(agregar, &QPushButton::clicked, this, [this] { AgregarFila({}); });
        connect(quitar, &QPushButton::clicked, this, [this] {
            // currentRow is -1 when no cell is current, for example in an empty table.
            if (m_tabla->currentRow() >= 0)
                m_tabla->removeRow(m_tabla->currentRow());
        });
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* fila = new QHBoxLayout;
        fila->addWidget(agregar);
        fila->addWidget(quitar);
        fila->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_tabla);
        layout->addLayout(fila);
        layout->addWidget(botones);
        // Has to come after the table is created, since AgregarFila inserts into it and fills the
        // combos from the member lists.
        for (const QVariant& c : condiciones)
            AgregarFila(c.toMap());
        resize(520, 300);
    }

    QVariantList Condiciones() const
    {
        QVariantList lista;
        for (int i = 0; i < m_tabla->rowCount(); ++i) {
            // These casts are unchecked and rely on the column order set in AgregarFila: combos in
            // 0 and 1, a line edit in 2. Change both places together.
            const auto* campo = static_cast<QComboBox*>(m_tabla->cellWidget(i, 0));
            const auto* oper = static_cast<QComboBox*>(m_tabla->cellWidget(i, 1));
            const auto* valor = static_cast<QLineEdit*>(m_tabla->cellWidget(i, 2));
            // The keys are the ones TVXDBQbe::Click reads. The value leaves as text whatever the
            // field's type, so "IN" lists are typed with commas and the conversion to the field's
            // type happens in ParametrosCondiciones.
            lista << QVariantMap{{"campo", campo->currentText()},
                                 {"operador", oper->currentText()},
                                 {"valor", valor->text()}};
        }
        return lista;
    }

private:
    void AgregarFila(const QVariantMap& c)
    {
        const int i = m_tabla->rowCount();
        m_tabla->insertRow(i);
        auto* campo = new QComboBox(m_tabla);
        campo->addItems(m_campos);
        // The combo is not editable, so a text that matches no item, such as the empty one of a
        // new row, leaves the first item selected.
        campo->setCurrentText(c.value("campo").toString());
        auto* oper = new QComboBox(m_tabla);
        oper->addItems(m_operadores);
        if (c.contains("operador"))
            oper->setCurrentText(c.value("operador").toString());
        auto* valor = new QLineEdit(c.value("valor").toString(), m_tabla);
        m_tabla->setCellWidget(i, 0, campo);
        m_tabla->setCellWidget(i, 1, oper);
        m_tabla->setCellWidget(i, 2, valor);
    }

    QStringList m_campos;
    QStringList m_operadores;
    QTableWidget* m_tabla = nullptr;
};

// Turns a variant holding a list into plain texts; a variant that cannot be read as a list gives
// an empty result.
QStringList Textos(const QVariant& lista)
{
    QStringList textos;
    for (const QVariant& v : lista.toList())
        textos << v.toString();
    return textos;
}

} // namespace

// Has to run before one of these dialogs is asked for, because GuiUi::ShowDialog throws for a name
// not in the registry. Calling it again merely replaces the same two entries.
void RegistrarDialogosHost()
{
    RegistrarDialogo(QStringLiteral("TVXDBQbe"), [](const UiRequest&, QVariantMap& data) {
        TFrmCondicionesQbe dialogo(Textos(data.value("campos")), Textos(data.value("operadores")),
                                   data.value("condiciones").toList());
        // Returns before the insert, so cancelling leaves the caller's conditions untouched.
        if (dialogo.exec() != QDialog::Accepted)
            return int(mrCancel);
        data.insert(QStringLiteral("condiciones"), dialogo.Condiciones());
        return int(mrOk);
    });
    RegistrarDialogo(QStringLiteral("TVxFecha"), [](const UiRequest& request, QVariantMap& data) {
        QDialog dialogo;
        dialogo.setWindowTitle(request.caption);
        // Owned by the dialog on the stack, so it is still alive when the selected date is read
        // after exec and is destroyed with the dialog.
        auto* calendario = new QCalendarWidget(&dialogo);
        // Without a valid date the calendar keeps its own initial selection, which is today.
        if (data.value("fecha").toDate().isValid())
            calendario->setSelectedDate(data.value("fecha").toDate());
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
        QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
        QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
        // A double click or Enter on a day accepts at once, with the same result as Ok.
        QObject::connect(calendario, &QCalendarWidget::activated, &dialogo, &QDialog::accept);
        auto* layout = new QVBoxLayout(&dialogo);
        layout->addWidget(calendario);
        layout->addWidget(botones);
        if (dialogo.exec() != QDialog::Accepted)
            return int(mrCancel);
        data.insert(QStringLiteral("fecha"), calendario->selectedDate());
        return int(mrOk);
    });
}

} // namespace vx
