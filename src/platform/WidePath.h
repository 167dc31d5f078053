#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

// Paths and texts crossing to the wide-character Windows calls: the libraries keep UTF-8, the calls take UTF-16.
namespace platform {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring widen(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view wide);
// The path in the form every wide call takes whatever its length: made absolute ("/" read as "\"), then
// "\\?\" before a drive path and "\\?\UNC\" before a "\\server\share" path. An empty path stays empty.
std::wstring longPath(const std::string& utf8);

} // namespace platform

#endif
