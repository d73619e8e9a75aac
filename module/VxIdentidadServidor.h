#pragma once
// Identity of the module's application servers: settings of the build, stored into the
// session at every load. They change only with a new release of the servers.

namespace vx::identidad {

// Class identifier and program identifier of the DCOM application server.
inline constexpr char16_t kServerGUID[] = u"{6C1D2F4A-93B8-4E57-A0D2-5B7E31C9F648}";
inline constexpr char16_t kServerName[] = u"VNmPemag.VNmPemagDmr";
// The .NET server: identifier, name and its assembly's public key token.
inline constexpr char16_t kServerGUIDNet[] = u"{B84E0C5D-27A1-4F93-8D6E-1C0F95A3E72B}";
inline constexpr char16_t kServerNameNet[] = u"VNmPemagBD.VNmPemag";
inline constexpr char16_t kPublicKeyToken[] = u"3f9a1c7e5b20d846";

} // namespace vx::identidad
