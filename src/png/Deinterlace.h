#pragma once

#include "png/ImageLayout.h"

#include <cstdint>

// Puts the pixels of the seven unfiltered Adam7 passes (in the inflated stream, each scan line still led
// by its filter byte) at their places in a plain image of height rows of layout.rowBytes bytes. image must
// be zero-filled: sub-byte pixels are ORed in.
void deinterlace(const ImageLayout& layout, const uint8_t* passes, uint8_t* image);
