// The definition editor: list, header, field rows per group, preview with its ruler, checks,
// saving and JSON files.
#include "windows/UDefMagneticos.h"

#include "engine/DMgEngin.h"
#include "engine/DMgEngin_Catalogo.h"
#include "engine/DMgEngin_Registro.h"
#include "session/VxUi.h"
#include "runtime/VxRuntime.h"
#include "ui/VxUiGui.h"
#include "ui/VxVentanas.h"
#include "server/VxAppServer.h"
#include "run/USesionCorrida.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QScrollBar>
#include <QSpinBox>
#include <QStylePainter>
#include <QAbstractItemView>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Quiet time in milliseconds after the last change before the preview is built again.
constexpr int kEsperaVistaPreviaMs = 300;

// Gives the integers written to a record one variant type, whichever control or constant they come
// from.
QVariant Entero(qlonglong valor)
{
    return QVariant(valor);
}

// A nullable text column: empty means NULL.
QVariant TextoONulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// A missing column, a NULL and text that is not a number all read as 0, so callers can't tell them
// apart through this function.
qlonglong EnteroDe(const QVariantMap& fila, const char* columna)
{
    return fila.value(QString::fromLatin1(columna)).toLongLong();
}

// NULL and empty text both read as an empty string. Where the difference matters, as in
// SeleccionarDato or the import summary, the variant itself is tested.
QString TextoDe(const QVariantMap& fila, const char* columna)
{
    return fila.value(QString::fromLatin1(columna)).toString();
}

// An empty code has no description; a code outside the catalogue gets a warning text that also
// serves as its tooltip.
QString DescripcionCodigo(const QString& codigo)
{
    for (const TEntradaCatalogoTipInfo& e : CatalogoTipInfo())
        if (codigo == QLatin1String(e.Codigo))
            return QString::fromUtf8(e.Descripcion);
    return codigo.isEmpty() ? QString() : QStringLiteral("fuera del catálogo: el campo queda solo con relleno");
}

// The value code of a field row: closed it shows the code (the column stays narrow), its
// list shows each code with its description.
class TCmbCodigoCampo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opcion;
        initStyleOption(&opcion);
        // Only the painted option is changed. The item keeps its full text, so the open list still
        // shows code and description.
        opcion.currentText = currentData().toString();
        p.drawComplexControl(QStyle::CC_ComboBox, opcion);
        p.drawControl(QStyle::CE_ComboBoxLabel, opcion);
    }
};

// The preview and its ruler rely on equal character widths, since the ruler multiplies the width
// of "0" by the column number. The hint asks for a monospaced substitute if the family can't be
// matched.
QFont FuenteFija()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    return f;
}

// Selects the item whose data equals the value. A value that is not in the list is appended with
// its own label, so the record's content stays visible instead of turning into another choice: "X"
// with the label "%1 - (desconocido)" adds "X - (desconocido)". Setting the index emits a signal,
// so callers either hold FMostrando or connect afterwards.
void SeleccionarDato(QComboBox* combo, const QVariant& valor, const QString& textoSiFalta)
{
    const QString clave = valor.isNull() ? QString() : valor.toString();
    int i = -1;
    // Data is compared as text, so an int 5 matches a qlonglong 5. NULL also turns into empty
    // text, hence the second test, which keeps NULL apart from an empty string.
    for (int k = 0; k < combo->count(); ++k)
        if (combo->itemData(k).toString() == clave && combo->itemData(k).isNull() == valor.isNull()) {
            i = k;
            break;
        }
    if (i < 0) {
        combo->addItem(textoSiFalta.arg(clave), valor);
        i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
}

} // namespace

// --- Ruler ----------------------------------------------------------------------------------

