// The end of a run as the main window keeps it: each file with where it went, its lines and
// employees, the files not produced and why, the counts, the validation's findings.
#include "windows/UNmPemag.h"

#include "parameters/DNmGenmg.h"
#include "runtime/VxPaths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

// Builds the grid's content from its argument alone, without touching a widget. Each row has five
// texts in the order of the headers set in CrearPanelResumen, because MostrarResumen places them
// by index; a column added here must be added there too.
QList<QStringList> TFrmNmPemag::FilasResumen(const TResultadoCorrida& pResultado)
{
    QList<QStringList> filas;
    for (const TArchivoCorrida& a : pResultado.Archivos) {
        QString estado;
        // The tests run from worst to best: a file that was not produced shows its reason even if
        // employees are missing too. A produced file with 3 in NoIncluidos and 2 in Omitidos, when
        // FaltanEmpleados holds, reads "Escrito; faltan empleados (3 no incluidos, 2 omitidos)".
        if (!a.Producido)
            estado = QStringLiteral("No producido: ") + (a.Motivo.isEmpty() ? QStringLiteral("sin motivo registrado") : a.Motivo);
        else if (FaltanEmpleados(a))
            estado = QStringLiteral("Escrito; faltan empleados (%1 no incluidos, %2 omitidos)")
                         .arg(a.NoIncluidos.size())
                         .arg(a.Omitidos.size());
        else
            estado = QStringLiteral("Escrito");
        // A file that was not produced leaves location, lines and employees blank rather than
        // showing zeros or a path with nothing behind it. A produced one with 48 included out of
        // 50 selected shows "48 de 50".
        filas << QStringList{a.Nombre,
                             a.Producido ? a.Ruta : QString(),
                             a.Producido ? QString::number(a.Lineas) : QString(),
                             a.Producido ? QStringLiteral("%1 de %2").arg(a.Incluidos.size()).arg(a.Seleccionados)
                                         : QString(),
                             estado};
    }
    // Validation findings share the grid with the files and follow them, using just the first and
    // last columns.
    for (const QString& observacion : pResultado.Observaciones)
        filas << QStringList{QStringLiteral("Validación"), QString(), QString(), QString(), observacion};
    return filas;
}

// Condenses the same result into a sentence of totals. With three files, two of them produced with
// 40 and 8 employees, and 6 people left out over the three, it starts "Archivos escritos: 2 de 3.
// Empleados en los archivos: 48; fuera de ellos: 6."
QString TFrmNmPemag::TextoResumen(const TResultadoCorrida& pResultado)
{
    int escritos = 0, incluidos = 0, noIncluidos = 0;
    for (const TArchivoCorrida& a : pResultado.Archivos) {
        escritos += a.Producido ? 1 : 0;
        incluidos += a.Producido ? int(a.Incluidos.size()) : 0;
        // Unlike the two counts above, this one also takes in files that were not produced. The
        // sums are per file, so an employee left out of two files counts twice.
        noIncluidos += int(a.NoIncluidos.size() + a.Omitidos.size());
    }
    QString texto = QStringLiteral("Archivos escritos: %1 de %2. Empleados en los archivos: %3; fuera de ellos: %4.")
                        .arg(escritos)
                        .arg(pResultado.Archivos.size())
                        .arg(incluidos)
                        .arg(noIncluidos);
    // From here on a sentence is added only when it has something to say, so a run without errors,
    // findings, stop or listing keeps just the totals.
    if (!pResultado.Errores.isEmpty())
        texto += QStringLiteral(" Errores: %1.").arg(pResultado.Errores.size());
    if (!pResultado.Observaciones.isEmpty())
        texto += QStringLiteral(" Observaciones de la validación: %1.").arg(pResultado.Observaciones.size());
    if (pResultado.Detenida)
        texto += QStringLiteral(" La generación se detuvo a pedido del usuario.");
    if (!pResultado.Listado.isEmpty())
        texto += QStringLiteral("\nListado: ") + pResultado.Listado;
    return texto;
}

QString TFrmNmPemag::CarpetaResultado() const
{
    // The first produced file with a path decides the folder, even if later files went elsewhere.
    for (const TArchivoCorrida& a : FResultado.Archivos)
        if (a.Producido && !a.Ruta.isEmpty())
            return QFileInfo(a.Ruta).absolutePath();
    // Without such a file, the folder follows the type the window reports now, not one stored in
    // the result.
    return vx::MapPath(TipoMagnetico() == QLatin1String("SUNAT") ? vx::suite::SunatFolder()
                                                                 : vx::suite::WorkFolder());
}

