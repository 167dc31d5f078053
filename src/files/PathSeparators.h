#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where a path's components end, as each platform spells its paths (Paths.cpp, PathsWin.cpp); the name and
// folder parts taken from them are shared (PathParts.cpp).
namespace modFiles::detail {

// The characters that end a path's component.
#ifdef _WIN32
inline constexpr std::string_view kSeparators = "\\/";
#else
inline constexpr std::string_view kSeparators = "/";
#endif

// Position of the separator that ends the parent part of path, or npos when the path has no parent part (a
// root, a bare name). One trailing separator is skipped.
std::size_t parentSeparator(const std::string& path);

} // namespace modFiles::detail
