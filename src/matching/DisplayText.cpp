#include "matching/DisplayText.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid sequence that begins at text[at], 0 when it is not one.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    uint32_t codePoint = 0;
    uint32_t least = 0;
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0; // a continuation byte, or a lead that can only give an overlong form
    if (lead < 0xE0) {
        length = 2;
        codePoint = lead & 0x1Fu;
        least = 0x80;
    } else if (lead < 0xF0) {
        length = 3;
        codePoint = lead & 0x0Fu;
        least = 0x800;
    } else if (lead < 0xF5) {
        length = 4;
        codePoint = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (!isContinuation(byte))
            return 0;
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    if (codePoint < least || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string displayText(std::string_view nativeBytes)
{
    std::string text;
    text.reserve(nativeBytes.size());
    // A byte order mark at the very start is dropped, as the window's conversion does.
    std::size_t at = nativeBytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (at < nativeBytes.size()) {
        const std::size_t length = sequenceLength(nativeBytes, at);
        if (length == 0) {
            text += kReplacement;
            ++at;
            continue;
        }
        text.append(nativeBytes, at, length);
        at += length;
    }
    return text;
}
