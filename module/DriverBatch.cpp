// Exports of the module file for the headless runner vexora-batch: it prepares the session
// with these, loads the module through VOpLoadDllW like any host, then hands the returned
// window to VxBatchEjecutar. No C++ exception crosses this interface.
#include "module/DEzOzore.h"

#include "frontend/UDriverBatch.h"
#include "frontend/UNmPemag.h"
#include "host/ui/VxUiGui.h"

#include <QString>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

QTextStream& Salida()
{
    static QTextStream salida(stdout);
    return salida;
}

QTextStream& Errores()
{
    static QTextStream errores(stderr);
    return errores;
}

std::unique_ptr<TDriverBatch> gDriver;
QString gTextoEmpresa;
QString gTextoUsuario;

} // namespace

// Marks the process headless: the load then keeps the scripted seam (tests of the module
// file call it too).
VX_EXPORT void VxSinVentanas(void)
{
    vx::SinVentanas();
}

// Reads the runner's arguments (without the program name) and readies the session.
// Returns -1 when the program is to load the module and call VxBatchEjecutar; otherwise the
// exit code (help, init-db, a refusal already printed).
VX_EXPORT int VxBatchPreparar(int pInArgc, const char* const* pArgv)
{
    try {
        QStringList argumentos;
        for (int i = 0; i < pInArgc; ++i)
            argumentos << QString::fromLocal8Bit(pArgv[i]);
        gDriver = std::make_unique<TDriverBatch>(Salida(), Errores());
        const int resultado = gDriver->Preparar(argumentos);
        gTextoEmpresa = gDriver->EmpresaSesion();
        gTextoUsuario = gDriver->UsuarioSesion();
        return resultado;
    } catch (...) {
        Errores() << "vexora-batch: error inesperado al preparar la ejecución\n";
        Errores().flush();
        return sbNoSePudo;
    }
}

// Company and user for the load's session (wide pointers valid until VxBatchTerminar).
VX_EXPORT const VxChar* VxBatchEmpresa(void)
{
    return reinterpret_cast<const VxChar*>(gTextoEmpresa.utf16());
}

VX_EXPORT const VxChar* VxBatchUsuario(void)
{
    return reinterpret_cast<const VxChar*>(gTextoUsuario.utf16());
}

// Drives the main window the load returned; the exit code of the run.
VX_EXPORT int VxBatchEjecutar(std::uint32_t pInVentana)
{
    try {
        if (!gDriver || !FrmNmPemag || static_cast<std::uint32_t>(FrmNmPemag->winId()) != pInVentana) {
            Errores() << "vexora-batch: la ventana cargada no es la ventana principal del módulo\n";
            Errores().flush();
            return sbNoSePudo;
        }
        return gDriver->Ejecutar(*FrmNmPemag);
    } catch (...) {
        Errores() << "vexora-batch: error inesperado en la ejecución\n";
        Errores().flush();
        return sbNoSePudo;
    }
}

VX_EXPORT void VxBatchTerminar(void)
{
    gDriver.reset();
}
