#pragma once
// libpng set up to convert as cPNG does (16-bit cut to 8, palette expanded only with tRNS, B,G,R order):
// the yardstick the benchmarks measure our decoder against.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Fresh rows are allocated on every decode, as cPNG allocates its bitmap on every load; reused rows keep
// out's memory from file to file, as the fast run's workers keep their surfaces.
enum class LibpngRows
{
    Fresh,
    Reused
};

// Decodes a PNG held in memory into out (one row after another); returns the decoded pixel count, 0 on
// failure.
std::size_t decodeWithLibpng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out,
    std::vector<png_bytep>& rowPointers, LibpngRows rows = LibpngRows::Fresh);
