// The exported entry points: each one converts the host's strings, runs inside the
// boundary guard (no C++ exception crosses into the host) and leaves its error, if any,
// in VxLastError().
#include "module/DEzOzore.h"

#include "frontend/UNmPemag.h"
#include "host/Ugnproce.h"
#include "host/VxBstr.h"
#include "host/runtime/VxRuntime.h"
#include "module/VxIdentidadServidor.h"
#include "module/VxModulos.h"

#include <exception>

namespace {

// Backs the pointer VxLastError returns, so changing this text ends the life of the pointer the
// host last received.
QString gStUltimoError;

template <typename Funcion>
bool EnFrontera(Funcion&& funcion)
{
    // Cleared before the work starts, so an error from an earlier call cannot be taken for this
    // one's.
    gStUltimoError.clear();
    try {
        funcion();
        return true;
    } catch (const vx::EVxError& e) {
        gStUltimoError = e.message();
    } catch (const std::exception& e) {
        gStUltimoError = QString::fromUtf8(e.what());
    } catch (...) {
        gStUltimoError = QStringLiteral("Error desconocido en el módulo.");
    }
    // An exception with an empty message would look like success to a host that checks only
    // VxLastError, so it gets the generic text.
    if (gStUltimoError.isEmpty())
        gStUltimoError = QStringLiteral("Error desconocido en el módulo.");
    return false;
}

// Shared by both load entry points, which differ only in the converter for their kind of text. The
// protocol is accepted but not used.
template <typename Convertir>
std::uint32_t Cargar(Convertir&& convertir, const VxChar* /*protocolo*/, const VxChar* alias, const VxChar* servidor,
                     const VxChar* usuario, const VxChar* password, const VxChar* empresa,
                     const VxChar* parametros, const VxChar* versionFecha)
{
    std::uint32_t handle = 0;
    EnFrontera([&] {
        // Converted inside the guard, so a failing conversion is reported too and the handle stays
        // 0. The values are all texts matched by position: swapping two would still compile.
        TSesionCarga argumentos{convertir(alias),      convertir(servidor),   convertir(usuario),
                                convertir(password),   convertir(empresa),    convertir(parametros),
                                convertir(versionFecha)};
        handle = vx::CargarModulo(argumentos);
    });
    return handle;
}

void DarTextoHost(VxChar** variable, const char16_t* valor)
{
    EnFrontera([&] {
        if (!variable)
            throw vx::EVxError(QStringLiteral("No se indicó la variable que recibe el valor."));
        // Copy first, free afterwards: if the allocation throws, the host's variable still holds
        // its old, valid text.
        char16_t* copia = vx::VxHostTextAlloc(QString::fromUtf16(valor));
        vx::VxHostTextFree(*variable);
        *variable = copia;
    });
}

const VxChar* DarPunteroAncho(const VxChar** variable, const char16_t* valor)
{
    // Nothing here goes through EnFrontera, so the previous error has to be cleared by hand.
    gStUltimoError.clear();
    if (variable)
        *variable = valor;
    return valor;
}

// Throws when there is no window, so call it only from inside EnFrontera.
TFrmNmPemag& FormaCargada()
{
    TFrmNmPemag* forma = vx::FormaRedimension();
    if (!forma)
        throw vx::EVxError(QStringLiteral("El módulo no está cargado: no hay ventana que redimensionar."));
    return *forma;
}

} // namespace

VX_EXPORT std::uint32_t VOpLoadDll(std::uint32_t /*pInReservado*/, const VxChar* pBsProtocolo,
                                   const VxChar* pBsAlias, const VxChar* pBsServidor, const VxChar* pBsUsuario,
                                   const VxChar* pBsPassword, const VxChar* pBsEmpresa,
                                   const VxChar* pBsParametros, const VxChar* pBsVersionFecha)
{
    // Host texts carry their length in front of the characters; passing them to the wide converter
    // would lose that length.
    return Cargar(vx::FromHostText, pBsProtocolo, pBsAlias, pBsServidor, pBsUsuario, pBsPassword, pBsEmpresa,
                  pBsParametros, pBsVersionFecha);
}

