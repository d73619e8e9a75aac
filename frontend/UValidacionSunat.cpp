#include "frontend/UValidacionSunat.h"

#include "host/VxUi.h"
#include "host/ui/VxUiGui.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmValidacionSunat::TFrmValidacionSunat(const QList<THallazgoSunat>& pHallazgos, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmValidacionSunat"));
    setWindowTitle(QStringLiteral("Validación de los archivos del SUNAT"));
    GrdHallazgos = new QTableWidget(int(pHallazgos.size()), 7, this);
    GrdHallazgos->setHorizontalHeaderLabels({QStringLiteral("Archivo"), QStringLiteral("Línea"), QStringLiteral("Campo"),
                                             QStringLiteral("Regla"), QStringLiteral("Sección"), QStringLiteral("Valor"),
                                             QStringLiteral("Tipo")});
    GrdHallazgos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdHallazgos->verticalHeader()->setVisible(false);
    for (int i = 0; i < pHallazgos.size(); ++i) {
        const THallazgoSunat& h = pHallazgos.at(i);
        const QString campo = h.Campo > 0 ? QStringLiteral("%1 %2").arg(h.Campo).arg(h.NombreCampo).trimmed() : QString();
        const QStringList celdas = {EscaparControles(h.Archivo), h.Linea > 0 ? QString::number(h.Linea) : QString(),
                                    campo, h.Regla, h.Seccion, EscaparControles(h.Valor),
                                    h.Aviso ? QStringLiteral("Aviso") : QStringLiteral("Error")};
        for (int c = 0; c < celdas.size(); ++c)
            GrdHallazgos->setItem(i, c, new QTableWidgetItem(celdas.at(c)));
    }
    GrdHallazgos->resizeColumnsToContents();
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GrdHallazgos);
    layout->addWidget(botones);
    resize(900, 420);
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
        TFrmValidacionSunat dialogo(HallazgosDe(data.value(QStringLiteral("rutas")).toStringList()));
        dialogo.exec();
        return int(vx::mrOk);
    });
}
