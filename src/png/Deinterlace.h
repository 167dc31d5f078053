#pragma once

#include "png/ImageLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Puts the pixels of the seven unfiltered Adam7 passes (in the inflated stream, each scan line still led
// by its filter byte) at their places in a plain image of imageRowBytes per row. Only the first
// rowsPresent[p] rows of pass p are read; the others are zero, as the image already is where nothing is
// put: image must be zero-filled, since sub-byte pixels are ORed in. With reduce16, 16-bit samples are
// cut to their high byte on the way (the image then has 8-bit samples).
void deinterlace(const ImageLayout& layout, const uint8_t* passes, const std::array<int32_t, 7>& rowsPresent,
    bool reduce16, uint8_t* image, std::size_t imageRowBytes);
