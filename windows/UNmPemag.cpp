// The main window: its controls, creation and close, the company change and the binding
// of the parameter controls to the parameter row of the generation parameters module.
#include "windows/UNmPemag.h"
#include "windows/UDefMagneticos.h"
#include "windows/UFmtFech.h"
#include "windows/UAyuda.h"

#include "engine/DMgEngin.h"
#include "sunat/DMgSunat.h"
#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "windows/UINFOP50.h"
#include "session/Ugnproce.h"
#include "run/UModulosCorrida.h"
#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "data/SDataSource.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"
#include "library/UGnLibre.h"
#include "report/VxReporte.h"
#include "server/VxAppServer.h"
#include "runtime/VxPaths.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// SoltarModulos resets this pointer when it refers to the window being released; a pointer to
// another window stays as it is.
TFrmNmPemag* FrmNmPemag = nullptr;

namespace {

// Accepts a null pointer as well as a null field and gives an empty text for both, so callers can
// pass the result of a lookup that found no row without testing it first.
QString TextoFecha(const TField* campo)
{
    if (!campo || campo->IsNull())
        return {};
    return vx::FormatDateTime(vx::FormatSettings().ShortDateFormat, campo->AsDateTime());
}

// FormCreate decides whether this text is seen: LblGuia holds it from the start but stays hidden
// unless the company combo is empty.
const QString kGuiaSinEmpresas = QStringLiteral(
    "La base de datos no tiene empresas. Para conocer el programa cree la empresa de demostración "
    "(vexora-batch init-db --demo, con la misma carpeta raíz) y vuelva a abrirlo; para una empresa propia, "
    "regístrela en la base y traiga las definiciones de sus bancos del catálogo de definiciones "
    "(Archivo, Definiciones de Magnéticos). F1 abre la ayuda.");

// Why Accept is greyed in the data view.
const QString kPorQueAceptarNo =
    QStringLiteral("Consulte la selección de empleados: \"Ver Selección\" (Aceptar toma todos los empleados "
                   "de la selección si no se consultó ninguno)");

// Ten characters fit a date such as 31/12/2024. QLineEdit applies the limit to setText too, so a
// short date format that gives longer texts would be shown cut.
QLineEdit* EdicionFecha(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(10);
    edit->setFixedWidth(96);
    return edit;
}

} // namespace

// The controls must exist before FormCreate, which binds datasets to DtsParametros and
// DtsEmpleados and disables the result buttons. If FormCreate throws, the callbacks it may already
// have installed are removed here and the error goes on to the caller.
TFrmNmPemag::TFrmNmPemag(QWidget* parent) : TFrmFormaProcesos(parent)
{
    setObjectName(QStringLiteral("FrmNmPemag"));
    setWindowTitle(QStringLiteral("Generación de Magnéticos para Perú"));
    // A factory rather than one model: each call builds a new TProgreso and passes its ownership
    // to the caller, the form in which TFrmInfoP50 takes its model.
    CrearModeloProgreso = [] { return std::make_unique<TProgreso>(); };
    CrearControles();
    try {
        FormCreate(this);
    } catch (...) {
        // No destructor runs for a window whose creation failed.
        SoltarModulos();
        throw;
    }
}

TFrmNmPemag::~TFrmNmPemag()
{
    SoltarModulos();
}

// Runs from the destructor and also from a constructor that failed half way, so it tests the
// module pointers and copes with a list that was not created yet or that FormClose has already
// freed.
void TFrmNmPemag::SoltarModulos()
{
    if (FrmNmPemag == this)
        FrmNmPemag = nullptr;
    // The data modules may outlive the window: nothing of theirs may call back into it.
    if (DtmNmGenmg && DtmNmGenmg->QryEmpleados)
        DtmNmGenmg->QryEmpleados->OnCalcFields = nullptr;
    // Deleting a null pointer does nothing, and setting it to null afterwards keeps FormClose and
    // the destructor from freeing the same list twice.
    delete FListCode;
    FListCode = nullptr;
}

// --- Controls ------------------------------------------------------------------------------

