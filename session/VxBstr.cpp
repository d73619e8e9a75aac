#include "session/VxBstr.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace vx {

namespace {
constexpr std::size_t kPrefixBytes = sizeof(std::uint32_t);

std::uint32_t* PrefixOf(const char16_t* text)
{
    return reinterpret_cast<std::uint32_t*>(
        const_cast<char*>(reinterpret_cast<const char*>(text)) - kPrefixBytes);
}
} // namespace

char16_t* VxHostTextAlloc(const char16_t* text, std::uint32_t length)
{
    // The byte length must fit the 32-bit prefix.
    if (length > (UINT32_MAX - kPrefixBytes - sizeof(char16_t)) / sizeof(char16_t))
        throw std::bad_alloc();
    const std::uint32_t bytes = length * sizeof(char16_t);
    auto* block = static_cast<char*>(std::malloc(kPrefixBytes + bytes + sizeof(char16_t)));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, &bytes, kPrefixBytes);
    auto* chars = reinterpret_cast<char16_t*>(block + kPrefixBytes);
    if (length > 0)
        std::memcpy(chars, text, bytes);
    chars[length] = u'\0';
    return chars;
}

char16_t* VxHostTextAlloc(const QString& text)
{
    return VxHostTextAlloc(reinterpret_cast<const char16_t*>(text.utf16()),
                           static_cast<std::uint32_t>(text.size()));
}

void VxHostTextFree(char16_t* text)
{
    if (text)
        std::free(PrefixOf(text));
}

std::uint32_t VxHostTextLength(const char16_t* text)
{
    if (!text)
        return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, PrefixOf(text), kPrefixBytes);
    return bytes / sizeof(char16_t);
}

QString FromHostText(const char16_t* text)
{
    if (!text)
        return {};
    return QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(VxHostTextLength(text)));
}

QString FromWidePointer(const char16_t* text)
{
    if (!text)
        return {};
    // Unit for unit: fromUtf16 would take a leading U+FEFF or U+FFFE for a byte-order mark,
    // dropping it or swapping the bytes of the whole text.
    return QString(reinterpret_cast<const QChar*>(text),
                   static_cast<qsizetype>(std::char_traits<char16_t>::length(text)));
}

} // namespace vx
