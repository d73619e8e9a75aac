#pragma once
// The C interface of the module file DEzOzore.oqzl, as the host's dynamic loader sees it.
//
// Texts:
//   host text    length-prefixed UTF-16 (32-bit byte length, characters, 0 char16); the
//                pointer is the first character; null is the empty text. Host texts the
//                module hands out are allocated by VxAllocHostText and freed by the host
//                with VxFreeHostText.
//   wide pointer null-terminated UTF-16; null is the empty text.
//
// Contract with the host:
//   - the host owns the Qt application object: a QApplication must exist before the load
//     (the module creates none); without one the load fails;
//   - one load, then any number of resize and getter calls, then one unload, all on the
//     thread of the QApplication;
//   - no C++ exception crosses this interface. An entry point that fails returns (0 for the
//     load) and leaves the Spanish error text in VxLastError(); an entry point that
//     succeeds leaves VxLastError() empty.

#include <cstdint>

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

typedef char16_t VxChar;

// Arguments 2 to 9: protocol, alias, server, user, password, company, call parameters,
// "version;date". Returns the main window's native handle (0 on failure).
VX_EXPORT std::uint32_t VOpLoadDll(std::uint32_t pInReservado, const VxChar* pBsProtocolo,
                                   const VxChar* pBsAlias, const VxChar* pBsServidor,
                                   const VxChar* pBsUsuario, const VxChar* pBsPassword,
                                   const VxChar* pBsEmpresa, const VxChar* pBsParametros,
                                   const VxChar* pBsVersionFecha);
VX_EXPORT std::uint32_t VOpLoadDllW(std::uint32_t pInReservado, const VxChar* pWsProtocolo,
                                    const VxChar* pWsAlias, const VxChar* pWsServidor,
                                    const VxChar* pWsUsuario, const VxChar* pWsPassword,
                                    const VxChar* pWsEmpresa, const VxChar* pWsParametros,
                                    const VxChar* pWsVersionFecha);
VX_EXPORT void VOpUnLoadDll(void);

// Replace *pBsValor (a host text, freed first) with a new copy of the value.
VX_EXPORT void getServerGuidNet(VxChar** pBsValor);
VX_EXPORT void getServerNameNet(VxChar** pBsValor);
VX_EXPORT void getServerPublicT(VxChar** pBsValor);
// Set *pWsValor (when not null) and return a wide pointer into the module's constant data:
// the same pointer on every call while the module file is loaded; never freed by the host.
VX_EXPORT const VxChar* getServerGuidNetW(const VxChar** pWsValor);
VX_EXPORT const VxChar* getServerNameNetW(const VxChar** pWsValor);
VX_EXPORT const VxChar* getServerPublicTW(const VxChar** pWsValor);

VX_EXPORT void CambiarAltura(std::int32_t pInAltura);
VX_EXPORT void CambiarTamano(std::int32_t pInA, std::int32_t pInB);
// Wide pointers holding whole decimal numbers; anything else fails (see VxLastError).
VX_EXPORT void CambiarTamanoW(const VxChar* pWsA, const VxChar* pWsB);

VX_EXPORT VxChar* VxAllocHostText(const VxChar* pWsTexto, std::uint32_t pInLongitud);
VX_EXPORT void VxFreeHostText(VxChar* pBsTexto);
// The error of the last entry point called (wide pointer, valid until the next call);
// empty when it succeeded.
VX_EXPORT const VxChar* VxLastError(void);

// Types for the host's dynamic look-up.
typedef std::uint32_t (*TVOpLoadDll)(std::uint32_t, const VxChar*, const VxChar*, const VxChar*,
                                     const VxChar*, const VxChar*, const VxChar*, const VxChar*,
                                     const VxChar*);
typedef void (*TVOpUnLoadDll)(void);
typedef void (*TGetServerText)(VxChar**);
typedef const VxChar* (*TGetServerTextW)(const VxChar**);
typedef void (*TCambiarAltura)(std::int32_t);
typedef void (*TCambiarTamano)(std::int32_t, std::int32_t);
typedef void (*TCambiarTamanoW)(const VxChar*, const VxChar*);
typedef VxChar* (*TVxAllocHostText)(const VxChar*, std::uint32_t);
typedef void (*TVxFreeHostText)(VxChar*);
typedef const VxChar* (*TVxLastError)(void);
