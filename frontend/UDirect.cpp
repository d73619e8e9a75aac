#include "frontend/UDirect.h"

#include "host/VxUi.h"
#include "host/runtime/VxPaths.h"
#include "host/ui/VxUiGui.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

enum Columna { colCodigo, colNombre, colUbicacion, colEditar };

// The file name of a path written either way ("C:\...\AURORA.txt" or "/home/.../AURORA.txt").
QString NombreArchivo(const QString& ruta)
{
    const int corte = qMax(ruta.lastIndexOf(QLatin1Char('\\')), ruta.lastIndexOf(QLatin1Char('/')));
    return ruta.mid(corte + 1);
}

} // namespace

TFrmDirect::TFrmDirect(const QVariantList& filas, QWidget* parent) : QDialog(parent), FFilas(filas)
{
    setWindowTitle(QStringLiteral("Ubicación de Archivos"));
    GrdUbicaciones = new QTableWidget(this);
    GrdUbicaciones->setColumnCount(4);
    GrdUbicaciones->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Ubicación"), QString()});
    GrdUbicaciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdUbicaciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdUbicaciones->horizontalHeader()->setSectionResizeMode(colUbicacion, QHeaderView::Stretch);
    GrdUbicaciones->verticalHeader()->hide();

    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    connect(BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GrdUbicaciones);
    layout->addLayout(botones);
    resize(640, 280);
    LlenarGrilla();
}

void TFrmDirect::LlenarGrilla()
{
    GrdUbicaciones->setRowCount(int(FFilas.size()));
    for (int i = 0; i < FFilas.size(); ++i) {
        const QVariantMap fila = FFilas.at(i).toMap();
        GrdUbicaciones->setItem(i, colCodigo, new QTableWidgetItem(fila.value("cod_magn").toString()));
        GrdUbicaciones->setItem(i, colNombre, new QTableWidgetItem(fila.value("nom_magn").toString()));
        GrdUbicaciones->setItem(i, colUbicacion, new QTableWidgetItem(fila.value("dir_fisi").toString()));
        if (!GrdUbicaciones->cellWidget(i, colEditar)) {
            auto* editar = new QToolButton(GrdUbicaciones);
            editar->setText(QStringLiteral("..."));
            connect(editar, &QToolButton::clicked, this, [this, i] { EditarUbicacion(i); });
            GrdUbicaciones->setCellWidget(i, colEditar, editar);
        }
    }
}

QVariantMap TFrmDirect::DatosGuardar(const QString& dirFisiActual)
{
    return {{QStringLiteral("titulo"), QStringLiteral("Generar Magnético en")},
            {QStringLiteral("carpeta"), vx::suite::WorkFolder().chopped(1)},
            {QStringLiteral("archivo"), NombreArchivo(dirFisiActual)}};
}

bool TFrmDirect::EditarUbicacion(int fila)
{
    if (fila < 0 || fila >= FFilas.size())
        return false;
    QVariantMap registro = FFilas.at(fila).toMap();
    const QString ruta =
        vx::PedirRuta(QStringLiteral("GuardarArchivo"), DatosGuardar(registro.value("dir_fisi").toString()));
    if (ruta.isEmpty())
        return false;
    registro.insert(QStringLiteral("dir_fisi"), ruta);
    FFilas[fila] = registro;
    LlenarGrilla();
    return true;
}

void TFrmDirect::RegistrarDialogos()
{
    vx::RegistrarDialogo(QStringLiteral("TFrmDirect"), [](const vx::UiRequest&, QVariantMap& data) {
        TFrmDirect dialogo(data.value(QStringLiteral("filas")).toList());
        const int resultado = dialogo.exec() == QDialog::Accepted ? vx::mrOk : vx::mrCancel;
        if (resultado == vx::mrOk)
            data.insert(QStringLiteral("filas"), dialogo.Filas());
        return resultado;
    });
    vx::RegistrarDialogo(QStringLiteral("GuardarArchivo"), [](const vx::UiRequest&, QVariantMap& data) {
        const QString carpeta = vx::MapPath(data.value(QStringLiteral("carpeta")).toString());
        vx::ForceDirectories(carpeta);
        const QString inicial = QFileInfo(carpeta + QLatin1Char('/')
                                          + data.value(QStringLiteral("archivo")).toString())
                                    .filePath();
        // QFileDialog asks before overwriting by default; there is no read-only box.
        const QString ruta = QFileDialog::getSaveFileName(
            nullptr, data.value(QStringLiteral("titulo")).toString(), inicial);
        if (ruta.isEmpty())
            return int(vx::mrCancel);
        data.insert(QStringLiteral("ruta"), ruta);
        return int(vx::mrOk);
    });
}
