#pragma once

#include <cstddef>
#include <string>

// The largest list file read: a list of a million long paths fits many times over, and a device or a file
// that never ends is refused instead of filling the memory.
inline constexpr std::size_t kListFileLimit = std::size_t{256} << 20;

// The whole of a list file, which must be a regular file of at most kListFileLimit bytes; an empty path
// reads standard input instead (any kind of file, to the same limit). A stop signal (Ctrl+C) ends a wait for
// standard input. Returns an empty text on success, else why the list cannot be read.
[[nodiscard]] std::string readListFile(const std::string& path, std::string& text);