VX_EXPORT std::uint32_t VOpLoadDllW(std::uint32_t /*pInReservado*/, const VxChar* pWsProtocolo,
                                    const VxChar* pWsAlias, const VxChar* pWsServidor, const VxChar* pWsUsuario,
                                    const VxChar* pWsPassword, const VxChar* pWsEmpresa,
                                    const VxChar* pWsParametros, const VxChar* pWsVersionFecha)
{
    return Cargar(vx::FromWidePointer, pWsProtocolo, pWsAlias, pWsServidor, pWsUsuario, pWsPassword, pWsEmpresa,
                  pWsParametros, pWsVersionFecha);
}

VX_EXPORT void VOpUnLoadDll(void)
{
    // The error text does not belong to the objects being released, so a failed unload can still
    // be read through VxLastError.
    EnFrontera([] { vx::LiberarModulos(); });
}

VX_EXPORT void getServerGuidNet(VxChar** pBsValor)
{
    DarTextoHost(pBsValor, vx::identidad::kServerGUIDNet);
}

VX_EXPORT void getServerNameNet(VxChar** pBsValor)
{
    DarTextoHost(pBsValor, vx::identidad::kServerNameNet);
}

VX_EXPORT void getServerPublicT(VxChar** pBsValor)
{
    DarTextoHost(pBsValor, vx::identidad::kPublicKeyToken);
}

VX_EXPORT const VxChar* getServerGuidNetW(const VxChar** pWsValor)
{
    return DarPunteroAncho(pWsValor, vx::identidad::kServerGUIDNet);
}

VX_EXPORT const VxChar* getServerNameNetW(const VxChar** pWsValor)
{
    return DarPunteroAncho(pWsValor, vx::identidad::kServerNameNet);
}

VX_EXPORT const VxChar* getServerPublicTW(const VxChar** pWsValor)
{
    return DarPunteroAncho(pWsValor, vx::identidad::kPublicKeyToken);
}

VX_EXPORT void CambiarAltura(std::int32_t pInAltura)
{
    // The window is looked up on every call instead of being kept, so a resize after the unload
    // ends in an error text and not in a dangling pointer.
    EnFrontera([&] { FormaCargada().CambiarAltura(pInAltura); });
}

VX_EXPORT void CambiarTamano(std::int32_t pInA, std::int32_t pInB)
{
    EnFrontera([&] { FormaCargada().CambiarTamano(pInA, pInB); });
}

VX_EXPORT void CambiarTamanoW(const VxChar* pWsA, const VxChar* pWsB)
{
    EnFrontera([&] {
        // Both numbers are converted before the window is touched, so a bad second value cannot
        // leave a half-applied size. A bad number is also reported ahead of a missing window.
        const int a = vx::StrToInt(vx::FromWidePointer(pWsA));
        const int b = vx::StrToInt(vx::FromWidePointer(pWsB));
        FormaCargada().CambiarTamano(a, b);
    });
}

VX_EXPORT VxChar* VxAllocHostText(const VxChar* pWsTexto, std::uint32_t pInLongitud)
{
    VxChar* texto = nullptr;
    // A null text forces length 0, whatever length the host gave, so nothing is read through the
    // null pointer.
    EnFrontera([&] { texto = vx::VxHostTextAlloc(pWsTexto, pWsTexto ? pInLongitud : 0); });
    return texto;
}

VX_EXPORT void VxFreeHostText(VxChar* pBsTexto)
{
    // Runs outside EnFrontera and leaves the last error as it was, so a host can free its texts
    // before reading it.
    vx::VxHostTextFree(pBsTexto);
}

VX_EXPORT const VxChar* VxLastError(void)
{
    // Must not clear the error: the host gets a pointer into the string itself, not a copy.
    return reinterpret_cast<const VxChar*>(gStUltimoError.utf16());
}
