#pragma once

#include "png/VectorWays.h"

#include <cstdint>
#include <span>

// The Adler-32 check value of a zlib stream's output, continued from adler (1 for a new stream), as zlib's
// own adler32() gives it. Sixteen bytes at a time where the processor has SSE2, 32 where it has AVX: zlib's
// byte-by-byte loop took a sixth of the time of decoding a texture.
[[nodiscard]] uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler = 1);

// The same by a given way; a way that does not run here falls back to the plain one.
[[nodiscard]] uint32_t Adler32By(VectorWay way, std::span<const uint8_t> bytes, uint32_t adler = 1);
