#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where a path's components end, as each platform spells its paths (Paths.cpp, PathsWin.cpp: the separators,
// the root, the parent rule of GetParentFolder); the name and folder parts taken from them are shared
// (PathParts.cpp).
namespace modFiles::detail {

// The characters that end a path's component.
#ifdef _WIN32
inline constexpr std::string_view kSeparators = "\\/";
#else
inline constexpr std::string_view kSeparators = "/";
#endif

inline bool isSeparator(char c)
{
    return kSeparators.find(c) != std::string_view::npos;
}

// How many leading characters of path are its root: "/" (Linux), "C:\" or a leading separator (Windows); 0
// for a relative path.
std::size_t rootLength(const std::string& path);

// The path without one trailing separator, except that a root stays.
std::string withoutTrailingSeparator(const std::string& path);
// The last component after withoutTrailingSeparator, or the whole path when it has no separator (a root
// included).
std::string lastComponent(const std::string& path);
// Everything before the last separator (the root itself for a name directly under it), or "." when the path
// has none. Unlike GetParentFolder, which gives a bare name back unchanged.
std::string parentOf(const std::string& path);

// Position of the separator that ends the parent part of path, or npos when the path has no parent part (a
// root, a bare name). One trailing separator is skipped.
std::size_t parentSeparator(const std::string& path);

} // namespace modFiles::detail
