// vexora-batch: the headless runner (see `vexora-batch --help`). It links the floors below the
// windows and needs no desk: Qt GUI, on its offscreen platform, only for a report that draws.
#include "batch/UDriverBatch.h"
#include "host/runtime/VxTraducciones.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> app;
    if (TDriverBatch::PideReportesQueDibujan(argumentos)) {
        // The reports are drawn off any screen, whatever platform the environment names.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Schedulers often run without a session: give Qt the private runtime folder it
        // would pick itself, so that it does not warn on every run.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray carpeta = QByteArray("/tmp/runtime-") + QByteArray::number(getuid());
            mkdir(carpeta.constData(), 0700);
            struct stat datos {};
            if (stat(carpeta.constData(), &datos) == 0 && datos.st_uid == getuid() && (datos.st_mode & 0777) == 0700)
                qputenv("XDG_RUNTIME_DIR", carpeta);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    vx::CargarTraduccionesQt(*app);

    QTextStream salida(stdout);
    QTextStream errores(stderr);
    TDriverBatch driver(salida, errores);
    int resultado = sbNoSePudo;
    try {
        resultado = driver.Preparar(argumentos);
    } catch (...) {
        errores << "vexora-batch: error inesperado al preparar la ejecución\n";
        errores.flush();
        return sbNoSePudo;
    }
    if (resultado >= 0)
        return resultado;
    try {
        resultado = driver.Ejecutar();
    } catch (...) {
        errores << "vexora-batch: error inesperado en la ejecución\n";
        errores.flush();
        resultado = sbNoSePudo;
    }
    return resultado;
}
