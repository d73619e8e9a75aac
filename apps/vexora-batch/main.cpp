// vexora-batch: loads the module file as the host does and lets it drive its main window
// from the command line (see `vexora-batch --help`).
#include "module/DEzOzore.h"
#include "host/runtime/VxTraducciones.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TBatchPreparar = int (*)(int, const char* const*);
using TBatchTexto = const VxChar* (*)();
using TBatchEjecutar = int (*)(std::uint32_t);
using TBatchTerminar = void (*)();

constexpr int kNoSePudo = 2;

void* Simbolo(void* modulo, const char* nombre)
{
    void* simbolo = dlsym(modulo, nombre);
    if (!simbolo)
        std::fprintf(stderr, "vexora-batch: el módulo no exporta %s\n", nombre);
    return simbolo;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Schedulers often run without a session: give Qt the private runtime folder it would
    // pick itself, so that it does not warn on every run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray carpeta = QByteArray("/tmp/runtime-") + QByteArray::number(getuid());
        mkdir(carpeta.constData(), 0700);
        struct stat datos {};
        if (stat(carpeta.constData(), &datos) == 0 && datos.st_uid == getuid() && (datos.st_mode & 0777) == 0700)
            qputenv("XDG_RUNTIME_DIR", carpeta);
    }
    QApplication app(argc, argv);
    vx::CargarTraduccionesQt(app);

    const QByteArray ruta = (QCoreApplication::applicationDirPath() + QStringLiteral("/DEzOzore.oqzl")).toLocal8Bit();
    void* modulo = dlopen(ruta.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!modulo) {
        std::fprintf(stderr, "vexora-batch: no se pudo abrir el módulo %s: %s\n", ruta.constData(), dlerror());
        return kNoSePudo;
    }
    auto preparar = reinterpret_cast<TBatchPreparar>(Simbolo(modulo, "VxBatchPreparar"));
    auto empresa = reinterpret_cast<TBatchTexto>(Simbolo(modulo, "VxBatchEmpresa"));
    auto usuario = reinterpret_cast<TBatchTexto>(Simbolo(modulo, "VxBatchUsuario"));
    auto ejecutar = reinterpret_cast<TBatchEjecutar>(Simbolo(modulo, "VxBatchEjecutar"));
    auto terminar = reinterpret_cast<TBatchTerminar>(Simbolo(modulo, "VxBatchTerminar"));
    auto cargar = reinterpret_cast<TVOpLoadDll>(Simbolo(modulo, "VOpLoadDllW"));
    auto descargar = reinterpret_cast<TVOpUnLoadDll>(Simbolo(modulo, "VOpUnLoadDll"));
    auto ultimoError = reinterpret_cast<TVxLastError>(Simbolo(modulo, "VxLastError"));
    if (!preparar || !empresa || !usuario || !ejecutar || !terminar || !cargar || !descargar || !ultimoError)
        return kNoSePudo;

    int resultado = preparar(argc - 1, argv + 1);
    if (resultado < 0) {
        const VxChar vacio[] = {0};
        const VxChar versionFecha[] = u"batch;";
        const std::uint32_t ventana =
            cargar(0, vacio, vacio, vacio, usuario(), vacio, empresa(), vacio, versionFecha);
        if (ventana == 0) {
            const QString error = QString::fromUtf16(ultimoError());
            std::fprintf(stderr, "vexora-batch: no se pudo cargar el módulo: %s\n", error.toLocal8Bit().constData());
            resultado = kNoSePudo;
        } else {
            resultado = ejecutar(ventana);
            descargar();
        }
    }
    terminar();
    return resultado;
}
