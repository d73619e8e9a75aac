/*
 * Lets a user pick a date into a dataset field and shows a dataset's rows in a read-only grid. The
 * date button passes the field's value to a modal dialog and writes the accepted date back,
 * leaving the record unposted. The grid never reads the dataset while painting: Refrescar has the
 * model copy rows and headings as text, and the view is served from that copy. Signals from the
 * data source trigger a new copy, so what the grid shows is as recent as the last refresh.
 */
#include "host/ui/VxControles.h"

#include "host/VxUi.h"
#include "host/data/SDataSet.h"
#include "host/data/SDataSource.h"

#include <QAbstractTableModel>
#include <QCalendarWidget>
#include <QDialog>
#include <QHeaderView>
#include <QScopeGuard>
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
    // A field is written only in edit or insert state. An empty dataset has no row to edit, so a
    // new one is appended; a record already being edited keeps its other pending changes.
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
    // Without a current row, or with a null field, the key "fecha" is left out, so the dialog
    // receives no starting date.
    if (ds && ds->Active() && !ds->IsEmpty() && !ds->FieldByName(DatField)->IsNull())
        datos.insert(QStringLiteral("fecha"), vx::ToQDate(ds->FieldByName(DatField)->AsDateTime()));
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TVxFecha");
    pedido.caption = QStringLiteral("Calendario");
    pedido.data = datos;
    // datos is both input and output. If the dialog accepts without a usable date, toDate gives an
    // invalid QDate, which AsignarFecha ignores.
    if (vx::Ui().ShowDialog(pedido, datos) == vx::mrOk)
        AsignarFecha(datos.value(QStringLiteral("fecha")).toDate());
}

// --- TVexoraDBgrid ----------------------------------------------------------------------------

namespace {

// The visible rows of a dataset, read once per refresh (the dataset's own position is kept).
class TModeloDataset : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A null or closed dataset leaves the model with no columns and no rows. An empty campos means
    // all the dataset's fields; names the dataset doesn't have are skipped.
    void Cargar(SDataSet* ds, const QStringList& campos, const QStringList& titulos)
    {
        // Qt requires the reset to enclose the whole change, so that views drop their indexes
        // before the lists are emptied.
        beginResetModel();
        m_titulos.clear();
        m_filas.clear();
        if (ds && ds->Active()) {
            QStringList nombres = campos.isEmpty() ? ds->FieldNames() : campos;
            QList<TField*> fields;
            for (const QString& n : nombres)
                if (TField* f = ds->FindField(n))
                    fields << f;
            // Titles pair by position with the fields found. With two fields and the single title
            // "Codigo", the second column shows its field name.
            for (int i = 0; i < fields.size(); ++i)
                m_titulos << (i < titulos.size() && !titulos.at(i).isEmpty() ? titulos.at(i)
                                                                             : fields.at(i)->FieldName());
            // Reading walks the dataset and so moves its current row, hence the limit to browse
            // state. In other states the headings stay, without rows.
            if (ds->State() == dsBrowse) {
                const TBookmark marca = ds->GetBookmark();
                ds->DisableControls();
                for (ds->First(); !ds->Eof(); ds->Next()) {
                    QStringList fila;
                    for (TField* f : fields)
                        fila << f->AsString();
                    m_filas << fila;
                }
                // The position is restored before controls are enabled again, so listeners are not
                // woken while the dataset stands at its end.
                if (marca && ds->BookmarkValid(marca))
                    ds->GotoBookmark(marca);
                ds->EnableControls();
            }
        }
        endResetModel();
    }

    // A valid parent is a cell, and cells of a table have no children, hence 0.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_filas.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_titulos.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_filas.at(index.row()).value(index.column());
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
    QStringList m_titulos;
    // Each row holds one text per field found, in the order of m_titulos.
    QList<QStringList> m_filas;
};

} // namespace

TVexoraDBgrid::TVexoraDBgrid(QWidget* parent) : QTableView(parent)
{
    // Refrescar casts model() to TModeloDataset without a check, so no other model may be set on
    // this grid.
    setModel(new TModeloDataset(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(20);
}

void TVexoraDBgrid::SetDataSource(SDataSource* source)
{
    // Without this, the previous source would go on refreshing the grid after the change.
    if (FDataSource)
        disconnect(FDataSource, nullptr, this, nullptr);
    FDataSource = source;
    if (FDataSource) {
        // A non-null field means that just that field changed; only a change of the dataset as a
        // whole repeats the full read.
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

void TVexoraDBgrid::Refrescar()
{
    // Reading the rows moves the dataset, which signals again: one refresh at a time.
    if (FRefrescando)
        return;
    FRefrescando = true;
    // The guard clears the flag even when reading throws; otherwise the grid would never refresh
    // again.
    const auto fin = qScopeGuard([this] { FRefrescando = false; });
    static_cast<TModeloDataset*>(model())->Cargar(FDataSource ? FDataSource->DataSet() : nullptr,
                                                  FCampos, FTitulos);
}
