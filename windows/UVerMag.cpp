/*
 * Shows the files of a run in a grid and the text of the current one in a read-only memo beneath.
 * Moving to another row, clicking a cell or showing the dialog leads to CargarArchivoActual, which
 * reads the file from disk again. The edit button is independent of the grid: it opens the
 * separate path given to the constructor. The registered callback takes both the rows and that
 * path from the request's map.
 */
#include "windows/UVerMag.h"

#include "session/VxUi.h"
#include "runtime/VxPaths.h"
#include "runtime/VxTextFile.h"
#include "ui/VxUiGui.h"

#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

TFrmVerMagnetico::TFrmVerMagnetico(const QVariantList& filas, const QString& rutaEditar,
                                   QWidget* parent)
    : QDialog(parent), FFilas(filas), FRutaEditar(rutaEditar)
{
    setWindowTitle(QStringLiteral("Ver Magnético"));
    // The default opener resolves the path through vx::MapPath, as CargarArchivoActual does for
    // the grid's paths. It returns whether the desktop accepted the request.
    AbrirEnEditor = [](const QString& ruta) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(vx::MapPath(ruta)));
    };

    auto* grpLista = new QGroupBox(QStringLiteral("Lista de Magnéticos"), this);
    GrdMagneticos = new QTableWidget(int(filas.size()), 2, grpLista);
    GrdMagneticos->setHorizontalHeaderLabels({QStringLiteral("Magnético"), QStringLiteral("Ruta Física")});
    GrdMagneticos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdMagneticos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdMagneticos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdMagneticos->horizontalHeader()->setStretchLastSection(true);
    GrdMagneticos->installEventFilter(this);
    // Grid row i stands for element i of FFilas, and CargarArchivoActual relies on that. Sorting
    // the grid would show the wrong file.
    for (int i = 0; i < filas.size(); ++i) {
        const QVariantMap fila = filas.at(i).toMap();
        GrdMagneticos->setItem(i, 0, new QTableWidgetItem(fila.value("nom_magn").toString()));
        GrdMagneticos->setItem(i, 1, new QTableWidgetItem(fila.value("dir_fisi").toString()));
    }
    // Selected before the signals are connected, because MemMagnetico does not exist yet and a
    // load here would use a null pointer. The first load comes from showEvent.
    if (!filas.isEmpty())
        GrdMagneticos->setCurrentCell(0, 0);
    // A click on the row that is already current raises no row change, so this connection is what
    // lets it reread the file.
    connect(GrdMagneticos, &QTableWidget::cellClicked, this, [this] { GrdMagneticosClick(); });
    connect(GrdMagneticos, &QTableWidget::currentCellChanged, this, [this](int fila, int, int anterior, int) {
        // Moving between columns of one row also raises the signal; going from row 2, column 0 to
        // row 2, column 1 loads nothing.
        if (fila != anterior)
            CargarArchivoActual();
    });
    (new QVBoxLayout(grpLista))->addWidget(GrdMagneticos);

    auto* grpArchivo = new QGroupBox(QStringLiteral("Archivo Magnético"), this);
    MemMagnetico = new QPlainTextEdit(grpArchivo);
    MemMagnetico->setReadOnly(true);
    // Without wrapping, each line of the file stays on one line of the memo, and the fixed-pitch
    // font below keeps character positions aligned.
    MemMagnetico->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemMagnetico->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemMagnetico->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemMagnetico->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    (new QVBoxLayout(grpArchivo))->addWidget(MemMagnetico);

    BtnEditar = new QPushButton(QStringLiteral("Editar"), this);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmVerMagnetico::BtnEditarClick);
    auto* botones = new QHBoxLayout;
    BtnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addStretch();
    botones->addWidget(BtnEditar);
    botones->addWidget(BtnCerrar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpLista, 1);
    layout->addWidget(grpArchivo, 3);
    layout->addLayout(botones);
    resize(760, 520);
}

void TFrmVerMagnetico::CargarArchivoActual()
{
    const int fila = GrdMagneticos->currentRow();
    // currentRow is -1 when no cell is current, as in an empty list; the memo is then emptied.
    if (fila < 0 || fila >= FFilas.size()) {
        MemMagnetico->clear();
        return;
    }
    const QString ruta = vx::MapPath(FFilas.at(fila).toMap().value("dir_fisi").toString());
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        // The error replaces the memo's content, so the previous file's text cannot be mistaken
        // for this one's.
        MemMagnetico->setPlainText(QStringLiteral("No se puede abrir el archivo \"%1\": %2")
                                       .arg(ruta, archivo.errorString()));
        return;
    }
    // The files are CP1252 with CR LF; the memo shows lines, not the CRs.
    QString texto = vx::DecodeCp1252(archivo.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MemMagnetico->setPlainText(texto);
    MemMagnetico->selectAll();
}

void TFrmVerMagnetico::GrdMagneticosClick()
{
    CargarArchivoActual();
}

void TFrmVerMagnetico::BtnEditarClick()
{
    // Opens FRutaEditar whatever row is selected. An empty path goes straight to the message
    // without calling the opener.
    if (FRutaEditar.isEmpty() || !AbrirEnEditor(FRutaEditar))
        vx::MessageDlg(QStringLiteral("No se pudo abrir el archivo \"%1\" en el editor.").arg(FRutaEditar),
                       vx::MsgKind::Error, vx::mbOK);
}

void TFrmVerMagnetico::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loading on each show, rather than once in the constructor, picks up files rewritten while
    // the dialog was hidden.
    CargarArchivoActual();
}

// Characters typed in the grid are dropped; the keys that move (arrows, pages, Tab) and
// those of the dialog (Escape, Enter) work, and the file follows the row.
bool TFrmVerMagnetico::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GrdMagneticos && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        const QString texto = tecla->text();
        // Looks at the first character the key produces: "a" or a space is printable and dropped,
        // arrows produce no text, and Tab, Enter and Escape give control characters, so they pass.
        // Ctrl combinations such as Ctrl+C pass as well.
        const bool escritura = !texto.isEmpty() && texto.at(0).isPrint() && !tecla->modifiers().testFlag(Qt::ControlModifier);
        // Returning true consumes the key, which keeps the table's built-in search by typing from
        // jumping to another row.
        if (escritura)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmVerMagnetico::RegistrarDialogo()
{
    vx::RegistrarDialogo(QStringLiteral("TFrmVerMagnetico"), [](const vx::UiRequest&, QVariantMap& data) {
        TFrmVerMagnetico visor(data.value(QStringLiteral("filas")).toList(),
                               data.value(QStringLiteral("ruta")).toString());
        // The viewer has no answer to give, so the way it was closed is ignored and the caller
        // receives mrOk.
        visor.exec();
        return int(vx::mrOk);
    });
}