void TFrmNmPemag::CrearControles()
{
    // A database without companies (a first start with an empty one) says where to begin.
    LblGuia = new QLabel(kGuiaSinEmpresas, PnlProceso);
    LblGuia->setObjectName(QStringLiteral("LblGuia"));
    LblGuia->setWordWrap(true);
    LblGuia->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblGuia->setFrameShape(QFrame::StyledPanel);
    LblGuia->setMargin(6);
    LblGuia->hide();
    // The order of the addWidget calls on LytProceso is the order on screen: guide, splitter with
    // parameters and employees, result buttons.
    LytProceso->addWidget(LblGuia);
    // The parameters over the employees, the boundary movable: on a small screen the grid
    // and the run's summary can take the room the parameters do not need.
    auto* parametros = new QWidget(PnlProceso);
    auto* arriba = new QHBoxLayout(parametros);
    arriba->setContentsMargins(0, 0, 0, 0);
    arriba->addWidget(CrearPanelTipo(), 1);
    arriba->addWidget(CrearPanelParametros(), 1);
    auto* division = new QSplitter(Qt::Vertical, PnlProceso);
    division->setChildrenCollapsible(false);
    division->addWidget(parametros);
    division->addWidget(CrearPanelSeleccion());
    // Index 1 is the employees pane. With the only stretch factor it takes the extra height when
    // the window grows, while the parameters keep theirs.
    division->setStretchFactor(1, 1);
    LytProceso->addWidget(division, 1);
    // Added outside the splitter, so the result buttons keep their place wherever the user drags
    // the boundary.
    LytProceso->addWidget(CrearPanelResultados());

    MnuPrepararPagina = MnuArchivo->addAction(QStringLiteral("Preparar Página"));
    connect(MnuPrepararPagina, &QAction::triggered, this, [this] { Ejecutar([this] { MnuPrepararPaginaClick(this); }); });
    // The definitions editor: a window of its own over the session's database and engine,
    // closed with the main window.
    QAction* definiciones = MnuArchivo->addAction(QStringLiteral("Definiciones de Magnéticos..."));
    definiciones->setObjectName(QStringLiteral("MnuDefinicionesMagneticos"));
    connect(definiciones, &QAction::triggered, this, [this] {
        Ejecutar([this] {
            vx::TAppServer* servidor = DCOMCnction ? DCOMCnction->AppServer() : nullptr;
            // The editor's constructor receives both the server and the engine as references, so
            // neither pointer may be null past this point.
            if (!servidor || !DtmMgEngine)
                throw vx::EVxError(QStringLiteral("No hay conexión con la base de datos."));
            // Filled with the window's dates and mask at the moment of opening. It is a local
            // copy: a period changed later in the main window is not written into it, and the
            // editor has to be opened again to get the new one.
            TPedidoCorrida periodo;
            periodo.FecInic = FDtFechaInicial;
            periodo.FecFina = FDtFechaFinal;
            periodo.MascaraIdentificacion = FStCerosIdentificacion;
            // The parent matters beyond memory: CerrarEditores finds the open editors as children
            // of this window. An empty or non-numeric company code reaches the editor as 0, which
            // is what toInt gives on failure.
            auto* ventana = new TFrmDefMagneticos(*servidor, *DtmMgEngine,
                                                  short(CodigoEmpresaSeleccionada().toInt()), periodo, this);
            // The check list shows what the editor saved.
            connect(ventana, &TFrmDefMagneticos::DefinicionesCambiadas, this,
                    [this] { Ejecutar([this] { RGTipoMagneticoClick(this); }); });
            // A widget with a parent is drawn inside it unless it carries the Window flag; with it
            // the editor is a separate window and still a child of this one.
            ventana->setWindowFlag(Qt::Window);
            // Qt deletes the editor through a deferred delete after close(), so closing several in
            // one loop does not invalidate the pointers already collected.
            ventana->setAttribute(Qt::WA_DeleteOnClose);
            ventana->show();
        });
    });
    definiciones->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    MnuPrepararPagina->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    QAction* carpeta = MnuArchivo->addAction(QStringLiteral("Abrir carpeta de archivos"));
    carpeta->setObjectName(QStringLiteral("MnuAbrirCarpeta"));
    carpeta->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(carpeta, &QAction::triggered, this, [this] { Ejecutar([this] { AbrirCarpetaClick(); }); });
    MnuArchivo->addSeparator();
    QAction* salir = MnuArchivo->addAction(QStringLiteral("Salir"));
    salir->setObjectName(QStringLiteral("MnuSalir"));
    salir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The frame the host put the window in closes with it.
    connect(salir, &QAction::triggered, this, [this] {
        // The editors are asked before the frame is closed. If one refuses, nothing else is
        // closed; window() is the topmost ancestor, or this window itself when it has no host.
        if (CerrarEditores())
            window()->close();
    });
    QMenu* ayuda = menuBar()->addMenu(QStringLiteral("Ay&uda"));
    QAction* paginaAyuda = ayuda->addAction(QStringLiteral("Ayuda"));
    paginaAyuda->setObjectName(QStringLiteral("MnuAyuda"));
    paginaAyuda->setShortcut(QKeySequence::HelpContents);
    connect(paginaAyuda, &QAction::triggered, this, [this] { Ejecutar([] { MostrarAyuda(); }); });
    QAction* acercaDe = ayuda->addAction(QStringLiteral("Acerca de..."));
    acercaDe->setObjectName(QStringLiteral("MnuAcercaDe"));
    connect(acercaDe, &QAction::triggered, this, [this] { Ejecutar([this] { MnuAcercaDeClick(); }); });
    connect(BitBtnAcepta, &QPushButton::clicked, this, [this] { Ejecutar([this] { BitBtnAceptaClick(this); }); });
    // Lets eventFilter see the button's EnabledChange events, where the tooltip with the reason is
    // set and removed.
    BitBtnAcepta->installEventFilter(this);
    resize(980, 720);
}

