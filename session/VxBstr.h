#pragma once
// Host texts: the length-prefixed UTF-16 strings that cross the module's C boundary.
// Layout (the one COM uses): a 32-bit byte length, the characters, a terminating 0 char16.
// The pointer handed out points at the first character; a null pointer is the empty text.
// Every host text the module hands out comes from VxHostTextAlloc and is freed by
// VxHostTextFree, so the host frees with the matching allocator (the module exports both).

#include <QString>

#include <cstdint>

namespace vx {

// A new host text holding `length` UTF-16 units copied from `text` (which may be null when
// length is 0). Never returns null.
char16_t* VxHostTextAlloc(const char16_t* text, std::uint32_t length);
char16_t* VxHostTextAlloc(const QString& text);
// Frees a host text from VxHostTextAlloc; null is ignored.
void VxHostTextFree(char16_t* text);
// Number of UTF-16 units (from the prefix); 0 for null.
std::uint32_t VxHostTextLength(const char16_t* text);
// Copies a host text into a QString; null gives an empty text.
QString FromHostText(const char16_t* text);
// Copies a null-terminated UTF-16 text; null gives an empty text.
QString FromWidePointer(const char16_t* text);

} // namespace vx
