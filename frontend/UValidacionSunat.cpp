#include "frontend/UValidacionSunat.h"

#include "host/VxUi.h"
#include "host/runtime/VxPaths.h"
#include "host/runtime/VxError.h"
#include "host/runtime/VxTextFile.h"
#include "host/ui/VxControles.h"
#include "host/ui/VxUiGui.h"
#include "report/VxVistaPrevia.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QStringList kColumnas = {QStringLiteral("Archivo"), QStringLiteral("Línea"), QStringLiteral("Campo"),
                               QStringLiteral("Regla"), QStringLiteral("Sección"), QStringLiteral("Valor"),
                               QStringLiteral("Tipo")};

QStringList Celdas(const THallazgoSunat& h)
{
    const QString campo = h.Campo > 0 ? QStringLiteral("%1 %2").arg(h.Campo).arg(h.NombreCampo).trimmed() : QString();
    return {EscaparControles(h.Archivo), h.Linea > 0 ? QString::number(h.Linea) : QString(), campo, h.Regla, h.Seccion,
            EscaparControles(h.Valor), h.Aviso ? QStringLiteral("Aviso") : QStringLiteral("Error")};
}

} // namespace

TFrmValidacionSunat::TFrmValidacionSunat(const QList<THallazgoSunat>& pHallazgos, QWidget* parent,
                                         const QStringList& pRutas)
    : QDialog(parent), FHallazgos(pHallazgos), FRutas(pRutas)
{
    setObjectName(QStringLiteral("TFrmValidacionSunat"));
    setWindowTitle(QStringLiteral("Validación de los archivos del SUNAT"));
    LblArchivos = new QLabel(this);
    LblArchivos->setObjectName(QStringLiteral("LblArchivos"));
    LblArchivos->setWordWrap(true);
    LblArchivos->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblArchivos->setText(pRutas.isEmpty() ? QString()
                                          : QStringLiteral("Archivos revisados (los archivos quedan como se escribieron):\n")
                                                + pRutas.join(QLatin1Char('\n')));
    LblArchivos->setVisible(!pRutas.isEmpty());
    GrdHallazgos = new QTableWidget(int(pHallazgos.size()), int(kColumnas.size()), this);
    GrdHallazgos->setHorizontalHeaderLabels(kColumnas);
    GrdHallazgos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdHallazgos->verticalHeader()->setVisible(false);
    for (int i = 0; i < pHallazgos.size(); ++i) {
        const QStringList celdas = Celdas(pHallazgos.at(i));
        for (int c = 0; c < celdas.size(); ++c)
            GrdHallazgos->setItem(i, c, new QTableWidgetItem(celdas.at(c)));
    }
    GrdHallazgos->resizeColumnsToContents();
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Cerrar"));
    BtnGuardar = botones->addButton(QStringLiteral("&Guardar..."), QDialogButtonBox::ActionRole);
    BtnImprimir = botones->addButton(QStringLiteral("&Imprimir..."), QDialogButtonBox::ActionRole);
    BtnCopiar = botones->addButton(QStringLiteral("C&opiar"), QDialogButtonBox::ActionRole);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BtnGuardar, &QPushButton::clicked, this, [this] { vx::AccionDeUsuario([this] { GuardarClick(); }); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { vx::AccionDeUsuario([this] { ImprimirClick(); }); });
    connect(BtnCopiar, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(LineasHallazgos().join(QLatin1Char('\n'))); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblArchivos);
    layout->addWidget(GrdHallazgos, 1);
    layout->addWidget(botones);
    resize(900, 420);
}

QStringList TFrmValidacionSunat::LineasHallazgos() const
{
    QStringList lineas{kColumnas.join(QLatin1Char('\t'))};
    for (const THallazgoSunat& h : FHallazgos)
        lineas << Celdas(h).join(QLatin1Char('\t'));
    return lineas;
}

void TFrmValidacionSunat::GuardarClick()
{
    const QString ruta = vx::PedirRuta(
        QStringLiteral("GuardarArchivo"),
        {{QStringLiteral("titulo"), QStringLiteral("Guardar las observaciones de la validación")},
         {QStringLiteral("carpeta"), FRutas.isEmpty() ? vx::suite::SunatFolder()
                                                      : QFileInfo(FRutas.first()).absolutePath()},
         {QStringLiteral("archivo"), QStringLiteral("Validacion_SUNAT.txt")}});
    if (ruta.isEmpty())
        return;
    if (FRutas.contains(vx::MapPath(ruta)))
        throw vx::EVxError(QStringLiteral("\"%1\" es uno de los archivos revisados: elija otro nombre.").arg(vx::MapPath(ruta)));
    vx::WriteTextLines(ruta, LineasHallazgos());
    vx::MessageDlg(QStringLiteral("Observaciones guardadas en %1.").arg(vx::MapPath(ruta)), vx::MsgKind::Information,
                   vx::mbOK);
}

void TFrmValidacionSunat::ImprimirClick()
{
    QPrinter& impresora = vx::rpt::ImpresoraDeReportes();
    QPrintDialog dialogo(&impresora, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    QString html = QStringLiteral("<h3>%1</h3><p>%2</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">")
                       .arg(windowTitle().toHtmlEscaped(), FRutas.join(QStringLiteral("<br>")).toHtmlEscaped());
    for (const QString& linea : LineasHallazgos()) {
        html += QStringLiteral("<tr>");
        for (const QString& celda : linea.split(QLatin1Char('\t')))
            html += QStringLiteral("<td>%1</td>").arg(celda.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument documento;
    documento.setHtml(html);
    documento.print(&impresora);
}

QList<THallazgoSunat> TFrmValidacionSunat::HallazgosDe(const QStringList& pRutas)
{
    QList<THallazgoSunat> hallazgos;
    QStringList errores;
    ValidarRutasSunat(pRutas, hallazgos, errores);
    return hallazgos;
}

void TFrmValidacionSunat::RegistrarDialogo()
{
    vx::RegistrarDialogo(QStringLiteral("TFrmValidacionSunat"), [](const vx::UiRequest&, QVariantMap& data) {
        const QStringList rutas = data.value(QStringLiteral("rutas")).toStringList();
        TFrmValidacionSunat dialogo(HallazgosDe(rutas), nullptr, rutas);
        dialogo.exec();
        return int(vx::mrOk);
    });
}
