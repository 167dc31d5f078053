#pragma once

#include <cstdint>

// What the decoder accepts before it sizes any buffer from a header: checked right after IHDR, so a
// small crafted file cannot make it allocate or work far beyond what real textures need.
struct PngLimits
{
    int32_t maxWidth = 32767;
    int32_t maxHeight = 32767;
    // 8192 x 8192 is the largest texture worth accepting; at 16-bit RGBA that is 512 MiB inflated and
    // 256 MiB drawn.
    int64_t maxPixels = int64_t{8192} * 8192;
    // Whole file as read into memory.
    int64_t maxFileBytes = int64_t{1} << 30;
    // What the process may have (0: no bound): a picture whose decode would take more (pictureBytes) is a load
    // failure of its own, TooLargeForMemory, rather than an allocation that the system ends the process for.
    int64_t maxPictureBytes = 0;
};

// What decoding a picture takes at most: its inflated rows, and eight bytes a pixel for the decoder's image
// and the comparison surface.
[[nodiscard]] constexpr uint64_t pictureBytes(uint64_t inflatedBytes, uint64_t pixels)
{
    return inflatedBytes + 8 * pixels;
}
