/*
 * Turns a failed user action into a message box, and lets a combo be read by code and a radio
 * group by index. The combo keeps its codes in a list parallel to its items, so items must enter
 * through AgregarItem and leave through Limpiar. The radio group uses list positions as button
 * ids, which makes checkedId the item index.
 */
#include "ui/VxControles.h"

#include "session/VxUi.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

bool vx::AccionDeUsuario(const std::function<void()>& accion)
{
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        // An action that threw may have left its wait cursor on.
        QApplication::restoreOverrideCursor();
        vx::MessageDlg(QString::fromUtf8(e.what()), vx::MsgKind::Error, vx::mbOK);
    }
    return false;
}

// --- TVxCmbCodigo ------------------------------------------------------------------------

TVxCmbCodigo::TVxCmbCodigo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

void TVxCmbCodigo::Limpiar()
{
    clear();
    FCodigos.clear();
}

void TVxCmbCodigo::AgregarItem(const QString& texto, const QString& codigo)
{
    // The code goes in first: the first addItem makes that item current, and a listener may
    // already ask for CodigoActual.
    FCodigos.append(codigo);
    addItem(texto);
}

QString TVxCmbCodigo::CodigoActual() const
{
    const int i = currentIndex();
    return i >= 0 && i < FCodigos.size() ? FCodigos.at(i) : QString();
}

bool TVxCmbCodigo::SeleccionarCodigo(const QString& codigo)
{
    const int i = FCodigos.indexOf(codigo);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

// --- TVxRadioGroup -------------------------------------------------------------------------

TVxRadioGroup::TVxRadioGroup(const QString& caption, const QStringList& items, int columns,
                             QWidget* parent)
    : QGroupBox(caption, parent), FItems(items), FGrupo(new QButtonGroup(this))
{
    auto* layout = new QGridLayout(this);
    const int columnas = qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* boton = new QRadioButton(items.at(i), this);
        FGrupo->addButton(boton, i);
        layout->addWidget(boton, i / columnas, i % columnas);
    }
    FGrupo->setExclusive(true);
    connect(FGrupo, &QButtonGroup::idClicked, this, [this](int) { emit Click(); });
}

int TVxRadioGroup::ItemIndex() const
{
    return FGrupo->checkedId();
}

void TVxRadioGroup::SetItemIndex(int index)
{
    // An index with no button, such as -1, leaves the choice as it was.
    if (QAbstractButton* boton = FGrupo->button(index))
        boton->setChecked(true);
}