// Has to run before MostrarResumen, which fills the widgets created here. The panel belongs to
// pPadre through Qt's parent ownership and stays hidden until there is a result to show.
QWidget* TFrmNmPemag::CrearPanelResumen(QWidget* pPadre)
{
    // Held in a member so that the opening action can be replaced; its boolean result is what
    // AbrirCarpetaClick uses to detect failure.
    AbrirCarpeta = [](const QString& carpeta) { return QDesktopServices::openUrl(QUrl::fromLocalFile(carpeta)); };
    GrpResumen = new QGroupBox(QStringLiteral(" Resultado de la generación "), pPadre);
    GrpResumen->setObjectName(QStringLiteral("GrpResumen"));
    auto* lyt = new QVBoxLayout(GrpResumen);
    GrdResumen = new QTableWidget(0, 5, GrpResumen);
    GrdResumen->setObjectName(QStringLiteral("GrdResumen"));
    GrdResumen->setHorizontalHeaderLabels({QStringLiteral("Archivo"), QStringLiteral("Ubicación"),
                                           QStringLiteral("Líneas"), QStringLiteral("Empleados"),
                                           QStringLiteral("Estado")});
    GrdResumen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdResumen->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdResumen->verticalHeader()->hide();
    GrdResumen->horizontalHeader()->setStretchLastSection(true);
    lyt->addWidget(GrdResumen, 1);
    auto* pie = new QHBoxLayout;
    LblResumen = new QLabel(GrpResumen);
    LblResumen->setObjectName(QStringLiteral("LblResumen"));
    LblResumen->setWordWrap(true);
    LblResumen->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pie->addWidget(LblResumen, 1);
    BtnAbrirCarpeta = new QPushButton(QStringLiteral("Abrir &carpeta"), GrpResumen);
    BtnAbrirCarpeta->setObjectName(QStringLiteral("BtnAbrirCarpeta"));
    BtnVerErrores = new QPushButton(QStringLiteral("Ver &errores"), GrpResumen);
    BtnVerErrores->setObjectName(QStringLiteral("BtnVerErrores"));
    pie->addWidget(BtnAbrirCarpeta);
    pie->addWidget(BtnVerErrores);
    lyt->addLayout(pie);
    // AbrirCarpetaClick reports failure by throwing, and Qt does not support exceptions escaping
    // from a slot, so keep these calls inside Ejecutar.
    connect(BtnAbrirCarpeta, &QPushButton::clicked, this, [this] { Ejecutar([this] { AbrirCarpetaClick(); }); });
    connect(BtnVerErrores, &QPushButton::clicked, this, [this] { Ejecutar([this] { BtnErroresClick(this); }); });
    GrpResumen->hide();
    return GrpResumen;
}

// Redraws the whole panel from FResultado, so the result must be stored before this is called.
void TFrmNmPemag::MostrarResumen()
{
    const QList<QStringList> filas = FilasResumen(FResultado);
    // Sets the exact row count, which drops the surplus rows of a longer earlier result.
    GrdResumen->setRowCount(int(filas.size()));
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < filas.at(f).size(); ++c) {
            auto* celda = new QTableWidgetItem(filas.at(f).at(c));
            // The tooltip keeps a long path or reason readable when its column is too narrow for
            // it.
            celda->setToolTip(filas.at(f).at(c));
            // Columns 2 and 3 are the line and employee counts.
            if (c == 2 || c == 3)
                celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one that was in the cell, so
            // repeated runs do not pile up items.
            GrdResumen->setItem(f, c, celda);
        }
    GrdResumen->resizeColumnsToContents();
    LblResumen->setText(TextoResumen(FResultado));
    // Copies the state of BtnErrores at this moment, so that button has to be updated first.
    // isEnabled is also false while a parent widget is disabled, which would leave this button
    // disabled too.
    BtnVerErrores->setEnabled(BtnErrores->isEnabled());
    GrpResumen->show();
}

void TFrmNmPemag::AbrirCarpetaClick()
{
    const QString carpeta = CarpetaResultado();
    // The tests stop at the first failure: the folder must exist, an opener must be set and the
    // opener must succeed. The three cases give the same message with the folder's path.
    if (!QFileInfo(carpeta).isDir() || !AbrirCarpeta || !AbrirCarpeta(carpeta))
        throw vx::EVxError(QStringLiteral("No se pudo abrir la carpeta \"%1\".").arg(carpeta));
}