QWidget* TFrmNmPemag::CrearPanelTipo()
{
    auto* panel = new QWidget(PnlProceso);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    // The session reads the kind by this index: one list for both.
    RGTipoMagnetico = new TVxRadioGroup(QStringLiteral(" Tipo de Magnético "), TSesionCorrida::NombresTipos(), 4, panel);
    RGTipoMagnetico->setObjectName(QStringLiteral("RGTipoMagnetico"));
    // Selected before the signal is connected, so RGTipoMagneticoClick cannot run while the combo
    // and the check list created further down are still missing.
    RGTipoMagnetico->SetItemIndex(0);
    connect(RGTipoMagnetico, &TVxRadioGroup::Click, this, [this] { Ejecutar([this] { RGTipoMagneticoClick(this); }); });
    layout->addWidget(RGTipoMagnetico);

    RdGrpProcesoSunat = new TVxRadioGroup(QStringLiteral(" Proceso "),
                                          {QStringLiteral("T - REGISTRO"), QStringLiteral("P - PLAME")},
                                          2, panel);
    RdGrpProcesoSunat->setObjectName(QStringLiteral("RdGrpProcesoSunat"));
    RdGrpProcesoSunat->SetItemIndex(0);
    RdGrpProcesoSunat->hide();
    connect(RdGrpProcesoSunat, &TVxRadioGroup::Click, this, [this] { Ejecutar([this] { RdGrpProcesoSunatClick(this); }); });
    layout->addWidget(RdGrpProcesoSunat);

    // The label and the combo share this panel so that HabilitarParametros can enable or disable
    // both through one widget.
    PnlGrupoPrototipos = new QWidget(panel);
    PnlGrupoPrototipos->setObjectName(QStringLiteral("PnlGrupoPrototipos"));
    auto* lytGrupo = new QHBoxLayout(PnlGrupoPrototipos);
    lytGrupo->setContentsMargins(0, 0, 0, 0);
    auto* lblGrupo = new QLabel(QStringLiteral("Grupo Prototipos"), PnlGrupoPrototipos);
    VxCmbGprot = new TVxCmbCodigo(PnlGrupoPrototipos);
    VxCmbGprot->setObjectName(QStringLiteral("VxCmbGprot"));
    lblGrupo->setBuddy(VxCmbGprot);
    lytGrupo->addWidget(lblGrupo);
    lytGrupo->addWidget(VxCmbGprot, 1);
    layout->addWidget(PnlGrupoPrototipos);

    ChckLstBxMagneticos = new QListWidget(panel);
    ChckLstBxMagneticos->setObjectName(QStringLiteral("ChckLstBxMagneticos"));
    // QListWidget emits itemChanged for changes made by code as well as by the user. Code that
    // fills the list or ticks items reaches this handler once per changed item unless it blocks
    // the signals.
    connect(ChckLstBxMagneticos, &QListWidget::itemChanged, this, [this] { ChckLstBxMagneticosClick(this); });
    layout->addWidget(ChckLstBxMagneticos, 1);

    chkTodos = new QCheckBox(QStringLiteral("Seleccionar Todo"), panel);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    // The filter catches the mouse press, which comes before the box changes its state; the
    // clicked signal below comes after it. The two handlers therefore see the box before and after
    // the change.
    chkTodos->installEventFilter(this);
    // clicked, unlike toggled, is not emitted by setChecked, so code may change this box without
    // starting a select-all.
    connect(chkTodos, &QCheckBox::clicked, this, [this] { chkTodosClick(this); });
    layout->addWidget(chkTodos);
    return panel;
}

