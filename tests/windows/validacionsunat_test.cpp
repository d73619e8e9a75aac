// The findings window of the SUNAT pre-flight check: one row per finding of the files given.
#include "windows/UValidacionSunat.h"

#include "runtime/VxError.h"
#include "runtime/VxTextFile.h"
#include "support/AplicacionPrueba.h"

#include <QLabel>

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ValidacionSunat, UnaFilaPorHallazgoConArchivoLineaYValor)
{
    // The program's QApplication comes from the frontend tests' environment (support/).
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString ide = carpeta.path() + QStringLiteral("/RP_20604128731.ide");
    // A line far short of the structure's fields.
    vx::WriteTextLines(ide, {QStringLiteral("01|12345678|")});
    const QList<THallazgoSunat> hallazgos = TFrmValidacionSunat::HallazgosDe({ide});
    ASSERT_FALSE(hallazgos.isEmpty());
    TFrmValidacionSunat ventana(hallazgos);
    ASSERT_EQ(ventana.GrdHallazgos->rowCount(), hallazgos.size());
    EXPECT_EQ(ventana.GrdHallazgos->item(0, 0)->text(), QStringLiteral("RP_20604128731.ide"));
    EXPECT_EQ(ventana.GrdHallazgos->item(0, 1)->text(), QStringLiteral("1"));
    for (int i = 0; i < ventana.GrdHallazgos->rowCount(); ++i) {
        EXPECT_EQ(ventana.GrdHallazgos->item(i, 3)->text(), hallazgos.at(i).Regla);
        EXPECT_EQ(ventana.GrdHallazgos->item(i, 4)->text(), hallazgos.at(i).Seccion);
        EXPECT_FALSE(hallazgos.at(i).Regla.isEmpty());
        EXPECT_EQ(ventana.GrdHallazgos->item(i, 6)->text(), QStringLiteral("Error"));
    }
    // A warning says so; a control byte of a value is shown escaped.
    const QString ter = carpeta.path() + QStringLiteral("/RP_20604128731.ter");
    QFile f(ter);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("01|4176543\x01||20528761047|1|\n");
    f.close();
    const QList<THallazgoSunat> otros = TFrmValidacionSunat::HallazgosDe({ter});
    TFrmValidacionSunat otra(otros);
    QStringList tipos, valores;
    for (int i = 0; i < otra.GrdHallazgos->rowCount(); ++i) {
        tipos << otra.GrdHallazgos->item(i, 6)->text();
        valores << otra.GrdHallazgos->item(i, 5)->text();
    }
    EXPECT_TRUE(tipos.contains(QStringLiteral("Aviso"))) << tipos.join(' ').toStdString();
    EXPECT_TRUE(valores.contains(QStringLiteral("4176543\\x01"))) << valores.join(' ').toStdString();
    // A clean file gives no row.
    const QString limpio = carpeta.path() + QStringLiteral("/otro.txt");
    vx::WriteTextLines(limpio, {QStringLiteral("nada")});
    EXPECT_TRUE(TFrmValidacionSunat::HallazgosDe({limpio}).isEmpty());
}

// The window says which files it checked, and saves its findings as the text it copies,
// never over one of those files.
TEST(ValidacionSunat, DiceLosArchivosYGuardaLasObservaciones)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString ide = carpeta.path() + QStringLiteral("/RP_20604128731.ide");
    vx::WriteTextLines(ide, {QStringLiteral("01|12345678|")});
    const QList<THallazgoSunat> hallazgos = TFrmValidacionSunat::HallazgosDe({ide});
    ASSERT_FALSE(hallazgos.isEmpty());
    TFrmValidacionSunat ventana(hallazgos, nullptr, {ide});
    EXPECT_TRUE(ventana.LblArchivos->text().contains(ide));
    const QStringList lineas = ventana.LineasHallazgos();
    ASSERT_EQ(lineas.size(), hallazgos.size() + 1);
    for (int i = 0; i < hallazgos.size(); ++i) {
        const QStringList celdas = lineas.at(i + 1).split(QLatin1Char('\t'));
        ASSERT_EQ(celdas.size(), ventana.GrdHallazgos->columnCount());
        for (int c = 0; c < celdas.size(); ++c)
            EXPECT_EQ(celdas.at(c), ventana.GrdHallazgos->item(i, c)->text());
    }

    SeamGuionado seam;
    QString destino = carpeta.path() + QStringLiteral("/observaciones.txt");
    seam.ui.dialogAnswers.insert(QStringLiteral("GuardarArchivo"), [&](const vx::UiRequest& pedido, QVariantMap& datos) {
        EXPECT_EQ(pedido.data.value(QStringLiteral("carpeta")).toString(), carpeta.path());
        datos.insert(QStringLiteral("ruta"), destino);
        return int(vx::mrOk);
    });
    ventana.GuardarClick();
    EXPECT_EQ(vx::ReadTextLines(destino), lineas);
    // One of the files checked is refused, and stays as it was.
    destino = ide;
    EXPECT_THROW(ventana.GuardarClick(), vx::EVxError);
    EXPECT_EQ(vx::ReadTextLines(ide), QStringList{QStringLiteral("01|12345678|")});
}

} // namespace