TReglaColumnas::TReglaColumnas(QPlainTextEdit* pVista, QWidget* parent) : QWidget(parent), FVista(pVista)
{
    setObjectName(QStringLiteral("Regla"));
    // The ruler takes the preview's font because its columns line up only if both measure the same
    // character width.
    setFont(pVista->font());
    // The ruler has no scroll position of its own; paintEvent reads the preview's, so a horizontal
    // scroll has to trigger a repaint.
    connect(pVista->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

// The start counts from 0, as in the preview's segments. A length of 0 removes the mark.
void TReglaColumnas::MarcarColumnas(int pInInicio, int pInLargo)
{
    FInicio = pInInicio;
    FLargo = pInLargo;
    update();
}

// Builds the two ruler lines. The lower one has the last digit of each column number, the upper
// one the multiples of ten, written so that they end at their column. For 12 columns the lower
// line is "123456789012" and the upper one has "1" over column 9 and "0" over column 10.
QStringList TReglaColumnas::Textos(int pInColumnas)
{
    QString decenas(pInColumnas, QLatin1Char(' '));
    QString unidades(pInColumnas, QLatin1Char(' '));
    for (int c = 1; c <= pInColumnas; ++c) {
        unidades[c - 1] = QChar(u'0' + c % 10);
        if (c % 10 == 0) {
            const QString n = QString::number(c);
            // The number is right-aligned on column c: for c = 100 its three digits go to indexes
            // 97, 98 and 99.
            for (int k = 0; k < n.size() && c - n.size() + k >= 0; ++k)
                decenas[c - n.size() + k] = n.at(k);
        }
    }
    return {decenas, unidades};
}

// Two lines of text, with two pixels above them and two below that leave room for the bottom line.
QSize TReglaColumnas::sizeHint() const
{
    return {200, 2 * fontMetrics().height() + 4};
}

void TReglaColumnas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QFontMetrics fm(font());
    const int ancho = fm.horizontalAdvance(QLatin1Char('0'));
    if (ancho <= 0)
        return;
    // Where the preview draws column 0: its frame, the document's margin, its scroll.
    const int x0 = FVista->frameWidth() + int(FVista->document()->documentMargin()) -
                   FVista->horizontalScrollBar()->value();
    // One more column than fits whole, so a column cut by the right edge is drawn too: 195 free
    // pixels at 8 each give 24 + 1 = 25. When the preview is scrolled x0 becomes negative and the
    // count grows, because columns are counted from the first one even if it lies left of the
    // window.
    const int columnas = std::max(0, (width() - x0) / ancho + 1);
    // The mark is painted before the digits so they stay readable on it. A start of 3 and a length
    // of 2 with 8-pixel characters cover 16 pixels from x0 + 24.
    if (FLargo > 0)
        p.fillRect(QRect(x0 + FInicio * ancho, 0, FLargo * ancho, height()), QColor(255, 214, 102));
    const QStringList filas = Textos(columnas);
    p.setPen(palette().color(QPalette::WindowText));
    for (int fila = 0; fila < 2; ++fila)
        for (int c = 0; c < columnas; ++c)
            if (filas.at(fila).at(c) != QLatin1Char(' '))
                p.drawText(QRect(x0 + c * ancho, 2 + fila * fm.height(), ancho, fm.height()), Qt::AlignCenter,
                           QString(filas.at(fila).at(c)));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

// --- Creation -------------------------------------------------------------------------------

TFrmDefMagneticos::TFrmDefMagneticos(vx::TAppServer& pServidor, TDtmMgEngine& pEngine, short pSmEmpresa,
                                     const TPedidoCorrida& pPeriodo, QWidget* parent)
    : QWidget(parent), FServidor(pServidor), FEngine(pEngine), FAlmacen(pServidor), FEmpresa(pSmEmpresa),
      FStMascaraIdentificacion(pPeriodo.MascaraIdentificacion)
{
    setObjectName(QStringLiteral("FrmDefMagneticos"));
    setWindowTitle(QStringLiteral("Definiciones de Magnéticos"));
    // Registered before anything can ask for a dialog; the buttons created next depend on these
    // names.
    RegistrarDialogos();
    CrearControles();
    // A date of 0 or less counts as not set and gives empty text.
    const auto fecha = [](vx::TDateTime f) {
        return f > 0 ? vx::FormatDateTime(vx::FormatSettings().ShortDateFormat, f) : QString();
    };
    vx::TDateTime inicio = pPeriodo.FecInic, fin = pPeriodo.FecFina, abono = pPeriodo.FecApli;
    // If either end is missing both are replaced, so the period never mixes a given date with a
    // date of this month. In February 2024 it becomes the 1st to the 29th.
    if (inicio <= 0 || fin <= 0) {
        // This month, when the main window has no period yet.
        const QDate hoy = vx::ToQDate(vx::Date());
        inicio = vx::EncodeDate(hoy.year(), hoy.month(), 1);
        fin = vx::EncodeDate(hoy.year(), hoy.month(), hoy.daysInMonth());
    }
    EdtPrvInicial->setText(fecha(inicio));
    EdtPrvFinal->setText(fecha(fin));
    // Without a payment date the end of the period is used, since the preview needs all three
    // dates to be readable.
    EdtPrvAbono->setText(fecha(abono > 0 ? abono : fin));
    const QString nominas = pPeriodo.Nominas.isEmpty() ? QStringLiteral("N") : pPeriodo.Nominas;
    // Check box i stands for letter i of LetrasNomina, here and in PedidoVistaPrevia. The order in
    // which the boxes are created has to follow that of the letters.
    for (int i = 0; i < ChkPrvNominas.size(); ++i)
        ChkPrvNominas.at(i)->setChecked(nominas.contains(TSesionCorrida::LetrasNomina().at(i)));
    CmbPrvFuente->setCurrentIndex(pPeriodo.FntData == QLatin1String("A") ? 1 : 0);

    CargarLista();
    // The editor always starts with a record to work on: the first stored definition, or a new
    // blank one when the company has none.
    if (!FLista.isEmpty())
        SeleccionarDefinicion(FLista.first().CodMagn());
    else
        NuevaClick();
    // Its layouts fit a 1024x768 screen; larger screens give the preview more room.
    resize(vx::TamanoEnPantalla(*this, QSize(1280, 800)));
}

TFrmDefMagneticos::~TFrmDefMagneticos() = default;

void TFrmDefMagneticos::CrearControles()
{
    // Created before the panels because their handlers reach the timer through Cambio.
    TmrVistaPrevia = new QTimer(this);
    // Single shot: one refresh for each pause in the editing, not a repeating one.
    TmrVistaPrevia->setSingleShot(true);
    TmrVistaPrevia->setInterval(kEsperaVistaPreviaMs);
    connect(TmrVistaPrevia, &QTimer::timeout, this, [this] { RefrescarVistaPrevia(); });

    // Header and field rows share one tab pane, the preview sits under it in a splitter and
    // the checks and the buttons stay under both: every part reachable on a 1024x768 screen.
    Pestanas = new QTabWidget(this);
    Pestanas->setObjectName(QStringLiteral("PstDefinicion"));
    auto* cabecera = new QScrollArea(Pestanas);
    cabecera->setWidgetResizable(true);
    cabecera->setFrameShape(QFrame::NoFrame);
    // The header has many rows, so it sits in a scroll area and does not force a minimum height on
    // the window.
    cabecera->setWidget(CrearPanelCabecera());
    Pestanas->addTab(cabecera, QStringLiteral("C&abecera"));
    Pestanas->addTab(CrearPanelCampos(), QStringLiteral("Ca&mpos por registro"));
    Pestanas->setCurrentIndex(1);
    auto* partes = new QSplitter(Qt::Vertical, this);
    partes->setChildrenCollapsible(false);
    partes->addWidget(Pestanas);
    partes->addWidget(CrearPanelVistaPrevia());
    partes->setStretchFactor(0, 1);
    partes->setStretchFactor(1, 1);

    auto* division = new QSplitter(Qt::Horizontal, this);
    division->setChildrenCollapsible(false);
    division->addWidget(CrearPanelLista());
    division->addWidget(partes);
    // Extra width goes to the editing side; the list keeps its size.
    division->setStretchFactor(1, 1);
    division->setSizes({300, 980});

    auto* pie = new QHBoxLayout;
    LstHallazgos = new QListWidget(this);
    LstHallazgos->setObjectName(QStringLiteral("LstHallazgos"));
    LstHallazgos->setMaximumHeight(84);
    // Clearing the list also changes the current row, to -1; HallazgoElegido ignores it because
    // there is no item at that row.
    connect(LstHallazgos, &QListWidget::currentRowChanged, this, [this](int fila) { HallazgoElegido(fila); });
    pie->addWidget(LstHallazgos, 1);
    auto* botones = new QVBoxLayout;
    BtnVerificar = new QPushButton(QStringLiteral("&Verificar"), this);
    BtnGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
    BtnDescartar = new QPushButton(QStringLiteral("&Descartar"), this);
    for (QPushButton* b : {BtnVerificar, BtnGuardar, BtnDescartar})
        botones->addWidget(b);
    pie->addLayout(botones);
    connect(BtnVerificar, &QPushButton::clicked, this, [this] { Ejecutar([this] { VerificarClick(); }); });
    connect(BtnGuardar, &QPushButton::clicked, this, [this] { Ejecutar([this] { GuardarClick(); }); });
    connect(BtnDescartar, &QPushButton::clicked, this, [this] { Ejecutar([this] { DescartarClick(); }); });

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(division, 1);
    todo->addLayout(pie);
    // Escape goes through close, so closeEvent can ask about unsaved changes as it does for the
    // window's own close button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

QWidget* TFrmDefMagneticos::CrearPanelLista()
{
    auto* panel = new QGroupBox(QStringLiteral(" Definiciones de la empresa "), this);
    auto* lyt = new QVBoxLayout(panel);
    GrdDefiniciones = new QTableWidget(0, 4, panel);
    GrdDefiniciones->setObjectName(QStringLiteral("GrdDefiniciones"));
    // The four headers follow the order of the texts that CargarLista writes.
    GrdDefiniciones->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Entidad"), QStringLiteral("Archivo")});
    GrdDefiniciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdDefiniciones->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdDefiniciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdDefiniciones->verticalHeader()->hide();
    GrdDefiniciones->horizontalHeader()->setStretchLastSection(true);
    // Reacts to clicks and not to selection changes, so the selectRow in MostrarRegistro marks the
    // row without loading the definition again. Grid row and position in FLista are the same
    // number.
    connect(GrdDefiniciones, &QTableWidget::cellClicked, this, [this](int fila, int) {
        if (fila >= 0 && fila < FLista.size())
            Ejecutar([this, fila] { SeleccionarDefinicion(FLista.at(fila).CodMagn()); });
    });
    lyt->addWidget(GrdDefiniciones, 1);
    auto* rejilla = new QGridLayout;
    BtnNueva = new QPushButton(QStringLiteral("&Nueva"), panel);
    BtnCopiar = new QPushButton(QStringLiteral("&Copiar..."), panel);
    BtnBorrar = new QPushButton(QStringLiteral("&Borrar"), panel);
    BtnImportar = new QPushButton(QStringLiteral("&Importar..."), panel);
    BtnExportar = new QPushButton(QStringLiteral("&Exportar..."), panel);
    rejilla->addWidget(BtnNueva, 0, 0);
    rejilla->addWidget(BtnCopiar, 0, 1);
    rejilla->addWidget(BtnBorrar, 0, 2);
    rejilla->addWidget(BtnImportar, 1, 0);
    rejilla->addWidget(BtnExportar, 1, 1);
    BtnImportarCatalogo = new QPushButton(QStringLiteral("Del ca&tálogo..."), panel);
    BtnImportarCatalogo->setObjectName(QStringLiteral("BtnImportarCatalogo"));
    BtnImportarCatalogo->setToolTip(QStringLiteral("Importar una definición del catálogo que trae el programa (BCP, BBVA, AFPnet...)"));
    rejilla->addWidget(BtnImportarCatalogo, 1, 2);
    lyt->addLayout(rejilla);
    connect(BtnImportarCatalogo, &QPushButton::clicked, this, [this] { Ejecutar([this] { ImportarCatalogoClick(); }); });
    connect(BtnNueva, &QPushButton::clicked, this, [this] { Ejecutar([this] { NuevaClick(); }); });
    connect(BtnCopiar, &QPushButton::clicked, this, [this] { Ejecutar([this] { CopiarClick(); }); });
    connect(BtnBorrar, &QPushButton::clicked, this, [this] { Ejecutar([this] { BorrarClick(); }); });
    connect(BtnImportar, &QPushButton::clicked, this, [this] { Ejecutar([this] { ImportarClick(); }); });
    connect(BtnExportar, &QPushButton::clicked, this, [this] { Ejecutar([this] { ExportarClick(); }); });
    return panel;
}

QWidget* TFrmDefMagneticos::CrearPanelCabecera()
{
    auto* panel = new QWidget(this);
    auto* g = new QGridLayout(panel);
    g->setVerticalSpacing(3);
    // The grid has four label and control pairs: labels in the even columns, controls in the odd
    // ones, which take the extra width.
    for (int c = 1; c < 8; c += 2)
        g->setColumnStretch(c, 1);
    int fila = 0, columna = 0;
    // Places a label and its control at the next free pair and moves on. A control of width n
    // spans 2n - 1 grid columns: after "Código" in columns 0 and 1, "Nombre" with width 3 has its
    // label in column 2 and its control in columns 3 to 7. The row ends once four pairs are used,
    // so the widths in one row have to add up to four.
    const auto poner = [&](const QString& etiqueta, QWidget* control, int ancho = 1) {
        auto* l = new QLabel(etiqueta, panel);
        l->setBuddy(control);
        g->addWidget(l, fila, columna * 2);
        g->addWidget(control, fila, columna * 2 + 1, 1, ancho * 2 - 1);
        columna += ancho;
        if (columna >= 4) {
            columna = 0;
            ++fila;
        }
    };
    // Makes a text box tied to one header column. It listens to textEdited, which only the user's
    // typing emits, so filling the box from code does not write back to the record.
    const auto texto = [&](const char* nombre, int largo, const char* columnaBd) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(largo);
        const QString col = QString::fromLatin1(columnaBd);
        // An emptied box stores NULL, except for the name and the date format, which keep an empty
        // text.
        connect(e, &QLineEdit::textEdited, this, [this, col](const QString& t) {
            CabeceraEditada(col, col == QLatin1String("NOM_MAGN") || col == QLatin1String("FMT_FECH")
                                     ? QVariant(t)
                                     : TextoONulo(t));
        });
        return e;
    };
    // Makes a number box tied to one header column. valueChanged is also emitted by setValue, so
    // CabeceraEditada has to ignore it while FMostrando is set.
    const auto numero = [&](const char* nombre, int minimo, int maximo, const char* columnaBd) {
        auto* s = new QSpinBox(panel);
        s->setObjectName(QString::fromLatin1(nombre));
        // The range is set before the connection: raising the minimum from the default 0 to 1
        // changes the value and would count as an edit.
        s->setRange(minimo, maximo);
        const QString col = QString::fromLatin1(columnaBd);
        connect(s, &QSpinBox::valueChanged, this, [this, col](int v) { CabeceraEditada(col, Entero(v)); });
        return s;
    };
    const auto combo = [&](const char* nombre, const QList<std::pair<QString, QVariant>>& items, const char* columnaBd) {
        auto* c = new QComboBox(panel);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
        // The items go in before the connection, because adding the first one moves the current
        // index from -1 to 0 and would reach CabeceraEditada as a choice by the user.
        for (const auto& [t, v] : items)
            c->addItem(t, v);
        const QString col = QString::fromLatin1(columnaBd);
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, col](int) { CabeceraEditada(col, c->currentData()); });
        return c;
    };

    SpnCodMagn = numero("SpnCodMagn", 1, 32767, "COD_MAGN");
    EdtNomMagn = texto("EdtNomMagn", 40, "NOM_MAGN");
    poner(QStringLiteral("Código:"), SpnCodMagn);
    poner(QStringLiteral("Nombre:"), EdtNomMagn, 3);
    CmbTipEnti = combo("CmbTipEnti",
                       {{QStringLiteral("BAN - Banco"), QStringLiteral("BAN")},
                        {QStringLiteral("COR - Cooperativa"), QStringLiteral("COR")},
                        {QStringLiteral("AFC - CTS"), QStringLiteral("AFC")},
                        {QStringLiteral("AFP - AFP.Net"), QStringLiteral("AFP")}},
                       "TIP_ENTI");
    CmbCodEnti = new QComboBox(panel);
    CmbCodEnti->setObjectName(QStringLiteral("CmbCodEnti"));
    CmbCodEnti->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CmbCodEnti->setMinimumContentsLength(16);
    // This list is built apart because its items depend on the entity type; LlenarEntidades loads
    // them. Clearing it sets the index to -1, which carries no code to store.
    connect(CmbCodEnti, &QComboBox::currentIndexChanged, this, [this](int) {
        if (CmbCodEnti->currentIndex() >= 0)
            CabeceraEditada(QStringLiteral("COD_ENTI"), CmbCodEnti->currentData());
    });
    EdtNomFisi = texto("EdtNomFisi", 25, "NOM_FISI");
    EdtNomFisi->setMinimumWidth(150);
    poner(QStringLiteral("Tipo de entidad:"), CmbTipEnti);
    poner(QStringLiteral("Entidad:"), CmbCodEnti, 2);
    poner(QStringLiteral("Archivo:"), EdtNomFisi);
    CmbTipFile = combo("CmbTipFile",
                       {{QStringLiteral("F - Ancho fijo"), QStringLiteral("F")},
                        {QStringLiteral("D - Delimitado"), QStringLiteral("D")}},
                       "TIP_FILE");
    // An item with an empty QVariant stands for NULL in the column. SeleccionarDato finds it only
    // for a NULL value.
    CmbSepFile = combo("CmbSepFile",
                       {{QStringLiteral("(ninguno)"), QVariant()},
                        {QStringLiteral("T - Tabulador"), QStringLiteral("T")},
                        {QStringLiteral("P - Punto y coma ( ; )"), QStringLiteral("P")},
                        {QStringLiteral("C - Coma ( , )"), QStringLiteral("C")},
                        {QStringLiteral("E - Espacio"), QStringLiteral("E")},
                        {QStringLiteral("O - Otro carácter"), QStringLiteral("O")}},
                       "SEP_FILE");
    EdtCarSepa = texto("EdtCarSepa", 1, "CAR_SEPA");
    EdtCarSepa->setMaximumWidth(40);
    poner(QStringLiteral("Diseño:"), CmbTipFile);
    poner(QStringLiteral("Separador:"), CmbSepFile);
    poner(QStringLiteral("Carácter:"), EdtCarSepa);
    SpnCanDeci = numero("SpnCanDeci", 0, 9, "CAN_DECI");
    CmbSepDeci = combo("CmbSepDeci",
                       {{QStringLiteral("(ninguno: decimales implícitos)"), QVariant()},
                        {QStringLiteral("Punto ( . )"), QStringLiteral(".")},
                        {QStringLiteral("Coma ( , )"), QStringLiteral(",")}},
                       "SEP_DECI");
    poner(QStringLiteral("Decimales:"), SpnCanDeci);
    poner(QStringLiteral("Separador decimal:"), CmbSepDeci, 2);
    EdtFmtFech = texto("EdtFmtFech", 10, "FMT_FECH");
    LblEjemploFecha = new QLabel(panel);
    LblEjemploFecha->setObjectName(QStringLiteral("LblEjemploFecha"));
    CmbTipMone = combo("CmbTipMone",
                       {{QStringLiteral("(todas las monedas)"), QVariant()},
                        {QStringLiteral("PEN - Soles"), QStringLiteral("PEN")},
                        {QStringLiteral("USD - Dólares"), QStringLiteral("USD")}},
                       "TIP_MONE");
    poner(QStringLiteral("Formato de fecha:"), EdtFmtFech);
    poner(QStringLiteral("Ejemplo:"), LblEjemploFecha);
    poner(QStringLiteral("Moneda:"), CmbTipMone);
    SpnRegLine = numero("SpnRegLine", 0, 99, "REG_LINE");
    poner(QStringLiteral("Registros por línea:"), SpnRegLine);
    EdtStrCtaa = texto("EdtStrCtaa", 10, "STR_CTAA");
    EdtStrCtac = texto("EdtStrCtac", 10, "STR_CTAC");
    EdtStrDesp = texto("EdtStrDesp", 10, "STR_DESP");
    EdtStrEfec = texto("EdtStrEfec", 10, "STR_EFEC");
    EdtStrCheq = texto("EdtStrCheq", 10, "STR_CHEQ");
    poner(QStringLiteral("Cuenta de ahorros:"), EdtStrCtaa);
    poner(QStringLiteral("Cuenta corriente:"), EdtStrCtac);
    poner(QStringLiteral("Desprendible:"), EdtStrDesp);
    poner(QStringLiteral("Efectivo:"), EdtStrEfec);
    poner(QStringLiteral("Cheque:"), EdtStrCheq);
    EdtStrCedu = texto("EdtStrCedu", 5, "STR_CEDU");
    EdtStrTarj = texto("EdtStrTarj", 5, "STR_TARJ");
    EdtStrCeex = texto("EdtStrCeex", 5, "STR_CEEX");
    poner(QStringLiteral("Documento C:"), EdtStrCedu);
    poner(QStringLiteral("Documento T:"), EdtStrTarj);
    poner(QStringLiteral("Documento E:"), EdtStrCeex);
    EdtStrCtam = texto("EdtStrCtam", 10, "STR_CTAM");
    EdtStrCtai = texto("EdtStrCtai", 10, "STR_CTAI");
    EdtStrPasa = texto("EdtStrPasa", 5, "STR_PASA");
    EdtStrRuce = texto("EdtStrRuce", 5, "STR_RUCE");
    poner(QStringLiteral("Cuenta maestra:"), EdtStrCtam);
    poner(QStringLiteral("Interbancaria (CCI):"), EdtStrCtai);
    poner(QStringLiteral("Documento P:"), EdtStrPasa);
    poner(QStringLiteral("Documento R:"), EdtStrRuce);
    EdtStrMoso = texto("EdtStrMoso", 4, "STR_MOSO");
    EdtStrModo = texto("EdtStrModo", 4, "STR_MODO");
    poner(QStringLiteral("Moneda PEN:"), EdtStrMoso);
    poner(QStringLiteral("Moneda USD:"), EdtStrModo);
    EdtCtaCarg = texto("EdtCtaCarg", 20, "CTA_CARG");
    poner(QStringLiteral("Cuenta de cargo:"), EdtCtaCarg);
    CmbClaCarg = combo("CmbClaCarg",
                       {{QStringLiteral("(ninguno)"), QVariant()},
                        {QStringLiteral("CORRIENTE"), QStringLiteral("CORRIENTE")},
                        {QStringLiteral("AHORROS"), QStringLiteral("AHORROS")},
                        {QStringLiteral("MAESTRA"), QStringLiteral("MAESTRA")}},
                       "CLA_CARG");
    CmbMonCarg = combo("CmbMonCarg",
                       {{QStringLiteral("(ninguna)"), QVariant()},
                        {QStringLiteral("PEN - Soles"), QStringLiteral("PEN")},
                        {QStringLiteral("USD - Dólares"), QStringLiteral("USD")}},
                       "MON_CARG");
    poner(QStringLiteral("Tipo de cuenta de cargo:"), CmbClaCarg);
    poner(QStringLiteral("Moneda de cargo:"), CmbMonCarg);
    // In these three lists the first item is the NULL one, so the usual behaviour needs no value
    // in the column.
    CmbFinLine = combo("CmbFinLine",
                       {{QStringLiteral("CR LF (Windows)"), QVariant()}, {QStringLiteral("LF"), QStringLiteral("LF")}},
                       "FIN_LINE");
    CmbFinUlti = combo("CmbFinUlti",
                       {{QStringLiteral("Sí"), QVariant()}, {QStringLiteral("No"), QStringLiteral("N")}},
                       "FIN_ULTI");
    CmbRedImpo = combo("CmbRedImpo",
                       {{QStringLiteral("Redondear"), QVariant()}, {QStringLiteral("Truncar"), QStringLiteral("T")}},
                       "RED_IMPO");
    poner(QStringLiteral("Fin de línea:"), CmbFinLine);
    poner(QStringLiteral("Última línea con fin:"), CmbFinUlti);
    poner(QStringLiteral("Importes:"), CmbRedImpo);
    EdtCtaCarg->setToolTip(QStringLiteral("Cuenta de la empresa que paga: código CG; el total de control TK la suma"));
    // The choices here are the record's own groups, so LlenarGrupos fills the list again whenever
    // the groups change.
    CmbRegRepi = new QComboBox(panel);
    CmbRegRepi->setObjectName(QStringLiteral("CmbRegRepi"));
    CmbRegRepi->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CmbRegRepi->setMinimumContentsLength(12);
    connect(CmbRegRepi, &QComboBox::currentIndexChanged, this, [this](int) {
        if (CmbRegRepi->currentIndex() >= 0)
            CabeceraEditada(QStringLiteral("REG_REPI"), CmbRegRepi->currentData());
    });
    poner(QStringLiteral("Registro de detalle:"), CmbRegRepi);
    EdtStrCtaa->setToolTip(QStringLiteral("Texto del código TC para una cuenta de ahorros (STR_CTAA)"));
    EdtStrCedu->setToolTip(QStringLiteral("Texto del código TI para el documento de tipo C (STR_CEDU)"));
    EdtFmtFech->setToolTip(QStringLiteral("Letras del formato de fecha de FP y FA: dd, mm, mmm, yy, yyyy..."));
    return panel;
}

