#pragma once

#include "files/modFiles.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace modFiles::detail {

// Reads up to n bytes at the open file's position into out, fewer only at its end (got tells); false on a
// read error.
using ReadUpTo = std::function<bool(std::uint8_t* out, std::size_t n, std::size_t& got)>;

// Makes result as a read finds it before anything is looked at (Missing, nothing known, nothing read),
// keeping its buffer.
void startReading(FileBytes& result);

// What ReadFileBytes reads of a file once each platform has opened it and measured length: nothing when it
// is larger than maxBytes (TooLarge), else a small file whole at once (only its head kept when that is not as
// asked), a larger one's head alone first and the rest only when the head is as asked.
// result's status becomes Read when every read succeeded; it is left as it was on a read error. result's
// buffer is read into when it is large enough.
void readContents(FileBytes& result, std::uint64_t length, std::uint64_t maxBytes, std::span<const std::uint8_t> head,
    const ReadUpTo& readUpTo);

} // namespace modFiles::detail