QWidget* TFrmNmPemag::CrearPanelParametros()
{
    auto* panel = new QWidget(PnlProceso);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    RGFuenteDatos = new TVxRadioGroup(QStringLiteral(" Fuente de datos "),
                                      {QStringLiteral("Prenómina"), QStringLiteral("Acumulados")}, 2, panel);
    RGFuenteDatos->setObjectName(QStringLiteral("RGFuenteDatos"));
    connect(RGFuenteDatos, &TVxRadioGroup::Click, this, [this] { Ejecutar([this] { RGFuenteDatosClick(this); }); });
    layout->addWidget(RGFuenteDatos);

    // Created before the calendar buttons because each of them is given this source. It has no
    // dataset until FormCreate attaches the parameter row.
    DtsParametros = new SDataSource(this);
    // Changes in the row repaint the controls. The flag stops a notification that arrives while
    // MostrarParametros is already running from starting a second pass inside the first.
    connect(DtsParametros, &SDataSource::DataChange, this, [this] {
        if (!FBoMostrando)
            MostrarParametros();
    });
    connect(DtsParametros, &SDataSource::StateChange, this, [this] {
        if (!FBoMostrando)
            MostrarParametros();
    });
    GrpFechas = new QGroupBox(QStringLiteral(" Fechas de Acumulación en Fuente de Datos "), panel);
    auto* lytFechas = new QGridLayout(GrpFechas);
    EdtFecInic = EdicionFecha(GrpFechas);
    EdtFecFina = EdicionFecha(GrpFechas);
    EdtFecApli = EdicionFecha(GrpFechas);
    EdtFecInic->setObjectName(QStringLiteral("EdtFecInic"));
    EdtFecFina->setObjectName(QStringLiteral("EdtFecFina"));
    EdtFecApli->setObjectName(QStringLiteral("EdtFecApli"));
    VxFecInic = new TVxFecha(GrpFechas);
    VxFecFina = new TVxFecha(GrpFechas);
    VxFecApli = new TVxFecha(GrpFechas);
    // Each entry ties one edit and one calendar button to the same field of the row, and its
    // position gives the grid row: 0 for the start, 1 for the end, 2 for the payment date.
    const QList<std::tuple<QString, QLineEdit*, TVxFecha*, QString>> fechas = {
        {QStringLiteral("Inicial:"), EdtFecInic, VxFecInic, QStringLiteral("fec_inic")},
        {QStringLiteral("Final:"), EdtFecFina, VxFecFina, QStringLiteral("fec_fina")},
        {QStringLiteral("Fecha de Abono"), EdtFecApli, VxFecApli, QStringLiteral("fec_apli")},
    };
    for (int i = 0; i < fechas.size(); ++i) {
        const auto& [titulo, edit, boton, campo] = fechas.at(i);
        auto* etiqueta = new QLabel(titulo, GrpFechas);
        etiqueta->setBuddy(edit);
        lytFechas->addWidget(etiqueta, i, 0);
        lytFechas->addWidget(edit, i, 1);
        lytFechas->addWidget(boton, i, 2);
        boton->DatField = campo;
        boton->DataSource = DtsParametros;
        // Subscribes the edit to the key filter in eventFilter, which tests for these three edits
        // by pointer.
        edit->installEventFilter(this);
    }
    // Column 3 holds no widget; it absorbs the spare width so that the labels, edits and buttons
    // stay together on the left.
    lytFechas->setColumnStretch(3, 1);
    // A start chosen in the calendar proposes the end of its month: the end is cleared
    // first, and the start's check fills it.
    VxFecInic->AlElegir = [this](const QDate& fecha) {
        CampoParametroParaEditar(QStringLiteral("fec_fina"))->Clear();
        CampoParametroParaEditar(QStringLiteral("fec_inic"))->SetAsDateTime(vx::FromQDate(fecha));
        MostrarParametros();
        // The run's own dates are set here as well, because this path does not pass through
        // AsignarFechaDesdeEdicion. Choosing 15 February 2024 gives a start of 15 February and,
        // since daysInMonth is 29, an end of 29 February 2024.
        FDtFechaInicial = vx::FromQDate(fecha);
        FDtFechaFinal = vx::EncodeDate(fecha.year(), fecha.month(), fecha.daysInMonth());
    };
    // Qt can emit editingFinished on Enter and again when the focus leaves. The repeat does no
    // harm, as AsignarFechaDesdeEdicion returns early when the row already holds the same date.
    connect(EdtFecInic, &QLineEdit::editingFinished, this, [this] { Ejecutar([this] { EdtFecInicExit(this); }); });
    connect(EdtFecFina, &QLineEdit::editingFinished, this, [this] { Ejecutar([this] { EdtFecFinaExit(this); }); });
    connect(EdtFecApli, &QLineEdit::editingFinished, this, [this] { Ejecutar([this] { EdtFecApliExit(this); }); });
    layout->addWidget(GrpFechas);

    GrpTiposNomina = new QGroupBox(QStringLiteral(" Tipos de Nómina "), GrpFechas->parentWidget());
    auto* lytNomina = new QGridLayout(GrpTiposNomina);
    ChkNomNorm = new QCheckBox(QStringLiteral("Normal"), GrpTiposNomina);
    ChkNomExtr = new QCheckBox(QStringLiteral("Extranómina"), GrpTiposNomina);
    ChkNomAdic = new QCheckBox(QStringLiteral("Adicional"), GrpTiposNomina);
    ChkNomCesa = new QCheckBox(QStringLiteral("CTS"), GrpTiposNomina);
    ChkNomPrim = new QCheckBox(QStringLiteral("Gratifica..."), GrpTiposNomina);
    ChkNomVaca = new QCheckBox(QStringLiteral("Vacaciones"), GrpTiposNomina);
    ChkNomDefi = new QCheckBox(QStringLiteral("Definitiva"), GrpTiposNomina);
    ChkNomPrix = new QCheckBox(QStringLiteral("Grati. Extral."), GrpTiposNomina);
    // This list sets the positions on screen and nothing else; the link between box and field is
    // in CasillasNomina, whose order differs.
    const QList<QCheckBox*> orden = {ChkNomNorm, ChkNomExtr, ChkNomAdic, ChkNomCesa,
                                     ChkNomPrim, ChkNomVaca, ChkNomDefi, ChkNomPrix};
    // Four boxes per row: index 5, the holidays box, gives 5 / 4 = 1 and 5 % 4 = 1, so it lands in
    // the second row and second column.
    for (int i = 0; i < orden.size(); ++i)
        lytNomina->addWidget(orden.at(i), i / 4, i % 4);
    for (const auto& [casilla, campo] : CasillasNomina()) {
        // A copy of the name for the lambda to capture by value. The list returned by
        // CasillasNomina is a temporary that is gone after the loop, long before the box is
        // toggled.
        const QString nombre = campo;
        connect(casilla, &QCheckBox::toggled, this, [this, nombre](bool marcado) {
            // MostrarParametros ticks the boxes with setChecked, which emits toggled. Without this
            // test, showing a row would write its values back and put it into edit.
            if (FBoMostrando)
                return;
            Ejecutar([&] {
                CampoParametroParaEditar(nombre)->SetAsString(marcado ? QStringLiteral("S") : QStringLiteral("N"));
            });
        });
    }
    layout->addWidget(GrpTiposNomina);

    auto* lytSecuencia = new QHBoxLayout;
    auto* lblSecuencia = new QLabel(QStringLiteral("Secuencial inicial registro empleados:"), panel);
    EdtSecEmpl = new QLineEdit(panel);
    EdtSecEmpl->setObjectName(QStringLiteral("EdtSecEmpl"));
    // The upper bound of nine digits is below the largest 32-bit int, 2147483647, so the later
    // conversion to an integer cannot overflow.
    EdtSecEmpl->setValidator(new QIntValidator(0, 999999999, EdtSecEmpl));
    EdtSecEmpl->setFixedWidth(96);
    lblSecuencia->setBuddy(EdtSecEmpl);
    connect(EdtSecEmpl, &QLineEdit::editingFinished, this, [this] {
        Ejecutar([this] {
            const QString texto = EdtSecEmpl->text().trimmed();
            TField* campo = CampoParametroParaEditar(QStringLiteral("sec_empl"));
            if (texto.isEmpty())
                campo->Clear();
            else
                campo->SetAsInteger(vx::StrToInt(texto));
        });
    });
    lytSecuencia->addWidget(lblSecuencia);
    lytSecuencia->addWidget(EdtSecEmpl);
    lytSecuencia->addStretch();

    BtnFormatoFecha = new QPushButton(QStringLiteral("Formato de Fecha para el servidor..."), panel);
    BtnFormatoFecha->setObjectName(QStringLiteral("BtnFormatoFecha"));
    connect(BtnFormatoFecha, &QPushButton::clicked, this,
            [this] { Ejecutar([this] { BtnFormatoFechaClick(this); }); });
    lytSecuencia->addWidget(BtnFormatoFecha);
    layout->addLayout(lytSecuencia);
    layout->addStretch();
    return panel;
}