QWidget* TFrmDefMagneticos::CrearPanelCampos()
{
    auto* panel = new QWidget(this);
    auto* lyt = new QVBoxLayout(panel);
    auto* arriba = new QHBoxLayout;
    CmbGrupo = new QComboBox(panel);
    CmbGrupo->setObjectName(QStringLiteral("CmbGrupo"));
    CmbGrupo->setMinimumWidth(200);
    // Filling or moving the combo from code also emits this signal. Without the FMostrando test
    // LlenarGrupos would show a group for each item it adds or selects.
    connect(CmbGrupo, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!FMostrando && CmbGrupo->currentIndex() >= 0)
            MostrarGrupo(short(CmbGrupo->currentData().toInt()));
    });
    ChkPorEmpleado = new QCheckBox(QStringLiteral("Se repite por empleado después del detalle (GEN_INTE)"), panel);
    ChkPorEmpleado->setObjectName(QStringLiteral("ChkPorEmpleado"));
    // LlenarGrilla sets this box from the record, which emits toggled as well; the test keeps that
    // from being written back as an edit.
    connect(ChkPorEmpleado, &QCheckBox::toggled, this, [this](bool v) {
        if (!FMostrando)
            AsignarPorEmpleado(v);
    });
    BtnAgregarGrupo = new QPushButton(QStringLiteral("Agregar registro"), panel);
    BtnQuitarGrupo = new QPushButton(QStringLiteral("Quitar registro"), panel);
    connect(BtnAgregarGrupo, &QPushButton::clicked, this, [this] { Ejecutar([this] { AgregarGrupo(); }); });
    connect(BtnQuitarGrupo, &QPushButton::clicked, this, [this] { Ejecutar([this] { QuitarGrupo(); }); });
    arriba->addWidget(new QLabel(QStringLiteral("Registro:"), panel));
    arriba->addWidget(CmbGrupo, 1);
    arriba->addWidget(BtnAgregarGrupo);
    arriba->addWidget(BtnQuitarGrupo);
    lyt->addLayout(arriba);
    lyt->addWidget(ChkPorEmpleado);

    GrdCampos = new QTableWidget(0, ccColumnas, panel);
    GrdCampos->setObjectName(QStringLiteral("GrdCampos"));
    // The labels have to follow the order of the cc constants, because the cells are filled and
    // read through those numbers.
    GrdCampos->setHorizontalHeaderLabels({QStringLiteral("Orden"), QStringLiteral("Desde"), QStringLiteral("Hasta"),
                                          QStringLiteral("Ancho"), QStringLiteral("Código"),
                                          QStringLiteral("Descripción"), QStringLiteral("Justificación"),
                                          QStringLiteral("Relleno"), QStringLiteral("Valor fijo"),
                                          QStringLiteral("Encierro")});
    GrdCampos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdCampos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdCampos->verticalHeader()->hide();
    GrdCampos->horizontalHeader()->setSectionResizeMode(ccDescripcion, QHeaderView::Stretch);
    GrdCampos->horizontalHeaderItem(ccRelleno)->setToolTip(QStringLiteral("Carácter de relleno; S es un espacio"));
    GrdCampos->horizontalHeaderItem(ccEncierro)
        ->setToolTip(QStringLiteral("Carácter de encierro (CAR_ENCI): se guarda con el campo; la generación no lo aplica"));
    // setItem emits cellChanged too, so a rebuild of the grid has to be told apart from the user's
    // typing.
    connect(GrdCampos, &QTableWidget::cellChanged, this, [this](int f, int c) {
        if (!FMostrando)
            CeldaEditada(f, c);
    });
    // During a rebuild the current cell moves several times; LlenarGrilla marks the field once, at
    // its end.
    connect(GrdCampos, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        if (!FMostrando)
            MarcarCampoSeleccionado();
    });
    lyt->addWidget(GrdCampos, 1);

    auto* abajo = new QHBoxLayout;
    BtnAgregarCampo = new QPushButton(QStringLiteral("Agregar campo"), panel);
    BtnQuitarCampo = new QPushButton(QStringLiteral("Quitar campo"), panel);
    BtnSubirCampo = new QPushButton(QStringLiteral("Subir"), panel);
    BtnBajarCampo = new QPushButton(QStringLiteral("Bajar"), panel);
    for (QPushButton* b : {BtnAgregarCampo, BtnQuitarCampo, BtnSubirCampo, BtnBajarCampo})
        abajo->addWidget(b);
    abajo->addStretch(1);
    lyt->addLayout(abajo);
    // A new field starts as a fixed value one character wide, after the current row.
    connect(BtnAgregarCampo, &QPushButton::clicked, this,
            [this] { Ejecutar([this] { AgregarCampo(QStringLiteral("VF"), 1); }); });
    connect(BtnQuitarCampo, &QPushButton::clicked, this, [this] { Ejecutar([this] { QuitarCampo(); }); });
    connect(BtnSubirCampo, &QPushButton::clicked, this, [this] { Ejecutar([this] { SubirCampo(); }); });
    connect(BtnBajarCampo, &QPushButton::clicked, this, [this] { Ejecutar([this] { BajarCampo(); }); });
    return panel;
}

QWidget* TFrmDefMagneticos::CrearPanelVistaPrevia()
{
    auto* panel = new QGroupBox(QStringLiteral(" Vista previa "), this);
    auto* lyt = new QVBoxLayout(panel);
    auto* periodo = new QHBoxLayout;
    // Makes one of the period's date boxes. The text is not checked here: an unfinished date
    // reaches PedidoVistaPrevia and appears as the preview's message.
    const auto fecha = [&](const char* nombre) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(10);
        e->setFixedWidth(96);
        connect(e, &QLineEdit::textEdited, this, [this] { Cambio(); });
        return e;
    };
    EdtPrvInicial = fecha("EdtPrvInicial");
    EdtPrvFinal = fecha("EdtPrvFinal");
    EdtPrvAbono = fecha("EdtPrvAbono");
    // A second connection on the same signal: the date example follows each keystroke at once,
    // without waiting for the preview's timer.
    connect(EdtPrvAbono, &QLineEdit::textEdited, this, [this] { ActualizarEjemploFecha(); });
    periodo->addWidget(new QLabel(QStringLiteral("Inicial:"), panel));
    periodo->addWidget(EdtPrvInicial);
    periodo->addWidget(new QLabel(QStringLiteral("Final:"), panel));
    periodo->addWidget(EdtPrvFinal);
    periodo->addWidget(new QLabel(QStringLiteral("Abono:"), panel));
    periodo->addWidget(EdtPrvAbono);
    CmbPrvFuente = new QComboBox(panel);
    CmbPrvFuente->setObjectName(QStringLiteral("CmbPrvFuente"));
    CmbPrvFuente->addItem(QStringLiteral("Prenómina"), QStringLiteral("P"));
    CmbPrvFuente->addItem(QStringLiteral("Acumulados"), QStringLiteral("A"));
    connect(CmbPrvFuente, &QComboBox::currentIndexChanged, this, [this](int) { Cambio(); });
    periodo->addWidget(CmbPrvFuente);
    SpnPrvEmpleados = new QSpinBox(panel);
    SpnPrvEmpleados->setObjectName(QStringLiteral("SpnPrvEmpleados"));
    // Range and starting value are set before the connection, so creating the box asks for no
    // preview.
    SpnPrvEmpleados->setRange(1, 500);
    SpnPrvEmpleados->setValue(20);
    connect(SpnPrvEmpleados, &QSpinBox::valueChanged, this, [this](int) { Cambio(); });
    periodo->addWidget(new QLabel(QStringLiteral("Empleados:"), panel));
    periodo->addWidget(SpnPrvEmpleados);
    periodo->addStretch(1);
    lyt->addLayout(periodo);
    auto* nominas = new QGridLayout;
    nominas->addWidget(new QLabel(QStringLiteral("Nóminas:"), panel), 0, 0);
    // Box i takes the payroll letter at position i, so moving a name in this list changes what it
    // selects.
    const QStringList nombres = {QStringLiteral("Normal"),      QStringLiteral("Extranómina"),
                                 QStringLiteral("Adicional"),   QStringLiteral("CTS"),
                                 QStringLiteral("Gratifica..."), QStringLiteral("Grati. Extral."),
                                 QStringLiteral("Vacaciones"),  QStringLiteral("Definitiva")};
    for (const QString& n : nombres) {
        auto* c = new QCheckBox(n, panel);
        connect(c, &QCheckBox::toggled, this, [this] { Cambio(); });
        // Four boxes in a row, after the label in column 0. The sixth box is added when the list
        // has 5, so it goes to row 5 / 4 = 1 and column 1 + 5 % 4 = 2.
        nominas->addWidget(c, int(ChkPrvNominas.size()) / 4, 1 + int(ChkPrvNominas.size()) % 4);
        ChkPrvNominas.append(c);
    }
    nominas->setColumnStretch(5, 1);
    lyt->addLayout(nominas);

    TxtVistaPrevia = new QPlainTextEdit(panel);
    TxtVistaPrevia->setObjectName(QStringLiteral("TxtVistaPrevia"));
    TxtVistaPrevia->setReadOnly(true);
    // Without wrapping, a line of the preview is one line on screen, which the single horizontal
    // ruler above it needs.
    TxtVistaPrevia->setLineWrapMode(QPlainTextEdit::NoWrap);
    TxtVistaPrevia->setFont(FuenteFija());
    // Selection by keyboard lets the cursor move in the read-only text, so the arrow keys choose a
    // field just as a click does.
    TxtVistaPrevia->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connect(TxtVistaPrevia, &QPlainTextEdit::cursorPositionChanged, this, [this] { CursorVistaPreviaMovido(); });
    // Created after the preview because its constructor reads the preview's font and scroll bar.
    Regla = new TReglaColumnas(TxtVistaPrevia, panel);
    lyt->addWidget(Regla);
    lyt->addWidget(TxtVistaPrevia, 1);
    LblVistaPrevia = new QLabel(panel);
    LblVistaPrevia->setObjectName(QStringLiteral("LblVistaPrevia"));
    LblVistaPrevia->setWordWrap(true);
    // Messages can hold characters such as "<"; as plain text they are shown as they are and not
    // read as markup.
    LblVistaPrevia->setTextFormat(Qt::PlainText);
    lyt->addWidget(LblVistaPrevia);
    return panel;
}

void TFrmDefMagneticos::closeEvent(QCloseEvent* event)
{
    bool cerrar = true;
    // If asking fails with an exception the window stays open, so the edits are not lost.
    if (!Ejecutar([&] { cerrar = ConfirmarDescarte(); }))
        cerrar = false;
    if (cerrar)
        event->accept();
    else
        event->ignore();
}

// Runs an action of the user and turns an exception into a message, because an exception must not
// leave a Qt slot. The result tells whether the action threw and nothing more: one that ends early
// because the user said no still returns true.
bool TFrmDefMagneticos::Ejecutar(const std::function<void()>& accion)
{
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        vx::MessageDlg(QString::fromUtf8(e.what()), vx::MsgKind::Error, vx::mbOK);
        return false;
    }
}

// --- The list -------------------------------------------------------------------------------

