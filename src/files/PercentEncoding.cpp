#include "files/PercentEncoding.h"

namespace modFiles {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string percentEncode(const std::string& bytes, std::string_view kept)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c != 0 && kept.find(ch) != std::string_view::npos);
        if (keep) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

bool percentDecode(const std::string& text, std::string& bytes)
{
    bytes.clear();
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '%') {
            bytes += text[k];
            continue;
        }
        const int high = k + 2 < text.size() ? hexDigit(text[k + 1]) : -1;
        const int low = k + 2 < text.size() ? hexDigit(text[k + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
        k += 2;
    }
    return true;
}

} // namespace modFiles
