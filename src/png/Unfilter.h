#pragma once

#include <cstddef>
#include <cstdint>

// The Paeth predictor: whichever of left (a), up (b) and upper-left (c) is closest to a + b - c, ties
// going to a, then b.
[[nodiscard]] inline uint8_t PaethPredictor(uint8_t a, uint8_t b, uint8_t c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Reverses one row's filter in place. prev is the reconstructed previous row, or nullptr for the first
// row (a row of zeros). step is the filter step (1 to 8). Filter types other than 0 to 4 leave the row as
// it is.
void unfilterRow(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);

// Reverses the filters of height consecutive scan lines in place: each is one filter-type byte followed by
// rowBytes bytes, so afterwards every scan line's bytes after its filter byte are the plain row.
void unfilterScanlines(uint8_t* scanlines, int32_t height, std::size_t rowBytes, int step);