void TFrmDefMagneticos::CargarLista()
{
    // Grid row i shows FLista.at(i); the click handler and MostrarRegistro rely on the two staying
    // in step, so both are replaced here together.
    FLista = FAlmacen.LeerEmpresa(FEmpresa);
    GrdDefiniciones->setRowCount(int(FLista.size()));
    for (int i = 0; i < FLista.size(); ++i) {
        const QVariantMap& c = FLista.at(i).Cabecera;
        const QStringList textos = {QString::number(EnteroDe(c, "COD_MAGN")), TextoDe(c, "NOM_MAGN").trimmed(),
                                    QStringLiteral("%1 %2").arg(TextoDe(c, "TIP_ENTI")).arg(EnteroDe(c, "COD_ENTI")),
                                    TextoDe(c, "NOM_FISI").trimmed()};
        // setItem deletes the item it replaces, so filling the grid again leaves none behind.
        for (int k = 0; k < textos.size(); ++k)
            GrdDefiniciones->setItem(i, k, new QTableWidgetItem(textos.at(k)));
    }
    GrdDefiniciones->resizeColumnsToContents();
    LlenarEntidades();
}

// Returns false when the code is not in the list or the user keeps the unsaved changes; in both
// cases the editor stays as it is.
bool TFrmDefMagneticos::SeleccionarDefinicion(short pSmCodMagn)
{
    auto it = std::find_if(FLista.cbegin(), FLista.cend(),
                           [&](const TRegistroDefinicion& r) { return r.CodMagn() == pSmCodMagn; });
    if (it == FLista.cend())
        return false;
    // Choosing the loaded definition again does nothing if it is unchanged. With changes it goes
    // on to the question, and a yes brings the stored content back.
    if (FCargada && FCargada->CodMagn() == pSmCodMagn && !HayCambios())
        return true;
    if (!ConfirmarDescarte())
        return false;
    // FCargada is the stored version and FActual the one being edited. They start equal, and the
    // difference between them is what HayCambios reports.
    FCargada = *it;
    FActual = *it;
    // Group 0 stands for no group, so LlenarGrupos chooses the first one of the new record.
    FGrupo = 0;
    MostrarRegistro();
    return true;
}

bool TFrmDefMagneticos::HayCambios() const
{
    if (FCargada)
        return !MismosDatos(FActual, *FCargada);
    // A record not yet stored counts as changed once it has a field or a name, so a blank one with
    // just its default values is left without a question.
    return !FActual.Campos.isEmpty() || !TextoDe(FActual.Cabecera, "NOM_MAGN").trimmed().isEmpty();
}

// True means the caller may replace the record, either because nothing changed or because the user
// agreed to lose the changes. It changes nothing itself.
bool TFrmDefMagneticos::ConfirmarDescarte()
{
    if (!HayCambios())
        return true;
    return vx::MessageDlg(QStringLiteral("La definición %1 \"%2\" tiene cambios sin guardar. ¿Descartarlos?")
                              .arg(EnteroDe(FActual.Cabecera, "COD_MAGN"))
                              .arg(TextoDe(FActual.Cabecera, "NOM_MAGN").trimmed()),
                          vx::MsgKind::Confirmation, vx::mbYes | vx::mbNo) == vx::mrYes;
}

void TFrmDefMagneticos::NuevaClick()
{
    if (!ConfirmarDescarte())
        return;
    // One above the highest code in use: 1, 2 and 7 give 8, and an empty list gives 1. Gaps are
    // not filled.
    short codigo = 1;
    for (const TRegistroDefinicion& r : std::as_const(FLista))
        codigo = std::max<short>(codigo, short(r.CodMagn() + 1));
    TRegistroDefinicion r;
    // Each header column gets an entry, NULL at first, so the record has the full set of columns
    // before the defaults go in.
    for (const TColumnaDefinicion& c : ColumnasCabecera())
        r.Cabecera.insert(c.Nombre, QVariant());
    r.Cabecera.insert(QStringLiteral("NOM_MAGN"), QString());
    r.Cabecera.insert(QStringLiteral("TIP_ENTI"), QStringLiteral("BAN"));
    r.Cabecera.insert(QStringLiteral("COD_ENTI"), Entero(1));
    r.Cabecera.insert(QStringLiteral("FMT_FECH"), QStringLiteral("ddmmyyyy"));
    r.Cabecera.insert(QStringLiteral("REG_LINE"), Entero(1));
    // Group 2 is the default detail, which leaves group 1 as the file's header.
    r.Cabecera.insert(QStringLiteral("REG_REPI"), Entero(2));
    r.Cabecera.insert(QStringLiteral("CAN_DECI"), Entero(2));
    r.Cabecera.insert(QStringLiteral("TIP_FILE"), QStringLiteral("F"));
    r.Cabecera.insert(QStringLiteral("STR_CTAA"), QStringLiteral("AHORROS"));
    r.Cabecera.insert(QStringLiteral("STR_CTAC"), QStringLiteral("CORRIENTE"));
    r.Cabecera.insert(QStringLiteral("STR_EFEC"), QStringLiteral("EFECTIVO"));
    r.Cabecera.insert(QStringLiteral("STR_CHEQ"), QStringLiteral("CHEQUE"));
    // Set after the loop above, so none of its NULLs can overwrite the key.
    r.AsignarClave(FEmpresa, codigo);
    // An empty FCargada is what marks a definition as not stored: MostrarRegistro then leaves the
    // code open to editing and disables deleting, copying and exporting.
    FCargada.reset();
    FActual = r;
    FGrupo = 0;
    MostrarRegistro();
}

// Discards without asking, since that is what the button is for. A stored definition goes back to
// its loaded version. A new one loses its fields and its name, the two things HayCambios looks at;
// its other header values stay.
void TFrmDefMagneticos::DescartarClick()
{
    if (FCargada)
        FActual = *FCargada;
    else {
        FActual.Campos.clear();
        FActual.Cabecera.insert(QStringLiteral("NOM_MAGN"), QString());
    }
    MostrarRegistro();
}

// Checks the record as it is on screen, saved or not, and returns the findings so that
// GuardarClick can decide on the same list the user sees.
QList<THallazgoDefinicion> TFrmDefMagneticos::VerificarClick()
{
    const QList<THallazgoDefinicion> hallazgos = ChequearDefinicion(DefinicionDeRegistro(FActual));
    MostrarHallazgos(hallazgos);
    return hallazgos;
}

// Returns true once the definition is stored. The steps depend on their order: check, store, tell
// the listeners, read back, and then show the findings again.
bool TFrmDefMagneticos::GuardarClick()
{
    const QList<THallazgoDefinicion> hallazgos = VerificarClick();
    // Only errors stop the saving; warnings are stored along and counted in the final message.
    if (HayErrores(hallazgos)) {
        vx::MessageDlg(QStringLiteral("La definición tiene errores y no se guardó; están en la lista de "
                                      "verificación."),
                       vx::MsgKind::Error, vx::mbOK);
        return false;
    }
    // Has its own handler so that the message says nothing was saved. FActual is untouched, and
    // the user can correct it and try again.
    try {
        // FCargada goes along as the version this edit started from; it is empty for a new
        // definition.
        FAlmacen.Guardar(FActual, FCargada);
    } catch (const std::exception& e) {
        vx::MessageDlg(QStringLiteral("No se guardó la definición: %1").arg(QString::fromUtf8(e.what())),
                       vx::MsgKind::Error, vx::mbOK);
        return false;
    }
    const short codigo = FActual.CodMagn();
    // Sent as soon as the definition is stored, so the listeners hear of it even if reading it
    // back fails.
    emit DefinicionesCambiadas();
    const std::optional<TRegistroDefinicion> guardada = FAlmacen.Leer(FEmpresa, codigo);
    CargarLista();
    if (guardada) {
        // Both copies take what was read back, so the editor starts again from the stored content
        // and without pending changes.
        FCargada = guardada;
        FActual = *guardada;
    }
    const short grupo = FGrupo;
    MostrarRegistro();
    if (Grupos().contains(grupo))
        MostrarGrupo(grupo);
    // MostrarRegistro replaces the findings with its hint line, so the warnings have to be listed
    // again.
    MostrarHallazgos(hallazgos);
    // Errors have already ended the method, so what remains in the list are warnings.
    const int avisos = int(hallazgos.size());
    vx::MessageDlg(avisos == 0 ? QStringLiteral("Definición %1 guardada.").arg(codigo)
                               : QStringLiteral("Definición %1 guardada con %2 aviso(s); están en la lista de "
                                                "verificación.")
                                     .arg(codigo)
                                     .arg(avisos),
                   vx::MsgKind::Information, vx::mbOK);
    return true;
}

void TFrmDefMagneticos::BorrarClick()
{
    if (!FCargada) {
        vx::MessageDlg(QStringLiteral("La definición no está guardada: no hay nada que borrar."),
                       vx::MsgKind::Warning, vx::mbOK);
        return;
    }
    // The question describes the stored version, which is the one deleted, and not the edits on
    // screen.
    const QString texto = QStringLiteral("¿Borrar la definición %1 \"%2\" con sus %3 campos?")
                              .arg(FCargada->CodMagn())
                              .arg(FCargada->NomMagn().trimmed())
                              .arg(FCargada->Campos.size());
    if (vx::MessageDlg(texto, vx::MsgKind::Confirmation, vx::mbYes | vx::mbNo) != vx::mrYes)
        return;
    FAlmacen.Borrar(*FCargada);
    emit DefinicionesCambiadas();
    // Both copies are emptied before another definition is chosen. With no stored version, no
    // fields and no name HayCambios is false, so the user is not asked about changes to a
    // definition that is gone.
    FCargada.reset();
    FActual = TRegistroDefinicion();
    CargarLista();
    if (!FLista.isEmpty())
        SeleccionarDefinicion(FLista.first().CodMagn());
    else
        NuevaClick();
}