QWidget* TFrmNmPemag::CrearPanelSeleccion()
{
    auto* panel = new QWidget(PnlProceso);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* barra = new QHBoxLayout;
    SpdBtnVerDatos = new QToolButton(panel);
    SpdBtnVerDatos->setText(QStringLiteral("Ver Datos"));
    SpdBtnVerSeleccion = new QToolButton(panel);
    SpdBtnVerSeleccion->setText(QStringLiteral("Ver Selección"));
    auto* grupo = new QButtonGroup(panel);
    for (QToolButton* b : {SpdBtnVerDatos, SpdBtnVerSeleccion}) {
        b->setCheckable(true);
        b->setAutoRaise(true);
        grupo->addButton(b);
    }
    // Together with setCheckable this makes the two buttons work like radio buttons: pressing one
    // releases the other, and one of them stays pressed.
    grupo->setExclusive(true);
    SpdBtnVerDatos->setChecked(true);
    connect(SpdBtnVerDatos, &QToolButton::clicked, this, [this] { Ejecutar([this] { SpdBtnVerDatosClick(this); }); });
    connect(SpdBtnVerSeleccion, &QToolButton::clicked, this, [this] { Ejecutar([this] { SpdBtnVerSeleccionClick(this); }); });
    LblSeleccion = new QLabel(QStringLiteral("Selección de Empleados 0 Reg."), panel);
    LblSeleccion->setObjectName(QStringLiteral("LblSeleccion"));
    barra->addWidget(SpdBtnVerDatos);
    barra->addWidget(SpdBtnVerSeleccion);
    barra->addSpacing(16);
    barra->addWidget(LblSeleccion, 1);
    layout->addLayout(barra);

    DtsEmpleados = new SDataSource(this);
    DBGrdSeleccion = new TVexoraDBgrid(panel);
    DBGrdSeleccion->setObjectName(QStringLiteral("DBGrdSeleccion"));
    DBGrdSeleccion->SetColumnas({QStringLiteral("cod_empl"), QStringLiteral("nom_empl"), QStringLiteral("ape_empl"),
                                 QStringLiteral("nro_cont"), QStringLiteral("cod_tnom"), QStringLiteral("nom_tnom"),
                                 QStringLiteral("cod_cenp"), QStringLiteral("cod_ccos"), QStringLiteral("cod_arbo"),
                                 QStringLiteral("ide_arbo"), QStringLiteral("cod_niv1"), QStringLiteral("cod_niv2"),
                                 QStringLiteral("cod_niv3"), QStringLiteral("cod_niv4"), QStringLiteral("cod_niv5"),
                                 QStringLiteral("cod_niv6"), QStringLiteral("cod_niv7"), QStringLiteral("rmt_nive"),
                                 QStringLiteral("cla_cuen"), QStringLiteral("nro_cuen")});
    DBGrdSeleccion->SetDataSource(DtsEmpleados);
    // The last run's summary shares the room with the grid.
    auto* division = new QSplitter(Qt::Vertical, panel);
    division->setChildrenCollapsible(false);
    division->addWidget(DBGrdSeleccion);
    division->addWidget(CrearPanelResumen(division));
    // The factors 3 and 2 share out added height: of 100 extra pixels about 60 go to the grid and
    // 40 to the run's summary.
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 2);
    layout->addWidget(division, 1);
    // A null field means that the change concerns the record or the whole dataset, not one value,
    // so edits of single fields do not refresh the title.
    connect(DtsEmpleados, &SDataSource::DataChange, this, [this](TField* campo) {
        if (!campo)
            ActualizarTitulo();
    });
    return panel;
}

QWidget* TFrmNmPemag::CrearPanelResultados()
{
    auto* panel = new QWidget(PnlProceso);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    BtnErrores = new QPushButton(QStringLiteral("Errores"), panel);
    BtnMagnetico = new QPushButton(QStringLiteral("Magnético"), panel);
    BtnListado = new QPushButton(QStringLiteral("Listado"), panel);
    BtnNoIncluidos = new QPushButton(QStringLiteral("No Incluidos"), panel);
    BtnRegistro = new QPushButton(QStringLiteral("&Registro"), panel);
    BtnRegistro->setToolTip(QStringLiteral("Generar Registro"));
    // Pairing each button with a pointer to its handler lets one loop do the connecting. A new
    // result button goes into this table and also into the list in FormCreate that disables them
    // at the start.
    const QList<std::pair<QPushButton*, void (TFrmNmPemag::*)(QObject*)>> botones = {
        {BtnErrores, &TFrmNmPemag::BtnErroresClick},       {BtnMagnetico, &TFrmNmPemag::BtnMagneticoClick},
        {BtnListado, &TFrmNmPemag::BtnListadoClick},       {BtnNoIncluidos, &TFrmNmPemag::BtnNoIncluidosClick},
        {BtnRegistro, &TFrmNmPemag::BtnRegistroClick},
    };
    for (const auto& [boton, handler] : botones) {
        // A plain copy is needed because C++17 does not let a lambda capture a structured binding.
        auto metodo = handler;
        connect(boton, &QPushButton::clicked, this, [this, metodo] { Ejecutar([this, metodo] { (this->*metodo)(this); }); });
        layout->addWidget(boton);
    }
    layout->addStretch();
    return panel;
}

