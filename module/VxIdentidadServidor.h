#pragma once
// Identity of the module's .NET server: settings of the build, handed to the host by the
// module's entry points. They change only with a new release of the server.

namespace vx::identidad {

// Identifier, name and the assembly's public key token.
inline constexpr char16_t kServerGUIDNet[] = u"{B84E0C5D-27A1-4F93-8D6E-1C0F95A3E72B}";
inline constexpr char16_t kServerNameNet[] = u"VNmPemagBD.VNmPemag";
inline constexpr char16_t kPublicKeyToken[] = u"3f9a1c7e5b20d846";

} // namespace vx::identidad