void TFrmDefMagneticos::CopiarClick()
{
    // The copy is made from the stored version, so pending edits would be left out without notice;
    // the user has to settle them first.
    if (!FCargada || HayCambios()) {
        vx::MessageDlg(QStringLiteral("Guarde o descarte los cambios de la definición antes de copiarla."),
                       vx::MsgKind::Warning, vx::mbOK);
        return;
    }
    QVariantList empresas;
    const vx::RowSet filas =
        FServidor.Query(QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR"));
    for (const QVariantList& f : filas.rows)
        empresas.append(QVariantMap{{QStringLiteral("codigo"), f.value(0).toInt()},
                                    {QStringLiteral("nombre"), f.value(1).toString().trimmed()}});
    // The code proposed is free in this company. The user may choose another company in the
    // dialog, and the proposal does not follow that choice.
    short libre = 1;
    for (const TRegistroDefinicion& r : std::as_const(FLista))
        libre = std::max<short>(libre, short(r.CodMagn() + 1));
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TCopiarDefinicion");
    pedido.caption = QStringLiteral("Copiar definición %1").arg(FCargada->CodMagn());
    pedido.data = {{QStringLiteral("empresas"), empresas},
                   {QStringLiteral("empresa"), int(FEmpresa)},
                   {QStringLiteral("codigo"), int(libre)}};
    // The dialog writes its answer into this copy, which starts with the proposed values; an
    // answer that changes nothing is therefore complete.
    QVariantMap datos = pedido.data;
    if (vx::Ui().ShowDialog(pedido, datos) != vx::mrOk)
        return;
    const short empresa = short(datos.value(QStringLiteral("empresa")).toInt());
    const short codigo = short(datos.value(QStringLiteral("codigo")).toInt());
    FAlmacen.Copiar(*FCargada, empresa, codigo);
    emit DefinicionesCambiadas();
    // A copy into another company does not belong in this list. For a copy into this one the list
    // is read again first, because SeleccionarDefinicion looks the code up in FLista. It asks
    // nothing, as the method started without changes.
    if (empresa == FEmpresa) {
        CargarLista();
        SeleccionarDefinicion(codigo);
    }
    vx::MessageDlg(QStringLiteral("Definición copiada como %1 en la empresa %2.").arg(codigo).arg(empresa),
                   vx::MsgKind::Information, vx::mbOK);
}

void TFrmDefMagneticos::ExportarClick()
{
    // The file is written from FCargada, so unsaved edits would be missing from it.
    if (!FCargada || HayCambios()) {
        vx::MessageDlg(QStringLiteral("Guarde o descarte los cambios de la definición antes de exportarla."),
                       vx::MsgKind::Warning, vx::mbOK);
        return;
    }
    const QString ruta = vx::PedirRuta(QStringLiteral("GuardarArchivo"),
                                       {{QStringLiteral("titulo"), QStringLiteral("Exportar definición")},
                                        {QStringLiteral("carpeta"), vx::suite::Root()},
                                        {QStringLiteral("archivo"), NombreArchivoDefinicion(*FCargada)}});
    // An empty path means the user cancelled.
    if (ruta.isEmpty())
        return;
    TAlmacenDefiniciones::Exportar(*FCargada, ruta);
    vx::MessageDlg(QStringLiteral("Definición %1 exportada a %2.").arg(FCargada->CodMagn()).arg(vx::MapPath(ruta)),
                   vx::MsgKind::Information, vx::mbOK);
}

// Builds the text of the import question: what the file brings, and for an existing definition
// which header columns change and how many fields are new, changed or removed.
QString TFrmDefMagneticos::TextoCambiosImportacion(const TVistaImportacion& v) const
{
    QStringList partes;
    partes << QStringLiteral("El archivo %1 trae la definición %2 \"%3\".").arg(v.Origen).arg(v.CodMagn).arg(v.NomMagn.trimmed());
    // The second test also covers a missing stored version, which the other branch reads without
    // asking again.
    if (v.Cambio == TCambioImportacion::Nueva || !v.Guardada) {
        partes << QStringLiteral("Es nueva en la empresa %1: %2 campos.").arg(v.CodEmpr).arg(v.Registro.Campos.size());
    } else {
        QStringList columnas;
        for (const TColumnaDefinicion& c : ColumnasCabecera()) {
            const QVariant a = v.Guardada->Cabecera.value(c.Nombre), b = v.Registro.Cabecera.value(c.Nombre);
            // NULL and empty text count as different, although both read as empty text.
            if (a.isNull() != b.isNull() || a.toString() != b.toString())
                columnas << c.Nombre;
        }
        // A field is identified by its group and its order: "2.5" is the fifth field of group 2.
        // Fields are compared by place, so one put before two others that differ makes both places
        // count as changed and the third as new.
        const auto clave = [](const QVariantMap& f) {
            return QStringLiteral("%1.%2").arg(EnteroDe(f, "ORD_REGI")).arg(EnteroDe(f, "ORD_CAMP"));
        };
        // Starts with the stored fields and loses those found in the file; what is left at the end
        // was removed. With 1.1, 1.2 and 1.3 stored and a file with 1.1, a wider 1.2 and 1.4, the
        // result is 1 new, 1 changed and 1 removed.
        QHash<QString, QVariantMap> antes;
        for (const QVariantMap& f : v.Guardada->Campos)
            antes.insert(clave(f), f);
        int nuevos = 0, cambiados = 0;
        for (const QVariantMap& f : v.Registro.Campos) {
            auto it = antes.find(clave(f));
            if (it == antes.end()) {
                ++nuevos;
                continue;
            }
            // The first different column is enough: a field counts once however many of its
            // columns change.
            for (const TColumnaDefinicion& c : ColumnasCampo())
                if (it->value(c.Nombre).toString() != f.value(c.Nombre).toString() ||
                    it->value(c.Nombre).isNull() != f.value(c.Nombre).isNull()) {
                    ++cambiados;
                    break;
                }
            antes.erase(it);
        }
        partes << QStringLiteral("Reemplaza la guardada en la empresa %1.").arg(v.CodEmpr);
        partes << (columnas.isEmpty() ? QStringLiteral("Cabecera: sin cambios.")
                                      : QStringLiteral("Cabecera: cambian %1.").arg(columnas.join(QStringLiteral(", "))));
        partes << QStringLiteral("Campos: %1 nuevos, %2 cambiados, %3 quitados.").arg(nuevos).arg(cambiados).arg(antes.size());
    }
    if (!v.Hallazgos.isEmpty())
        partes << QStringLiteral("Verificación:") << TextosHallazgos(v.Hallazgos);
    return partes.join(QLatin1Char('\n'));
}

void TFrmDefMagneticos::ImportarClick()
{
    // Asked before the file is chosen, because a successful import replaces the record in the
    // editor.
    if (!ConfirmarDescarte())
        return;
    const QString ruta = vx::PedirRuta(QStringLiteral("AbrirArchivo"),
                                       {{QStringLiteral("titulo"), QStringLiteral("Importar definición")},
                                        {QStringLiteral("carpeta"), vx::suite::Root()},
                                        {QStringLiteral("filtro"), QStringLiteral("Definiciones (*.json)")}});
    if (ruta.isEmpty())
        return;
    QFile archivo(vx::MapPath(ruta));
    // A file that can't be opened is reported with the system's reason, and the editor stays as it
    // was.
    if (!archivo.open(QIODevice::ReadOnly)) {
        vx::MessageDlg(QStringLiteral("No se pudo leer el archivo %1: %2").arg(archivo.fileName(), archivo.errorString()),
                       vx::MsgKind::Error, vx::mbOK);
        return;
    }
    ImportarBytes(archivo.readAll(), archivo.fileName());
}

void TFrmDefMagneticos::ImportarCatalogoClick()
{
    if (!ConfirmarDescarte())
        return;
    const QString carpeta = CarpetaCatalogo();
    QVariantList entradas;
    // An entry with a text in Motivo is left out of the choices.
    for (const TEntradaCatalogo& e : LeerCatalogo(carpeta))
        if (e.Motivo.isEmpty())
            entradas.append(QVariantMap{{QStringLiteral("nombre"), e.Nombre},
                                        {QStringLiteral("codigo"), int(e.CodMagn)},
                                        {QStringLiteral("descripcion"),
                                         QStringLiteral("%1 - %2 (%3)").arg(e.Nombre, e.NomMagn, e.TipEnti)}});
    if (entradas.isEmpty()) {
        vx::MessageDlg(QStringLiteral("No se encontró el catálogo de definiciones del programa."), vx::MsgKind::Error,
                       vx::mbOK);
        return;
    }
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TElegirCatalogo");
    pedido.caption = QStringLiteral("Importar del catálogo");
    // The first entry is the starting choice, so an answer that changes nothing names a real entry
    // and its code.
    const QVariantMap primera = entradas.first().toMap();
    pedido.data = {{QStringLiteral("entradas"), entradas},
                   {QStringLiteral("nombre"), primera.value(QStringLiteral("nombre"))},
                   {QStringLiteral("codigo"), primera.value(QStringLiteral("codigo"))}};
    QVariantMap datos = pedido.data;
    if (vx::Ui().ShowDialog(pedido, datos) != vx::mrOk)
        return;
    const QString nombre = datos.value(QStringLiteral("nombre")).toString();
    QByteArray json = LeerEntradaCatalogo(carpeta, nombre);
    const int codigo = datos.value(QStringLiteral("codigo")).toInt();
    // A code in range replaces the one in the JSON, so a catalogue definition can be stored under
    // another number. Otherwise the JSON keeps its own.
    if (codigo >= 1 && codigo <= 32767)
        json = DefinicionConCodigo(json, short(codigo));
    ImportarBytes(json, QStringLiteral("catálogo %1").arg(nombre));
}

// Shared end of both imports. It compares the JSON with what is stored, shows the findings and the
// changes, and imports with the same arguments after a yes. The text in origen names the source in
// the messages.
void TFrmDefMagneticos::ImportarBytes(const QByteArray& json, const QString& origen)
{
    const TVistaImportacion vista = FAlmacen.VistaImportacion(json, FEmpresa, true, origen);
    // Shown before the result is examined, so a rejected import also leaves its findings in the
    // list.
    MostrarHallazgos(vista.Hallazgos);
    switch (vista.Cambio) {
    case TCambioImportacion::Rechazada:
        vx::MessageDlg(QStringLiteral("No se puede importar %1: %2").arg(origen, vista.Motivo),
                       vx::MsgKind::Error, vx::mbOK);
        return;
    case TCambioImportacion::Identica:
        vx::MessageDlg(QStringLiteral("La definición %1 \"%2\" ya está guardada igual; no hay nada que importar.")
                           .arg(vista.CodMagn)
                           .arg(vista.NomMagn.trimmed()),
                       vx::MsgKind::Information, vx::mbOK);
        return;
    // A new definition and a replacement both go on to the question; TextoCambiosImportacion tells
    // the user which one it is.
    case TCambioImportacion::Nueva:
    case TCambioImportacion::Reemplaza:
        break;
    }
    if (vx::MessageDlg(TextoCambiosImportacion(vista) + QStringLiteral("\n¿Importar la definición?"),
                       vx::MsgKind::Confirmation, vx::mbYes | vx::mbNo) != vx::mrYes)
        return;
    const TVistaImportacion hecha = FAlmacen.Importar(json, FEmpresa, true, origen);
    // The import gives a result of its own, so a rejection at this point is reported too and the
    // editor keeps its record.
    if (hecha.Cambio == TCambioImportacion::Rechazada) {
        vx::MessageDlg(QStringLiteral("No se importó %1: %2").arg(origen, hecha.Motivo),
                       vx::MsgKind::Error, vx::mbOK);
        return;
    }
    emit DefinicionesCambiadas();
    // Emptied so that SeleccionarDefinicion neither asks about changes nor stops early: when the
    // import replaces the definition on screen, its code equals the loaded one and the old content
    // would stay.
    FCargada.reset();
    FActual = TRegistroDefinicion();
    CargarLista();
    SeleccionarDefinicion(hecha.CodMagn);
    vx::MessageDlg(QStringLiteral("Definición %1 importada.").arg(hecha.CodMagn), vx::MsgKind::Information, vx::mbOK);
}

// --- Header ---------------------------------------------------------------------------------

void TFrmDefMagneticos::LlenarEntidades()
{
    // The previous value is put back at the end instead of false, so a caller that already holds
    // the flag keeps it. While it is set, the signals of the list being filled are not taken as
    // edits.
    const bool antes = FMostrando;
    FMostrando = true;
    const QString tipo = TextoDe(FActual.Cabecera, "TIP_ENTI");
    CmbCodEnti->clear();
    // The grouping gives one row for each code even if an entity is registered several times; MIN
    // picks one of its names.
    const vx::RowSet filas = FServidor.Query(
        QStringLiteral("SELECT COD_ENTI, MIN(NOM_ENTI) FROM NM_ENTID WHERE COD_EMPR = :EMPR AND TIP_ENTI = :TIPO "
                       "GROUP BY COD_ENTI ORDER BY COD_ENTI"),
        {{QStringLiteral("EMPR"), QMetaType::Int, int(FEmpresa)}, {QStringLiteral("TIPO"), QMetaType::QString, tipo}});
    for (const QVariantList& f : filas.rows)
        CmbCodEnti->addItem(QStringLiteral("%1 - %2").arg(f.value(0).toInt()).arg(f.value(1).toString().trimmed()),
                            Entero(f.value(0).toLongLong()));
    // A code without a registered entity gets an item of its own, so opening a definition does not
    // change its entity.
    const QVariant actual = FActual.Cabecera.value(QStringLiteral("COD_ENTI"));
    if (!actual.isNull())
        SeleccionarDato(CmbCodEnti, Entero(actual.toLongLong()), QStringLiteral("%1 - (no registrada en la empresa)"));
    FMostrando = antes;
}

void TFrmDefMagneticos::MostrarRegistro()
{
    // Draws the whole editor from FActual and FCargada. Callers replace those, and FGrupo when
    // another record comes in, before they call it.
    MostrarCabecera();
    LlenarGrupos();
    LstHallazgos->clear();
    // An item created with the list as parent is added to it and owned by it. This one carries no
    // group or field, so choosing it leads nowhere.
    new QListWidgetItem(QStringLiteral("Verificar revisa la definición tal como está; Guardar la revisa antes de guardarla."),
                        LstHallazgos);
    const bool nueva = !FCargada;
    // The code can change only until the first save, since it is part of the key of the stored
    // definition.
    SpnCodMagn->setEnabled(nueva);
    BtnBorrar->setEnabled(!nueva);
    BtnCopiar->setEnabled(!nueva);
    BtnExportar->setEnabled(!nueva);
    for (int i = 0; i < FLista.size(); ++i)
        if (FCargada && FLista.at(i).CodMagn() == FCargada->CodMagn())
            GrdDefiniciones->selectRow(i);
    // Refreshes at once instead of through the timer, so the preview never shows the previous
    // definition beside the new header.
    RefrescarVistaPrevia();
}

void TFrmDefMagneticos::MostrarCabecera()
{
    // The spin boxes and lists emit their change signals when set from code. Without the flag
    // CabeceraEditada would take them as edits and write half-filled controls into the record.
    FMostrando = true;
    const QVariantMap& c = FActual.Cabecera;
    SpnCodMagn->setValue(int(EnteroDe(c, "COD_MAGN")));
    const QList<std::pair<QLineEdit*, const char*>> textos = {
        {EdtNomMagn, "NOM_MAGN"}, {EdtNomFisi, "NOM_FISI"}, {EdtCarSepa, "CAR_SEPA"}, {EdtFmtFech, "FMT_FECH"},
        {EdtStrCtaa, "STR_CTAA"}, {EdtStrCtac, "STR_CTAC"}, {EdtStrDesp, "STR_DESP"}, {EdtStrEfec, "STR_EFEC"},
        {EdtStrCheq, "STR_CHEQ"}, {EdtStrCedu, "STR_CEDU"}, {EdtStrTarj, "STR_TARJ"}, {EdtStrCeex, "STR_CEEX"},
        {EdtStrCtam, "STR_CTAM"}, {EdtStrCtai, "STR_CTAI"}, {EdtStrPasa, "STR_PASA"}, {EdtStrRuce, "STR_RUCE"},
        {EdtStrMoso, "STR_MOSO"}, {EdtStrModo, "STR_MODO"}, {EdtCtaCarg, "CTA_CARG"}};
    // A box that already has the text is left alone, because setText moves the cursor to the end.
    for (const auto& [e, col] : textos)
        if (e->text() != TextoDe(c, col))
            e->setText(TextoDe(c, col));
    SeleccionarDato(CmbTipEnti, c.value(QStringLiteral("TIP_ENTI")), QStringLiteral("%1"));
    // Unlike the other lists, this one gets no extra item for an unknown letter: it is shown as
    // delimited, and the record keeps the letter until the user chooses.
    const QVariant tipFile = c.value(QStringLiteral("TIP_FILE"));
    // Empty or "F" is fixed width; any other letter is delimited.
    CmbTipFile->setCurrentIndex(tipFile.isNull() || tipFile.toString() == QLatin1String("F") ||
                                        tipFile.toString().isEmpty()
                                    ? 0
                                    : 1);
    SeleccionarDato(CmbSepFile, c.value(QStringLiteral("SEP_FILE")), QStringLiteral("%1 - (desconocido)"));
    SeleccionarDato(CmbSepDeci, c.value(QStringLiteral("SEP_DECI")), QStringLiteral("%1"));
    SeleccionarDato(CmbTipMone, c.value(QStringLiteral("TIP_MONE")), QStringLiteral("%1"));
    SeleccionarDato(CmbClaCarg, c.value(QStringLiteral("CLA_CARG")), QStringLiteral("%1"));
    SeleccionarDato(CmbMonCarg, c.value(QStringLiteral("MON_CARG")), QStringLiteral("%1"));
    SeleccionarDato(CmbFinLine, c.value(QStringLiteral("FIN_LINE")), QStringLiteral("%1"));
    SeleccionarDato(CmbFinUlti, c.value(QStringLiteral("FIN_ULTI")), QStringLiteral("%1"));
    SeleccionarDato(CmbRedImpo, c.value(QStringLiteral("RED_IMPO")), QStringLiteral("%1"));
    SpnCanDeci->setValue(int(EnteroDe(c, "CAN_DECI")));
    SpnRegLine->setValue(int(EnteroDe(c, "REG_LINE")));
    // Set to false outright and not put back as it was, so a caller can't hold the flag across
    // this call. The methods below set it themselves when they need it.
    FMostrando = false;
    LlenarEntidades();
    HabilitarSeparador();
    ActualizarEjemploFecha();
}

// The separator matters only for a delimited file, and its character only when the separator is
// "O". Disabling the controls does not clear their values in the record.
void TFrmDefMagneticos::HabilitarSeparador()
{
    const bool delimitado = EsDelimitado();
    CmbSepFile->setEnabled(delimitado);
    EdtCarSepa->setEnabled(delimitado && TextoDe(FActual.Cabecera, "SEP_FILE") == QLatin1String("O"));
}

void TFrmDefMagneticos::ActualizarEjemploFecha()
{
    vx::TDateTime fecha = 0;
    // The box is read while the user types, so an unfinished date is normal; the example then uses
    // today.
    try {
        fecha = vx::StrToDate(EdtPrvAbono->text());
    } catch (const std::exception&) {
        fecha = vx::Date();
    }
    const QString formato = TextoDe(FActual.Cabecera, "FMT_FECH");
    // A blank format gives no example instead of a formatted empty pattern.
    LblEjemploFecha->setText(formato.trimmed().isEmpty() ? QString() : FormatearFechaDefinicion(formato, fecha));
}

// Reads the record and not the combo, so it also answers for letters the combo does not offer:
// NULL, empty and "F" are fixed width, and "X" counts as delimited.
bool TFrmDefMagneticos::EsDelimitado() const
{
    const QString tipo = TextoDe(FActual.Cabecera, "TIP_FILE");
    return !tipo.isEmpty() && tipo != QLatin1String("F");
}

QVariant TFrmDefMagneticos::ValorCabecera(const QString& pStColumna) const
{
    return FActual.Cabecera.value(pStColumna);
}

// Entry for setting a header value from code. It passes through the same method as the controls,
// and then redraws them because they were not the source of the change.
void TFrmDefMagneticos::AsignarCabecera(const QString& pStColumna, const QVariant& pVaValor)
{
    CabeceraEditada(pStColumna, pVaValor);
    MostrarCabecera();
    LlenarGrupos();
}

// Receives the edits of the header controls. It stores the value in FActual, refreshes what
// depends on that column and asks for a new preview. While FMostrando is set the change comes from
// the program, and nothing is stored.
void TFrmDefMagneticos::CabeceraEditada(const QString& pStColumna, const QVariant& pVaValor)
{
    if (FMostrando)
        return;
    QVariant valor = pVaValor;
    // The field rows carry COD_EMPR and COD_MAGN too, so the code goes through AsignarClave and
    // not through a plain insert.
    if (pStColumna == QLatin1String("COD_MAGN")) {
        FActual.AsignarClave(FEmpresa, short(valor.toInt()));
    } else {
        FActual.Cabecera.insert(pStColumna, valor);
    }
    if (pStColumna == QLatin1String("TIP_ENTI")) {
        LlenarEntidades();
        // A new type takes its first entity.
        if (CmbCodEnti->count() > 0 && CmbCodEnti->currentIndex() < 0)
            CmbCodEnti->setCurrentIndex(0);
        if (CmbCodEnti->currentIndex() >= 0)
            FActual.Cabecera.insert(QStringLiteral("COD_ENTI"), CmbCodEnti->currentData());
    }
    if (pStColumna == QLatin1String("TIP_FILE") || pStColumna == QLatin1String("SEP_FILE"))
        HabilitarSeparador();
    if (pStColumna == QLatin1String("FMT_FECH"))
        ActualizarEjemploFecha();
    // The detail group decides the role shown for each group, and the file type decides how the
    // grid shows the widths, so both are drawn again with the same group in view.
    if (pStColumna == QLatin1String("REG_REPI") || pStColumna == QLatin1String("TIP_FILE")) {
        const short grupo = FGrupo;
        LlenarGrupos();
        if (Grupos().contains(grupo))
            MostrarGrupo(grupo);
    }
    Cambio();
}

// --- Field rows -----------------------------------------------------------------------------

QList<short> TFrmDefMagneticos::Grupos() const
{
    // Groups are not stored on their own: one exists as long as a field row has its number. Rows
    // with 3, 1, 3 and 2 give 1, 2 and 3.
    QList<short> grupos;
    for (const QVariantMap& f : FActual.Campos) {
        const short g = short(EnteroDe(f, "ORD_REGI"));
        if (!grupos.contains(g))
            grupos.append(g);
    }
    std::sort(grupos.begin(), grupos.end());
    return grupos;
}

// Returns positions in FActual.Campos in the order the grid shows them, so grid row r is field row
// indices[r]. The positions hold until a row is added or removed.
QList<int> TFrmDefMagneticos::IndicesGrupo(short pSmOrdRegi) const
{
    QList<int> indices;
    for (int i = 0; i < FActual.Campos.size(); ++i)
        if (EnteroDe(FActual.Campos.at(i), "ORD_REGI") == pSmOrdRegi)
            indices.append(i);
    // The sort is stable, so fields with the same order number keep the sequence in which they are
    // stored.
    std::stable_sort(indices.begin(), indices.end(), [this](int a, int b) {
        return EnteroDe(FActual.Campos.at(a), "ORD_CAMP") < EnteroDe(FActual.Campos.at(b), "ORD_CAMP");
    });
    return indices;
}

void TFrmDefMagneticos::LlenarGrupos()
{
    // Both combos are emptied and filled here, which emits signals; the flag keeps them from
    // changing the group or REG_REPI.
    const bool antes = FMostrando;
    FMostrando = true;
    const QList<short> grupos = Grupos();
    const short repi = short(EnteroDe(FActual.Cabecera, "REG_REPI"));
    CmbGrupo->clear();
    CmbRegRepi->clear();
    bool despuesDetalle = false;
    for (short g : grupos) {
        const QList<int> filas = IndicesGrupo(g);
        // The first row answers for the group, because AsignarPorEmpleado writes the flag to all
        // its rows and AgregarCampo copies it to new ones.
        const bool porEmpleado = !filas.isEmpty() && TextoDe(FActual.Campos.at(filas.first()), "GEN_INTE") == QLatin1String("S");
        QString rol;
        if (g == repi) {
            rol = QStringLiteral("detalle, una vez por empleado");
            despuesDetalle = true;
        } else if (porEmpleado) {
            rol = QStringLiteral("adicional por empleado");
        } else {
            // With groups 1, 2 and 3 and the detail in 2, group 1 is the header and group 3 the
            // totals. The number is compared as well, so the roles also come out when no group has
            // the number in REG_REPI.
            rol = despuesDetalle || g > repi ? QStringLiteral("totales") : QStringLiteral("cabecera");
        }
        CmbGrupo->addItem(QStringLiteral("Registro %1: %2 (%3 campos)").arg(g).arg(rol).arg(filas.size()), int(g));
        CmbRegRepi->addItem(QString::number(g), Entero(g));
    }
    // If REG_REPI names a group that has no rows, it is shown as "5 (no existe)" and the record
    // keeps the value.
    SeleccionarDato(CmbRegRepi, Entero(repi), QStringLiteral("%1 (no existe)"));
    // Keeps the group in view while it exists; otherwise takes the first one, or 0 when there is
    // none.
    if (!grupos.contains(FGrupo))
        FGrupo = grupos.isEmpty() ? 0 : grupos.first();
    // Without groups nothing is found and the index is -1, which leaves the combo blank.
    const int i = CmbGrupo->findData(int(FGrupo));
    CmbGrupo->setCurrentIndex(i);
    FMostrando = antes;
    LlenarGrilla();
}

// The combo's handler calls this method, so the flag prevents a second pass when the index is set
// from here.
void TFrmDefMagneticos::MostrarGrupo(short pSmOrdRegi)
{
    FGrupo = pSmOrdRegi;
    const bool antes = FMostrando;
    FMostrando = true;
    CmbGrupo->setCurrentIndex(CmbGrupo->findData(int(pSmOrdRegi)));
    FMostrando = antes;
    LlenarGrilla();
}

short TFrmDefMagneticos::GrupoActual() const
{
    return FGrupo;
}

// Rebuilds the grid from the rows of the current group, with new items and new combos. It is
// called after each change to the field rows, so the grid holds no state of its own apart from the
// current row.
void TFrmDefMagneticos::LlenarGrilla()
{
    const bool antes = FMostrando;
    FMostrando = true;
    // Remembered before the row count changes, which can move the current cell.
    const int filaAntes = GrdCampos->currentRow();
    const QList<int> indices = IndicesGrupo(FGrupo);
    GrdCampos->setRowCount(int(indices.size()));
    const bool delimitado = EsDelimitado();
    for (int r = 0; r < indices.size(); ++r) {
        const QVariantMap& f = FActual.Campos.at(indices.at(r));
        // Puts a new item in the cell; the grid deletes the old one. Pointers to items are
        // therefore not valid after a rebuild.
        const auto poner = [&](int col, const QString& texto, bool editable) {
            auto* item = new QTableWidgetItem(texto);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            GrdCampos->setItem(r, col, item);
        };
        const qlonglong desde = EnteroDe(f, "POS_INIC"), hasta = EnteroDe(f, "POS_FINA");
        poner(ccOrden, QString::number(EnteroDe(f, "ORD_CAMP")), false);
        poner(ccDesde, QString::number(desde), true);
        poner(ccHasta, QString::number(hasta), true);
        // In a fixed-width file 11 to 20 is a width of 20 - 11 + 1 = 10. In a delimited one the
        // end position is shown as the greatest length, "≤ 20".
        poner(ccAncho, delimitado ? QStringLiteral("≤ %1").arg(hasta) : QString::number(hasta - desde + 1), false);
        const QString codigo = TextoDe(f, "TIP_INFO");
        poner(ccCodigo, codigo, false);
        poner(ccDescripcion, DescripcionCodigo(codigo), false);
        poner(ccJustificacion, TextoDe(f, "JUS_INFO"), false);
        poner(ccRelleno, TextoDe(f, "CAR_RELL"), true);
        // The fixed value can be typed only for code VF; for other codes the cell shows what the
        // record has but is locked.
        poner(ccValorFijo, TextoDe(f, "VAL_FIJO"), codigo == QLatin1String("VF"));
        poner(ccEncierro, TextoDe(f, "CAR_ENCI"), true);

        auto* cmbCodigo = new TCmbCodigoCampo(GrdCampos);
        cmbCodigo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cmbCodigo->setMinimumContentsLength(3);
        for (const TEntradaCatalogoTipInfo& e : CatalogoTipInfo())
            cmbCodigo->addItem(QStringLiteral("%1 - %2").arg(QString::fromLatin1(e.Codigo), QString::fromUtf8(e.Descripcion)),
                               QString::fromLatin1(e.Codigo));
        // Selected before the connection below, so showing the stored code does not count as a
        // change.
        SeleccionarDato(cmbCodigo, codigo, QStringLiteral("%1"));
        for (int k = 0; k < cmbCodigo->count(); ++k)
            cmbCodigo->setItemData(k, DescripcionCodigo(cmbCodigo->itemData(k).toString()), Qt::ToolTipRole);
        cmbCodigo->setToolTip(DescripcionCodigo(codigo));
        // The closed combo is narrow, so its list gets a width of its own in which code and
        // description can be read.
        cmbCodigo->view()->setMinimumWidth(cmbCodigo->view()->sizeHintForColumn(0) + 24);
        // A choice ends in AsignarCampo, which rebuilds the grid and this combo with it. The row
        // number captured here therefore belongs to this build of the grid.
        connect(cmbCodigo, &QComboBox::currentIndexChanged, this, [this, cmbCodigo, r](int) {
            if (!FMostrando)
                Ejecutar([&] { AsignarCampo(r, QStringLiteral("TIP_INFO"), cmbCodigo->currentData()); });
        });
        GrdCampos->setCellWidget(r, ccCodigo, cmbCodigo);
        auto* cmbJus = new QComboBox(GrdCampos);
        cmbJus->addItem(QStringLiteral("D - derecha"), QStringLiteral("D"));
        cmbJus->addItem(QStringLiteral("I - izquierda"), QStringLiteral("I"));
        SeleccionarDato(cmbJus, TextoDe(f, "JUS_INFO"), QStringLiteral("%1 - (ni D ni I)"));
        connect(cmbJus, &QComboBox::currentIndexChanged, this, [this, cmbJus, r](int) {
            if (!FMostrando)
                Ejecutar([&] { AsignarCampo(r, QStringLiteral("JUS_INFO"), cmbJus->currentData()); });
        });
        GrdCampos->setCellWidget(r, ccJustificacion, cmbJus);
    }
    GrdCampos->resizeColumnsToContents();
    GrdCampos->horizontalHeader()->setSectionResizeMode(ccDescripcion, QHeaderView::Stretch);
    // Goes back to the row that was current, within the new limits: row 7 of a group that now has
    // 5 becomes row 4, and -1 becomes 0.
    if (!indices.isEmpty())
        GrdCampos->setCurrentCell(std::clamp(filaAntes, 0, int(indices.size()) - 1), ccDesde);
    const bool hay = !indices.isEmpty();
    // An empty grid has no row to carry the flag, so the box is cleared and disabled along with
    // the buttons that need a field.
    ChkPorEmpleado->setChecked(hay && TextoDe(FActual.Campos.at(indices.first()), "GEN_INTE") == QLatin1String("S"));
    ChkPorEmpleado->setEnabled(hay);
    for (QPushButton* b : {BtnQuitarGrupo, BtnQuitarCampo, BtnSubirCampo, BtnBajarCampo})
        b->setEnabled(hay);
    FMostrando = antes;
    // The moves of the current cell were ignored during the rebuild, so the preview is marked here
    // once.
    MarcarCampoSeleccionado();
}

// Returns copies in grid order; changing them does not change the record.
QList<QVariantMap> TFrmDefMagneticos::CamposGrupo() const
{
    QList<QVariantMap> campos;
    for (int i : IndicesGrupo(FGrupo))
        campos.append(FActual.Campos.at(i));
    return campos;
}

int TFrmDefMagneticos::FilaActual() const
{
    return GrdCampos->currentRow();
}

void TFrmDefMagneticos::SeleccionarFila(int pInFila)
{
    // Callers may pass -1, as QuitarCampo does after removing the last field, and nothing happens.
    if (pInFila < 0 || pInFila >= GrdCampos->rowCount())
        return;
    GrdCampos->setCurrentCell(pInFila, std::max(0, GrdCampos->currentColumn()));
    // Called directly because the grid sends no signal when this cell is already the current one.
    MarcarCampoSeleccionado();
}

// In a fixed-width file a field starts where the previous one ends: after a move, an insert
// or a removal the positions follow the widths again.
void TFrmDefMagneticos::RenumerarGrupo(short pSmOrdRegi)
{
    const QList<int> indices = IndicesGrupo(pSmOrdRegi);
    const bool delimitado = EsDelimitado();
    qlonglong posicion = 1;
    for (int k = 0; k < indices.size(); ++k) {
        QVariantMap& f = FActual.Campos[indices.at(k)];
        // The order numbers become 1, 2, 3 without gaps, which the swaps in SubirCampo and
        // BajarCampo count on.
        f.insert(QStringLiteral("ORD_CAMP"), Entero(k + 1));
        // In a delimited file the end position is a greatest length and not a place in the line,
        // so the positions stay as they are.
        if (delimitado)
            continue;
        // Widths are kept and positions are laid one after another: widths 3, 5 and 2 become 1 to
        // 3, 4 to 8 and 9 to 10.
        const qlonglong ancho = EnteroDe(f, "POS_FINA") - EnteroDe(f, "POS_INIC") + 1;
        f.insert(QStringLiteral("POS_INIC"), Entero(posicion));
        f.insert(QStringLiteral("POS_FINA"), Entero(posicion + ancho - 1));
        // A reversed field, such as 5 to 3 with width -1, keeps its negative width so that it can
        // still be noticed, but it does not pull the next field back.
        posicion += std::max<qlonglong>(ancho, 0);
    }
}

void TFrmDefMagneticos::AgregarCampo(const QString& pStTipInfo, int pInAncho, const QString& pStJustificacion,
                                     const QString& pStRelleno, const QString& pStValorFijo)
{
    // With no group in view the field goes to the last group, or to a new group 1 when the record
    // has none.
    if (Grupos().isEmpty() || FGrupo == 0) {
        FGrupo = Grupos().isEmpty() ? 1 : Grupos().last();
    }
    const QList<int> indices = IndicesGrupo(FGrupo);
    const int fila = GrdCampos->currentRow();
    // The place for the new field, from 0: after the current row, or at the end when there is
    // none. With three fields and the first one current it is 1, so the second and third get
    // orders 3 and 4 and the new one gets 2.
    const int despues = indices.isEmpty() ? 0 : (fila >= 0 && fila < indices.size() ? fila + 1 : int(indices.size()));
    // Room after the current field: the ones after it move one place on.
    for (int k = despues; k < indices.size(); ++k)
        FActual.Campos[indices.at(k)].insert(QStringLiteral("ORD_CAMP"), Entero(k + 2));
    QVariantMap f;
    // As in a new header, the row gets an entry for each column before the known values are set.
    for (const TColumnaDefinicion& c : ColumnasCampo())
        f.insert(c.Nombre, QVariant());
    f.insert(QStringLiteral("COD_EMPR"), Entero(FActual.CodEmpr()));
    f.insert(QStringLiteral("COD_MAGN"), Entero(FActual.CodMagn()));
    f.insert(QStringLiteral("ORD_REGI"), Entero(FGrupo));
    f.insert(QStringLiteral("ORD_CAMP"), Entero(despues + 1));
    // Provisional positions that carry the width. In a fixed-width file RenumerarGrupo moves them
    // to their place; in a delimited one they stay, with the width as the greatest length.
    f.insert(QStringLiteral("POS_INIC"), Entero(1));
    f.insert(QStringLiteral("POS_FINA"), Entero(pInAncho));
    f.insert(QStringLiteral("TIP_INFO"), pStTipInfo);
    f.insert(QStringLiteral("JUS_INFO"), pStJustificacion);
    f.insert(QStringLiteral("CAR_RELL"), pStRelleno);
    f.insert(QStringLiteral("VAL_FIJO"), TextoONulo(pStValorFijo));
    // The flag belongs to the whole group, so the new row takes it from the first one.
    f.insert(QStringLiteral("GEN_INTE"),
             indices.isEmpty() ? QStringLiteral("N") : TextoDe(FActual.Campos.at(indices.first()), "GEN_INTE"));
    // The row goes to the end of the list; its place in the group comes from ORD_CAMP and not from
    // its position here.
    FActual.Campos.append(f);
    RenumerarGrupo(FGrupo);
    const short grupo = FGrupo;
    LlenarGrupos();
    MostrarGrupo(grupo);
    // The place counted from 0 is also the grid row, so the new field becomes the current one.
    SeleccionarFila(despues);
    Cambio();
}

void TFrmDefMagneticos::QuitarCampo()
{
    const QList<int> indices = IndicesGrupo(FGrupo);
    const int fila = GrdCampos->currentRow();
    if (fila < 0 || fila >= indices.size())
        return;
    // Translated through the indices, since the grid row is not the position in the record's list.
    FActual.Campos.removeAt(indices.at(fila));
    RenumerarGrupo(FGrupo);
    const short grupo = FGrupo;
    // Removing the last field of a group removes the group as well; LlenarGrupos then chooses
    // another, which is why the old one is shown again only if it still exists.
    LlenarGrupos();
    if (Grupos().contains(grupo))
        MostrarGrupo(grupo);
    // The field that took the place becomes current, or the one above when the last was removed.
    SeleccionarFila(std::min(fila, GrdCampos->rowCount() - 1));
    Cambio();
}

// Swaps the order numbers with the row above. Grid row 2 has order 3, so it gets 2 and the row
// above it gets 3. RenumerarGrupo then lays the positions again: widths 3 and 5 at 1 to 3 and 4 to
// 8 become 1 to 5 for the moved field and 6 to 8 for the other.
void TFrmDefMagneticos::SubirCampo()
{
    const QList<int> indices = IndicesGrupo(FGrupo);
    const int fila = GrdCampos->currentRow();
    if (fila <= 0 || fila >= indices.size())
        return;
    FActual.Campos[indices.at(fila)].insert(QStringLiteral("ORD_CAMP"), Entero(fila));
    FActual.Campos[indices.at(fila - 1)].insert(QStringLiteral("ORD_CAMP"), Entero(fila + 1));
    RenumerarGrupo(FGrupo);
    LlenarGrilla();
    SeleccionarFila(fila - 1);
    Cambio();
}

// The mirror of SubirCampo: grid row 0 has order 1 and gets 2, while the row below gets 1. The
// last row stays where it is.
void TFrmDefMagneticos::BajarCampo()
{
    const QList<int> indices = IndicesGrupo(FGrupo);
    const int fila = GrdCampos->currentRow();
    if (fila < 0 || fila + 1 >= indices.size())
        return;
    FActual.Campos[indices.at(fila)].insert(QStringLiteral("ORD_CAMP"), Entero(fila + 2));
    FActual.Campos[indices.at(fila + 1)].insert(QStringLiteral("ORD_CAMP"), Entero(fila + 1));
    RenumerarGrupo(FGrupo);
    LlenarGrilla();
    SeleccionarFila(fila + 1);
    Cambio();
}

// Adds a group after the last one and returns its number: groups 1, 2 and 5 give 6.
short TFrmDefMagneticos::AgregarGrupo()
{
    const QList<short> grupos = Grupos();
    FGrupo = grupos.isEmpty() ? 1 : short(grupos.last() + 1);
    // The rows still belong to the previous group; emptying the grid drops its current row, so the
    // new group starts without it.
    GrdCampos->setRowCount(0);
    // A group exists through its rows, so it is born with one: a fixed value one character wide
    // that holds the group's number, padded with "S", which stands for a space.
    AgregarCampo(QStringLiteral("VF"), 1, QStringLiteral("I"), QStringLiteral("S"), QString::number(FGrupo));
    return FGrupo;
}

// The other groups keep their numbers: removing 2 from 1, 2 and 3 leaves 1 and 3. REG_REPI is not
// changed either, so removing the detail group shows it as missing in the header's list.
void TFrmDefMagneticos::QuitarGrupo()
{
    const short grupo = FGrupo;
    FActual.Campos.erase(std::remove_if(FActual.Campos.begin(), FActual.Campos.end(),
                                        [grupo](const QVariantMap& f) { return EnteroDe(f, "ORD_REGI") == grupo; }),
                         FActual.Campos.end());
    FGrupo = 0;
    LlenarGrupos();
    Cambio();
}

void TFrmDefMagneticos::AsignarPorEmpleado(bool pBoPorEmpleado)
{
    // Written to each row of the group, because the flag is read from whichever row comes first.
    for (int i : IndicesGrupo(FGrupo))
        FActual.Campos[i].insert(QStringLiteral("GEN_INTE"), pBoPorEmpleado ? QStringLiteral("S") : QStringLiteral("N"));
    const short grupo = FGrupo;
    // The group's role in the combo depends on the flag, so its labels are built again.
    LlenarGrupos();
    MostrarGrupo(grupo);
    Cambio();
}

// Changes one column of the field at a grid row, for the cells and combos of the grid as well as
// for code. A row out of range is ignored.
void TFrmDefMagneticos::AsignarCampo(int pInFila, const QString& pStColumna, const QVariant& pVaValor)
{
    const QList<int> indices = IndicesGrupo(FGrupo);
    if (pInFila < 0 || pInFila >= indices.size())
        return;
    QVariantMap& f = FActual.Campos[indices.at(pInFila)];
    // Positions are stored as integers. The fixed value and the enclosing character become NULL
    // when empty; other columns keep empty text.
    const bool entera = pStColumna == QLatin1String("POS_INIC") || pStColumna == QLatin1String("POS_FINA");
    f.insert(pStColumna, entera ? Entero(pVaValor.toLongLong())
                                : (pStColumna == QLatin1String("VAL_FIJO") || pStColumna == QLatin1String("CAR_ENCI")
                                       ? TextoONulo(pVaValor.toString())
                                       : QVariant(pVaValor.toString())));
    // The whole grid is drawn again because one value affects other cells: a position changes the
    // width, and the code decides whether the fixed value can be typed. The positions of the other
    // fields are not moved, so typed numbers stay as they were entered.
    LlenarGrilla();
    SeleccionarFila(pInFila);
    Cambio();
}

// Takes a cell the user has typed in to the record. The columns with combos have handlers of their
// own and don't pass through here.
void TFrmDefMagneticos::CeldaEditada(int pInFila, int pInColumna)
{
    const QTableWidgetItem* item = GrdCampos->item(pInFila, pInColumna);
    if (!item)
        return;
    // A copy, because LlenarGrilla deletes the item. The spaces are removed for the numbers only;
    // the text columns read the item again, since a space counts there.
    const QString texto = item->text().trimmed();
    const auto numero = [&](const QString& columna) {
        bool ok = false;
        const int v = texto.toInt(&ok);
        if (!ok) {
            // The grid goes back to the stored number before the exception leaves, so the wrong
            // text does not stay in the cell while the message is shown.
            LlenarGrilla();
            throw vx::EVxError(QStringLiteral("\"%1\" no es un número de columna.").arg(texto));
        }
        AsignarCampo(pInFila, columna, v);
    };
    // The lambda for numbers throws inside this call, which is where its message is displayed.
    Ejecutar([&] {
        switch (pInColumna) {
        case ccDesde:
            numero(QStringLiteral("POS_INIC"));
            break;
        case ccHasta:
            numero(QStringLiteral("POS_FINA"));
            break;
        case ccRelleno:
            // The column holds one character, so the rest of what was typed is dropped: "0x"
            // stores "0".
            AsignarCampo(pInFila, QStringLiteral("CAR_RELL"), item->text().left(1));
            break;
        case ccValorFijo:
            AsignarCampo(pInFila, QStringLiteral("VAL_FIJO"), item->text());
            break;
        case ccEncierro:
            AsignarCampo(pInFila, QStringLiteral("CAR_ENCI"), item->text().left(1));
            break;
        default:
            break;
        }
    });
}

// --- Checks -----------------------------------------------------------------------------------

void TFrmDefMagneticos::MostrarHallazgos(const QList<THallazgoDefinicion>& pHallazgos)
{
    LstHallazgos->clear();
    const QStringList textos = TextosHallazgos(pHallazgos);
    for (int i = 0; i < pHallazgos.size(); ++i) {
        // If there is no text for this position, the finding's own message is used.
        auto* item = new QListWidgetItem(textos.value(i, pHallazgos.at(i).Mensaje), LstHallazgos);
        // The group and the field travel with the item, so HallazgoElegido can find them without
        // keeping the list of findings.
        item->setData(Qt::UserRole, int(pHallazgos.at(i).OrdRegi));
        item->setData(Qt::UserRole + 1, int(pHallazgos.at(i).OrdCamp));
        // Errors, which prevent saving, are red; warnings are brown.
        item->setForeground(pHallazgos.at(i).EsError() ? QColor(176, 0, 0) : QColor(140, 90, 0));
    }
    if (pHallazgos.isEmpty())
        new QListWidgetItem(QStringLiteral("Verificación: sin observaciones."), LstHallazgos);
}

// Takes the user from a finding to its field. Lines without data, such as the hint and the text
// for no findings, are skipped.
void TFrmDefMagneticos::HallazgoElegido(int pInFila)
{
    const QListWidgetItem* item = LstHallazgos->item(pInFila);
    if (!item || !item->data(Qt::UserRole).isValid())
        return;
    const short grupo = short(item->data(Qt::UserRole).toInt());
    const short campo = short(item->data(Qt::UserRole + 1).toInt());
    // Group 0 marks a finding about the definition as a whole. A group may also have been removed
    // since the check, as the list is not refreshed while editing.
    if (grupo == 0 || !Grupos().contains(grupo))
        return;
    MostrarGrupo(grupo);
    const QList<int> indices = IndicesGrupo(grupo);
    // If the field is no longer there, its group is still shown and the row that LlenarGrilla
    // chose stays current.
    for (int r = 0; r < indices.size(); ++r)
        if (EnteroDe(FActual.Campos.at(indices.at(r)), "ORD_CAMP") == campo)
            SeleccionarFila(r);
}

// --- Preview ----------------------------------------------------------------------------------

void TFrmDefMagneticos::Cambio()
{
    // Starting a running timer begins its wait again: changes at 0, 100 and 200 ms give one
    // preview at 500 ms. Changes made while the controls are being filled ask for none.
    if (!FMostrando)
        TmrVistaPrevia->start();
}

// Collects the period and the payrolls as a run would receive them. A date that can't be read
// throws, and RefrescarVistaPrevia shows the message in place of the preview.
TPedidoCorrida TFrmDefMagneticos::PedidoVistaPrevia() const
{
    TPedidoCorrida p;
    p.Empresa = FEmpresa;
    p.FecInic = vx::StrToDate(EdtPrvInicial->text());
    p.FecFina = vx::StrToDate(EdtPrvFinal->text());
    p.FecApli = vx::StrToDate(EdtPrvAbono->text());
    // The letters are joined in the order of the boxes: with the first and third checked, the
    // first and third letters of LetrasNomina.
    for (int i = 0; i < ChkPrvNominas.size(); ++i)
        if (ChkPrvNominas.at(i)->isChecked())
            p.Nominas += TSesionCorrida::LetrasNomina().at(i);
    p.FntData = CmbPrvFuente->currentData().toString();
    p.MascaraIdentificacion = FStMascaraIdentificacion;
    return p;
}

void TFrmDefMagneticos::RefrescarVistaPrevia()
{
    // A refresh may come directly, as from MostrarRegistro, while one is waiting; without this the
    // same preview would be built twice.
    TmrVistaPrevia->stop();
    // Emptied first, so that a failure shows its message without the lines of the previous
    // preview.
    FVista = TVistaPrevia();
    try {
        const TPedidoCorrida pedido = PedidoVistaPrevia();
        // Uses the record being edited, so changes are seen before they are saved.
        FVista = VistaPreviaDefinicion(FEngine, DefinicionDeRegistro(FActual), pedido, SpnPrvEmpleados->value());
    } catch (const std::exception& e) {
        FVista.Mensaje = QString::fromUtf8(e.what());
    }
    if (FVista.Ocupado)
        TmrVistaPrevia->start();   // again once the run is over
    // Replacing the text moves the cursor; without the flag that would count as a click in the
    // preview and change the field the user is editing.
    FMarcando = true;
    TxtVistaPrevia->setPlainText(FVista.Textos().join(QLatin1Char('\n')));
    FMarcando = false;
    QStringList estado;
    if (!FVista.Mensaje.isEmpty())
        estado << QStringLiteral("Sin vista previa: %1").arg(FVista.Mensaje);
    else
        estado << QStringLiteral("%1 líneas; %2 empleados en el archivo de %3 revisados%4.")
                      .arg(FVista.Lineas.size())
                      .arg(FVista.Empleados)
                      .arg(FVista.Seleccionados)
                      .arg(FVista.Recortada ? QStringLiteral(" (solo los primeros; los totales suman esos)") : QString());
    if (!FVista.Errores.isEmpty()) {
        estado << QStringLiteral("%1 error(es); el primero: %2").arg(FVista.Errores.size()).arg(FVista.Errores.first());
    }
    LblVistaPrevia->setText(estado.join(QLatin1Char(' ')));
    ActualizarEjemploFecha();
    // The new text has lost its highlights and its segments may have moved, so the current field
    // is marked again.
    MarcarCampoSeleccionado();
}

QStringList TFrmDefMagneticos::LineasVistaPrevia() const
{
    return FVista.Textos();
}

// Finds where the current field landed in the preview, as line, start and length, with lines and
// starts counted from 0. A detail field appears once for each employee shown, so one field can
// give many marks; empty segments are left out.
QList<std::tuple<int, int, int>> TFrmDefMagneticos::ColumnasMarcadas() const
{
    QList<std::tuple<int, int, int>> marcas;
    const QList<int> indices = IndicesGrupo(FGrupo);
    const int fila = GrdCampos->currentRow();
    if (fila < 0 || fila >= indices.size())
        return marcas;
    // Segments are matched by group and order number, the same pair that CursorVistaPreviaMovido
    // uses in the other direction.
    const short campo = short(EnteroDe(FActual.Campos.at(indices.at(fila)), "ORD_CAMP"));
    for (int l = 0; l < FVista.Lineas.size(); ++l)
        for (const TTramoVistaPrevia& t : FVista.Lineas.at(l).Tramos)
            if (t.OrdRegi == FGrupo && t.OrdCamp == campo && t.Largo > 0)
                marcas.append({l, t.Inicio, t.Largo});
    return marcas;
}

void TFrmDefMagneticos::MarcarCampoSeleccionado()
{
    const QList<std::tuple<int, int, int>> marcas = ColumnasMarcadas();
    QList<QTextEdit::ExtraSelection> selecciones;
    QTextCharFormat formato;
    formato.setBackground(QColor(255, 214, 102));
    for (const auto& [linea, inicio, largo] : marcas) {
        const QTextBlock bloque = TxtVistaPrevia->document()->findBlockByNumber(linea);
        // A line that is no longer in the text is skipped.
        if (!bloque.isValid())
            continue;
        QTextCursor c(bloque);
        // The first call places the anchor, and the second extends the selection from it. With a
        // block at position 40, a start of 3 and a length of 5 select 43 to 48.
        c.setPosition(bloque.position() + inicio);
        c.setPosition(bloque.position() + inicio + largo, QTextCursor::KeepAnchor);
        selecciones.append({c, formato});
    }
    // Extra selections are drawn apart from the cursor, so the user's own selection stays and no
    // cursor signal is sent.
    TxtVistaPrevia->setExtraSelections(selecciones);
    // The ruler has room for one mark and takes the first line's. In a delimited file the same
    // field can start at another column in other lines.
    if (marcas.isEmpty())
        Regla->MarcarColumnas(0, 0);
    else
        Regla->MarcarColumnas(std::get<1>(marcas.first()), std::get<2>(marcas.first()));
}

// Puts the cursor at a line and column from 0, with the same effect as a click: the field under it
// becomes current.
void TFrmDefMagneticos::UbicarCursorVistaPrevia(int pInLinea, int pInColumna)
{
    const QTextBlock bloque = TxtVistaPrevia->document()->findBlockByNumber(pInLinea);
    if (!bloque.isValid())
        return;
    QTextCursor c(bloque);
    // A block's length includes its end mark, so the last valid column is length - 1: for "ABC"
    // the length is 4 and the cursor goes to 3 at most.
    c.setPosition(bloque.position() + std::clamp(pInColumna, 0, bloque.length() - 1));
    TxtVistaPrevia->setTextCursor(c);
}

// The way back from the preview to the grid: finds the segment under the cursor and selects its
// group and field. Where there is no segment, such as on a separator, the selection stays.
void TFrmDefMagneticos::CursorVistaPreviaMovido()
{
    if (FMarcando)
        return;
    const QTextCursor c = TxtVistaPrevia->textCursor();
    const TTramoVistaPrevia* t = FVista.TramoEn(c.blockNumber(), c.positionInBlock());
    if (!t)
        return;
    // Copied so that the calls below don't depend on a pointer into the preview's data.
    const TTramoVistaPrevia tramo = *t;
    // Held while the grid changes, so a cursor movement caused by it does not start this method
    // again.
    FMarcando = true;
    if (tramo.OrdRegi != FGrupo)
        MostrarGrupo(tramo.OrdRegi);
    const QList<int> indices = IndicesGrupo(tramo.OrdRegi);
    for (int r = 0; r < indices.size(); ++r)
        if (EnteroDe(FActual.Campos.at(indices.at(r)), "ORD_CAMP") == tramo.OrdCamp)
            SeleccionarFila(r);
    FMarcando = false;
}

// --- Dialogs of the windowed seam ---------------------------------------------------------

void TFrmDefMagneticos::RegistrarDialogos()
{
    // The dialogs are registered once, however many of these windows are opened. The name tested
    // is the one registered last below, so finding it means the others are there too.
    if (vx::DialogoRegistrado(QStringLiteral("TCopiarDefinicion")))
        return;
    // The handlers capture nothing from the window, so they stay valid after it is closed.
    vx::RegistrarDialogo(QStringLiteral("AbrirArchivo"), [](const vx::UiRequest&, QVariantMap& data) {
        const QString ruta = QFileDialog::getOpenFileName(nullptr, data.value(QStringLiteral("titulo")).toString(),
                                                          vx::MapPath(data.value(QStringLiteral("carpeta")).toString()),
                                                          data.value(QStringLiteral("filtro")).toString());
        // An empty path is the file dialog's way of saying cancel; the data is then left without
        // "ruta".
        if (ruta.isEmpty())
            return int(vx::mrCancel);
        data.insert(QStringLiteral("ruta"), ruta);
        return int(vx::mrOk);
    });
    vx::RegistrarDialogo(QStringLiteral("TElegirCatalogo"), [](const vx::UiRequest& pedido, QVariantMap& data) {
        QDialog dialogo;
        dialogo.setWindowTitle(pedido.caption);
        auto* entrada = new QComboBox(&dialogo);
        for (const QVariant& e : data.value(QStringLiteral("entradas")).toList()) {
            const QVariantMap m = e.toMap();
            // The whole entry travels as the item's data, so name and code can be read from the
            // chosen item without a second search.
            entrada->addItem(m.value(QStringLiteral("descripcion")).toString(), m);
        }
        auto* codigo = new QSpinBox(&dialogo);
        // The same limits as the code in the header, and the largest number a short can hold.
        codigo->setRange(1, 32767);
        codigo->setValue(data.value(QStringLiteral("codigo")).toInt());
        // Choosing another entry proposes its own code and replaces a number typed before.
        QObject::connect(entrada, &QComboBox::currentIndexChanged, &dialogo, [entrada, codigo](int) {
            codigo->setValue(entrada->currentData().toMap().value(QStringLiteral("codigo")).toInt());
        });
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
        QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
        QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
        auto* lyt = new QFormLayout(&dialogo);
        lyt->addRow(QStringLiteral("Definición:"), entrada);
        lyt->addRow(QStringLiteral("Código en la empresa:"), codigo);
        lyt->addRow(botones);
        // The answer is written only after an accept, so a cancel returns the data as it came.
        if (dialogo.exec() != QDialog::Accepted)
            return int(vx::mrCancel);
        data.insert(QStringLiteral("nombre"), entrada->currentData().toMap().value(QStringLiteral("nombre")));
        data.insert(QStringLiteral("codigo"), codigo->value());
        return int(vx::mrOk);
    });
    vx::RegistrarDialogo(QStringLiteral("TCopiarDefinicion"), [](const vx::UiRequest& pedido, QVariantMap& data) {
        QDialog dialogo;
        dialogo.setWindowTitle(pedido.caption);
        auto* empresa = new QComboBox(&dialogo);
        for (const QVariant& e : data.value(QStringLiteral("empresas")).toList()) {
            const QVariantMap m = e.toMap();
            empresa->addItem(QStringLiteral("%1 - %2").arg(m.value(QStringLiteral("codigo")).toInt())
                                 .arg(m.value(QStringLiteral("nombre")).toString()),
                             m.value(QStringLiteral("codigo")));
        }
        // The current company is preselected. If it is not in the list the search gives -1, and
        // the first one is taken.
        empresa->setCurrentIndex(std::max(0, empresa->findData(data.value(QStringLiteral("empresa")))));
        auto* codigo = new QSpinBox(&dialogo);
        codigo->setRange(1, 32767);
        codigo->setValue(data.value(QStringLiteral("codigo")).toInt());
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
        QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
        QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
        auto* lyt = new QFormLayout(&dialogo);
        lyt->addRow(QStringLiteral("Empresa:"), empresa);
        lyt->addRow(QStringLiteral("Código nuevo:"), codigo);
        lyt->addRow(botones);
        if (dialogo.exec() != QDialog::Accepted)
            return int(vx::mrCancel);
        // Written under the keys that held the proposals, which is where CopiarClick reads the
        // answer.
        data.insert(QStringLiteral("empresa"), empresa->currentData().toInt());
        data.insert(QStringLiteral("codigo"), codigo->value());
        return int(vx::mrOk);
    });
}