// The one place that links the payroll boxes to their columns. The toggled handlers write through
// it and MostrarParametros reads through it, so a box added here is covered in both directions.
// The boxes must already exist when it is called, since it hands out their pointers as they are at
// that moment.
QList<QPair<QCheckBox*, QString>> TFrmNmPemag::CasillasNomina() const
{
    return {{ChkNomNorm, QStringLiteral("nom_norm")}, {ChkNomExtr, QStringLiteral("nom_extr")},
            {ChkNomAdic, QStringLiteral("nom_adic")}, {ChkNomCesa, QStringLiteral("nom_cesa")},
            {ChkNomPrim, QStringLiteral("nom_prim")}, {ChkNomPrix, QStringLiteral("nom_prix")},
            {ChkNomVaca, QStringLiteral("nom_vaca")}, {ChkNomDefi, QStringLiteral("nom_defi")}};
}

// Passes the action to vx::AccionDeUsuario and returns its result, which the connections above
// ignore. A handler that can throw, as the date check does, should be connected through here like
// the others.
bool TFrmNmPemag::Ejecutar(const std::function<void()>& accion)
{
    return vx::AccionDeUsuario(accion);
}

// --- Creation, close, company --------------------------------------------------------------

void TFrmNmPemag::ConectarDatasets()
{
    ConectarModulosDatos(DCOMCnction, CdsTemporal);
}

// Datasets and callbacks are attached before the base FormCreate runs, so whatever it triggers
// finds them in place. The company count is read after it. An exception from any step leaves
// through the constructor, which releases the modules.
void TFrmNmPemag::FormCreate(QObject* Sender)
{
    if (!DtmNmGenmg || !DtmMgEngine)
        throw vx::EVxError(QStringLiteral("La ventana principal necesita los módulos de parámetros y de generación."));
    if (!FListCode)
        FListCode = new QStringList;
    DtmNmGenmg->AbrirConsultaCabeceraGenmg();
    DtsParametros->SetDataSet(DtmNmGenmg->QryNmPemag1.get());
    DtsEmpleados->SetDataSet(DtmNmGenmg->QryEmpleados.get());
    VXDBQbe1->SetDataset(DtmNmGenmg->QryEmpleados.get());
    VXDBQbe1->ExcluirCampos({QStringLiteral("TIP_RETE")});
    VXDBQbe1->OnSetupParametros = [this](SClientDataSet* ds) { SetupParametrosEmpleados(ds); };
    // The callback holds this window while the query belongs to the data module, hence the reset
    // to null in SoltarModulos.
    DtmNmGenmg->QryEmpleados->OnCalcFields = [this](SDataSet* ds) { CalcularCamposEmpleado(ds); };
    ConectarDatasets();
    gStNombProg = QStringLiteral("VNmPemag");

    TFrmFormaProcesos::FormCreate(Sender);

    // No run has taken place in this window yet, so there is no result for these buttons to show.
    for (QPushButton* b : {BtnErrores, BtnMagnetico, BtnListado, BtnNoIncluidos, BtnRegistro})
        b->setEnabled(false);
    LfAsignarRptPreview({DtmGnLibre});
    LblGuia->setVisible(cmbEmpresa->count() == 0);
}

// Stops at the first editor that refuses to close and returns false; those closed before it stay
// closed. With no editor open it returns true.
bool TFrmNmPemag::CerrarEditores()
{
    for (TFrmDefMagneticos* editor : findChildren<TFrmDefMagneticos*>())
        if (!editor->close())
            return false;
    return true;
}

void TFrmNmPemag::FormClose(QObject* Sender, TCloseAction& Action)
{
    // An editor with unsaved changes asks first; kept, it keeps this window open too.
    if (!CerrarEditores()) {
        // Returns before the values are saved and the list is freed, so a window that stays open
        // keeps everything it needs to go on working.
        Action = caNone;
        return;
    }
    // Must come before the delete below, since saving depends on FListCode being there.
    if (FBoRecordarValores && FListCode)
        GuardarValoresSinFallar();
    delete FListCode;
    FListCode = nullptr;
    TFrmFormaProcesos::FormClose(Sender, Action);
}

// The base handler goes first, then the selected code is stored in gStCodiEmpr before
// ElegirEmpresaDatos is called. The views are reset after that, so that they are rebuilt against
// the new company's data.
void TFrmNmPemag::cmbEmpresaChange(QObject* Sender)
{
    TFrmFormaProcesos::cmbEmpresaChange(Sender);
    gStCodiEmpr = cmbEmpresa->CodigoActual();
    const TEmpresaCorrida empresa = ElegirEmpresaDatos();
    // The entries were gathered under the previous company and must not answer for the new one.
    FCacheLocalizacion.clear();

    // setChecked does not emit clicked, so the button's handler is called explicitly on the next
    // line; otherwise the button would show one view and the window another.
    SpdBtnVerDatos->setChecked(true);
    SpdBtnVerDatosClick(Sender);
    RGTipoMagneticoClick(Sender);

    FStNitEmpresa = empresa.Nit;
    FInIdeNdig = empresa.DigitosIdentificacion;
    // The definitions editor takes this mask when it opens, so one opened after a company change
    // gets the new company's mask.
    FStCerosIdentificacion = empresa.MascaraIdentificacion;
    LlenarGruposPrototipo();
}

