#include "ui/VxControles.h"

#include "session/VxUi.h"
#include "data/SDataSet.h"
#include "data/SDataSource.h"

#include <QAbstractTableModel>
#include <QCalendarWidget>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QHeaderView>
#include <QVBoxLayout>

// --- TVxFecha ------------------------------------------------------------------------------

TVxFecha::TVxFecha(QWidget* parent) : QToolButton(parent)
{
    setText(QStringLiteral("..."));
    setToolTip(QStringLiteral("Calendario"));
    // The field's checks may refuse the date (a period the wrong way round).
    connect(this, &QToolButton::clicked, this, [this] { vx::AccionDeUsuario([this] { Click(); }); });
}

void TVxFecha::AsignarFecha(const QDate& fecha)
{
    SDataSet* ds = DataSource ? DataSource->DataSet() : nullptr;
    if (!ds || DatField.isEmpty() || !fecha.isValid())
        return;
    if (ds->State() != dsEdit && ds->State() != dsInsert) {
        if (ds->IsEmpty())
            ds->Append();
        else
            ds->Edit();
    }
    ds->FieldByName(DatField)->SetAsDateTime(vx::FromQDate(fecha));
}

// The calendar is a modal dialog of the UI seam ("TVxFecha": data "fecha" in and out).
void TVxFecha::Click()
{
    SDataSet* ds = DataSource ? DataSource->DataSet() : nullptr;
    QVariantMap datos;
    if (ds && ds->Active() && !ds->IsEmpty() && !ds->FieldByName(DatField)->IsNull())
        datos.insert(QStringLiteral("fecha"), vx::ToQDate(ds->FieldByName(DatField)->AsDateTime()));
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TVxFecha");
    pedido.caption = QStringLiteral("Calendario");
    pedido.data = datos;
    if (vx::Ui().ShowDialog(pedido, datos) == vx::mrOk) {
        const QDate fecha = datos.value(QStringLiteral("fecha")).toDate();
        if (AlElegir && fecha.isValid())
            AlElegir(fecha);
        else
            AsignarFecha(fecha);
    }
}

// --- TVexoraDBgrid ----------------------------------------------------------------------------

namespace {

// The visible rows of a dataset, read when the view asks for them: a reload only counts the
// rows, and a row is formatted (its place names and other calculated fields worked out) once
// it is shown, then kept until the next reload. The dataset's own position never moves.
class TModeloDataset : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // True when the columns or the rows changed (the model was reset).
    bool Cargar(SDataSource* source, const QStringList& campos, const QStringList& titulos)
    {
        SDataSet* ds = source ? source->DataSet() : nullptr;
        QList<TField*> fields;
        int filas = 0;
        if (ds && ds->Active()) {
            for (const QString& n : campos.isEmpty() ? ds->FieldNames() : campos)
                if (TField* f = ds->FindField(n))
                    fields << f;
            if (ds->State() == dsBrowse)
                filas = ds->RecordCount();
        }
        // A column's title: the one asked for, else the field's label, else its name.
        QStringList nuevos;
        for (int i = 0; i < fields.size(); ++i)
            nuevos << (i < titulos.size() && !titulos.at(i).isEmpty() ? titulos.at(i)
                       : !fields.at(i)->DisplayLabel.isEmpty()      ? fields.at(i)->DisplayLabel
                                                                    : fields.at(i)->FieldName());
        // A move or a changed value keeps the shape: the shown texts are read again, and the
        // view keeps its place.
        if (source == m_fuente && ds == m_ds && fields == m_campos && titulos == m_titulosPedidos
            && nuevos == m_titulos && filas == m_filas && filas > 0 && !fields.isEmpty()) {
            m_textos.clear();
            emit dataChanged(index(0, 0), index(m_filas - 1, int(m_campos.size()) - 1));
            return false;
        }
        beginResetModel();
        m_fuente = source;
        m_ds = ds;
        m_campos = fields;
        m_titulosPedidos = titulos;
        m_titulos = nuevos;
        m_textos.clear();
        m_filas = filas;
        endResetModel();
        return true;
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_filas; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_titulos.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_filas)
            return {};
        const QStringList* fila = Fila(index.row());
        return fila ? QVariant(fila->value(index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_titulos.value(section);
        return section + 1;
    }

private:
    // The texts of a shown row. While the dataset's changes are held back (a run walking and
    // filtering it), its rows are not read: the grid is reloaded when they are told.
    const QStringList* Fila(int row) const
    {
        const auto it = m_textos.constFind(row);
        if (it != m_textos.constEnd())
            return &it.value();
        if (!m_ds || !m_fuente || !m_ds->Active() || m_ds->State() != dsBrowse || m_ds->ControlsDisabled()
            || !m_fuente->Enabled())
            return nullptr;
        const QVariantList valores = m_ds->VisibleValues(row);
        if (valores.isEmpty())
            return nullptr;
        QStringList textos;
        textos.reserve(m_campos.size());
        for (TField* f : m_campos)
            textos << TextOfValue(valores.value(f->Index()), f->DataType());
        // Only the rows scrolled past are kept; a long scroll starts over.
        if (m_textos.size() >= kFilasGuardadas)
            m_textos.clear();
        return &*m_textos.insert(row, textos);
    }

    static constexpr int kFilasGuardadas = 2000;
    QPointer<SDataSource> m_fuente;
    QPointer<SDataSet> m_ds; // the fields below are its own
    QStringList m_titulosPedidos; // as asked for
    QList<TField*> m_campos;
    QStringList m_titulos;
    int m_filas = 0;
    mutable QHash<int, QStringList> m_textos;
};

} // namespace

TVexoraDBgrid::TVexoraDBgrid(QWidget* parent) : QTableView(parent)
{
    setModel(new TModeloDataset(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(20);
    // Widths to the contents measure the rows in view only.
    verticalHeader()->setResizeContentsPrecision(0);
}

void TVexoraDBgrid::SetDataSource(SDataSource* source)
{
    if (FDataSource)
        disconnect(FDataSource, nullptr, this, nullptr);
    FDataSource = source;
    if (FDataSource) {
        connect(FDataSource, &SDataSource::DataChange, this, [this](TField* field) {
            if (!field)
                Refrescar();
        });
        connect(FDataSource, &SDataSource::StateChange, this, &TVexoraDBgrid::Refrescar);
        connect(FDataSource, &SDataSource::DataSetChanged, this, &TVexoraDBgrid::Refrescar);
    }
    Refrescar();
}

void TVexoraDBgrid::SetColumnas(const QStringList& campos, const QStringList& titulos)
{
    FCampos = campos;
    FTitulos = titulos;
    Refrescar();
}

void TVexoraDBgrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    resizeColumnsToContents();
}

void TVexoraDBgrid::Refrescar()
{
    // New columns or rows: the widths follow the titles and the rows in view (a hidden grid
    // has no rows in view: it would read them all).
    if (static_cast<TModeloDataset*>(model())->Cargar(FDataSource, FCampos, FTitulos) && isVisible())
        resizeColumnsToContents();
}
