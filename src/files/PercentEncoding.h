#pragma once

#include <string>
#include <string_view>

namespace modFiles {

// Letters and digits stay, and so do the bytes in kept; every other byte becomes %XX (upper-case hex). Works on
// bytes, so a name that is not valid UTF-8 comes back whole from percentDecode.
std::string percentEncode(const std::string& bytes, std::string_view kept);

// The bytes that text percent-encodes; false when a "%" is not followed by two hex digits.
bool percentDecode(const std::string& text, std::string& bytes);

} // namespace modFiles