void TFrmNmPemag::LlenarGruposPrototipo()
{
    VxCmbGprot->Limpiar();
    // Added whether or not the group query is open, so the combo has at least this entry and
    // selecting index 0 at the end is valid.
    VxCmbGprot->AgregarItem(QStringLiteral("TODOS"), QStringLiteral("0"));
    SClientDataSet& grupos = *DtmNmGenmg->QryNmGprot;
    if (grupos.Active()) {
        // The loop moves the cursor of the module's own dataset and leaves it at the end; code
        // that needs a given group afterwards has to position it again.
        for (grupos.First(); !grupos.Eof(); grupos.Next())
            VxCmbGprot->AgregarItem(grupos.FieldByName(QStringLiteral("NOM_GPRO"))->AsString(),
                                    grupos.FieldByName(QStringLiteral("COD_GPRO"))->AsString());
    }
    // Each refill returns to the entry for all groups; a group chosen under the previous company
    // is not kept.
    VxCmbGprot->setCurrentIndex(0);
}

QString TFrmNmPemag::CodProg() const
{
    return gStNombProg;
}

QString TFrmNmPemag::CodUsua() const
{
    return gStCodiUsua;
}

QString TFrmNmPemag::TipoMagnetico() const
{
    return DtmNmGenmg ? DtmNmGenmg->FStTipoMagnetico : QString();
}

// --- Parameter row ---------------------------------------------------------------------------

SDataSet& TFrmNmPemag::FilaParametros() const
{
    // Dereferences the module without a test. FormCreate refuses to build the window without it,
    // and code that runs later relies on that.
    return *DtmNmGenmg->QryNmPemag1;
}

// A control the user changed writes into the row: an empty table gets its row first (its
// defaults come from the new-row handler), a browsed row goes into edit.
TField* TFrmNmPemag::CampoParametroParaEditar(const QString& pStCampo)
{
    SDataSet& fila = FilaParametros();
    // A row already in insert or edit is left as it is, so several controls can add their changes
    // to the same pending edit. Nothing is posted here: the row stays in edit after the call, and
    // posting is left to other code.
    if (fila.State() == dsBrowse) {
        if (fila.IsEmpty())
            fila.Append();
        else
            fila.Edit();
    }
    return fila.FieldByName(pStCampo);
}

void TFrmNmPemag::MostrarParametros()
{
    SDataSet& fila = FilaParametros();
    // A row being inserted counts as present even if the dataset still reports itself empty;
    // otherwise the defaults of a new row would not be shown.
    const bool hayFila = fila.Active() && (fila.State() == dsInsert || !fila.IsEmpty());
    auto campo = [&](const char* nombre) -> TField* {
        return hayFila ? fila.FieldByName(QString::fromLatin1(nombre)) : nullptr;
    };
    // Set for the whole refresh: it silences the payroll boxes' handlers, the date handlers and
    // the data source notifications, which would otherwise treat the displayed values as input
    // from the user.
    FBoMostrando = true;
    EdtFecInic->setText(TextoFecha(campo("fec_inic")));
    EdtFecFina->setText(TextoFecha(campo("fec_fina")));
    EdtFecApli->setText(TextoFecha(campo("fec_apli")));
    for (const auto& [casilla, nombre] : CasillasNomina()) {
        TField* f = hayFila ? fila.FieldByName(nombre) : nullptr;
        // A box is ticked for the value S alone; any other value, or no row at all, leaves it
        // clear.
        casilla->setChecked(f && f->AsString() == QLatin1String("S"));
    }
    const TField* fuente = campo("fnt_data");
    // Without a row the radio group keeps its present choice instead of jumping to the first one.
    // With a row, A selects the second option and any other value the first.
    if (fuente)
        RGFuenteDatos->SetItemIndex(fuente->AsString() == QLatin1String("A") ? 1 : 0);
    const TField* secuencia = campo("sec_empl");
    // A null sequence is shown blank, not as 0, because 0 is a number the user may enter.
    EdtSecEmpl->setText(secuencia && !secuencia->IsNull() ? QString::number(secuencia->AsInteger()) : QString());
    FBoMostrando = false;
}

void TFrmNmPemag::HabilitarParametros(bool pBoHabilitar)
{
    // Disabling a group box or panel disables the controls inside it, so the containers stand for
    // their contents. The type of the list is spelled out because the pointers have different
    // classes and the compiler could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{RGFuenteDatos, GrpFechas, GrpTiposNomina, EdtSecEmpl,
                                                      RGTipoMagnetico, RdGrpProcesoSunat, PnlGrupoPrototipos,
                                                      ChckLstBxMagneticos, chkTodos})
        w->setEnabled(pBoHabilitar);
}

bool TFrmNmPemag::TeclaFechaPermitida(QChar key)
{
    static const QString control = QStringLiteral("\b\t\r\a");
    // The separator is read from the format settings on each call, so a change of the setting
    // takes effect at once; the control characters in the static string are fixed.
    return key.isDigit() || control.contains(key) || key == vx::FormatSettings().DateSeparator;
}

