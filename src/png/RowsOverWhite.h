#pragma once

#include "png/PngHeader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

class Surface;

// The rows of one image in a buffer, top row first, pitch bytes apart: samples as in the file, each row led
// by its filter byte while filterStep is not 0 (the filter is then reversed in place as the row is reached).
// Rows from present on are not read: they are all zero samples (a stream that ended early).
struct ScanRows
{
    uint8_t* first = nullptr; // row 0's samples, after its filter byte if it has one
    std::size_t pitch = 0;
    int32_t present = 0;
    std::size_t rowBytes = 0;
    int filterStep = 0;
};

// Makes surface the image's size and draws the image over white on it as converting it to its bitmap and
// drawing that would (DrawOverWhite), one row at a time from the top, each row as soon as it is unfiltered;
// rowDone(y) once row y is final. False, with the surface untouched, for a colour type that does not exist.
bool drawRowsOverWhite(const PngHeader& header, const ScanRows& rows, std::span<const uint8_t> plte,
    std::span<const uint8_t> trns, Surface& surface, const std::function<void(int)>& rowDone);
