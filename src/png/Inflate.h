#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The inflated image data: exactly the expected size, its tail zero when the stream ended early.
struct InflatedData
{
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t size = 0;
};

// One zlib uncompress of the whole stream into a buffer of exactly expectedSize bytes. Fails (false, out
// untouched) when the stream is broken, yields no byte at all, or would produce more than expectedSize.
[[nodiscard]] bool InflateData(std::span<const uint8_t> compressed, std::size_t expectedSize, InflatedData& out);