bool TFrmNmPemag::eventFilter(QObject* watched, QEvent* event)
{
    // Does not return, so the press still goes on to the check box and toggles it as usual.
    if (watched == chkTodos && event->type() == QEvent::MouseButtonPress)
        chkTodosMouseDown();
    // Qt sends EnabledChange after the state has changed, so isEnabled() already gives the new
    // value: the reason appears on a disabled button and is cleared on an enabled one.
    if (watched == BitBtnAcepta && event->type() == QEvent::EnabledChange)
        BitBtnAcepta->setToolTip(BitBtnAcepta->isEnabled() ? QString() : kPorQueAceptarNo);
    if (event->type() == QEvent::KeyPress
        && (watched == EdtFecInic || watched == EdtFecFina || watched == EdtFecApli)) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        const QString texto = tecla->text();
        // Keys without a character (arrows, delete) move or erase, and the editing
        // shortcuts (select all, copy, cut, paste, undo) work as in any edit: they stay. A
        // pasted text that is not a date is refused on leaving the edit.
        const bool atajo = tecla->modifiers().testFlag(Qt::ControlModifier)
                           || tecla->matches(QKeySequence::Paste) || tecla->matches(QKeySequence::Copy)
                           || tecla->matches(QKeySequence::Cut) || tecla->matches(QKeySequence::SelectAll);
        // Returning true swallows the key. A letter typed into a date edit is dropped, while a
        // digit or the date separator goes through. 0x7f is the text some platforms attach to the
        // Delete key, so it is let through too.
        if (!atajo && !texto.isEmpty() && texto.at(0) != QChar(0x7f) && !TeclaFechaPermitida(texto.at(0)))
            return true;
    }
    return TFrmFormaProcesos::eventFilter(watched, event);
}

// A typed date goes into the row's field and, for the period, into the run's date; a text
// that is not a date is undone.
void TFrmNmPemag::AsignarFechaDesdeEdicion(QLineEdit* pEdit, const QString& pStCampo, vx::TDateTime* pDestino)
{
    // Only a change that comes from the user may write to the row, not a refresh in progress.
    if (FBoMostrando)
        return;
    const QString texto = pEdit->text().trimmed();
    SDataSet& fila = FilaParametros();
    const bool hayFila = fila.Active() && (fila.State() == dsInsert || !fila.IsEmpty());
    TField* actual = hayFila ? fila.FieldByName(pStCampo) : nullptr;
    // An emptied edit clears the field only if it held a date, so leaving a blank edit does not
    // create a row or start an edit. The run's date in pDestino is not touched on this path.
    if (texto.isEmpty()) {
        if (actual && !actual->IsNull())
            CampoParametroParaEditar(pStCampo)->Clear();
        return;
    }
    vx::TDateTime fecha = 0;
    if (!vx::TryStrToDate(texto, fecha)) {
        // The stored date goes back into the edit before the exception leaves, so the user returns
        // to a valid text; with no row or a null field that text is empty.
        pEdit->setText(TextoFecha(actual));
        throw vx::EVxError(QStringLiteral("Formato de fecha no válido"));
    }
    // Done before the comparison below, so the run's date follows the edit even when the row
    // already holds that value and needs no change.
    if (pDestino)
        *pDestino = fecha;
    // Leaving the edit with 15/03/2024 when the row already has that date ends here, and a browsed
    // row is not put into edit for nothing.
    if (actual && !actual->IsNull() && actual->AsDateTime() == fecha)
        return;
    // Assigning the field can fail, since the row has its own checks on the dates. The controls
    // are then repainted from the row, replacing the typed text with what it holds, and the error
    // goes on to the caller.
    try {
        CampoParametroParaEditar(pStCampo)->SetAsDateTime(fecha);
    } catch (...) {
        MostrarParametros();
        throw;
    }
    // A full refresh rather than one edit, because setting one date can change another: the
    // start's check may fill in the end.
    MostrarParametros();
}

// The second option is stored as A and anything else as P, the counterpart of the reading in
// MostrarParametros.
void TFrmNmPemag::RGFuenteDatosClick(QObject*)
{
    CampoParametroParaEditar(QStringLiteral("fnt_data"))
        ->SetAsString(RGFuenteDatos->ItemIndex() == 1 ? QStringLiteral("A") : QStringLiteral("P"));
}

void TFrmNmPemag::EdtFecInicExit(QObject*)
{
    AsignarFechaDesdeEdicion(EdtFecInic, QStringLiteral("fec_inic"), &FDtFechaInicial);
}

void TFrmNmPemag::EdtFecFinaExit(QObject*)
{
    AsignarFechaDesdeEdicion(EdtFecFina, QStringLiteral("fec_fina"), &FDtFechaFinal);
}

// Passes no destination because the payment date is not one of the two dates of the run's period;
// it is kept in the row alone.
void TFrmNmPemag::EdtFecApliExit(QObject*)
{
    AsignarFechaDesdeEdicion(EdtFecApli, QStringLiteral("fec_apli"), nullptr);
}

void TFrmNmPemag::BtnFormatoFechaClick(QObject*)
{
    MostrarFormatoFechaServidor(this);
}

void TFrmNmPemag::MnuAcercaDeClick()
{
    // The dialog also opens without a connection; the server address is then replaced by a fixed
    // text, so a null server is not dereferenced.
    vx::TAppServer* servidor = DCOMCnction ? DCOMCnction->AppServer() : nullptr;
    vx::MessageDlg(TextoAcercaDe(servidor ? servidor->Address() : QStringLiteral("(sin conexión)"), vx::RootFolder()),
                   vx::MsgKind::Information, vx::mbOK);
}

void TFrmNmPemag::MnuPrepararPaginaClick(QObject*)
{
    QVariantMap datos;
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("PrepararPagina");
    pedido.caption = QStringLiteral("Preparar Página");
    // The sheet settings reach the report session only when the dialog ends with OK; cancelling
    // discards whatever is in datos.
    if (vx::Ui().ShowDialog(pedido, datos) == vx::mrOk)
        vx::rpt::ElegirHojaDeSesion(datos);
}
