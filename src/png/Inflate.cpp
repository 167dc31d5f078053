#include "png/Inflate.h"

#include <zlib.h>

#include <cstring>
#include <new>

bool InflateData(std::span<const uint8_t> compressed, std::size_t expectedSize, InflatedData& out)
{
    if (expectedSize == 0 || compressed.empty())
        return false;
    // Left uninitialised: uncompress writes the head, the tail is cleared below.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[expectedSize]);
    if (!buffer)
        return false;
    uLongf produced = static_cast<uLongf>(expectedSize);
    const int rc = uncompress(buffer.get(), &produced, compressed.data(), static_cast<uLong>(compressed.size()));
    if (rc != Z_OK || produced < 1)
        return false;
    if (produced < expectedSize)
        std::memset(buffer.get() + produced, 0, expectedSize - produced);
    out.bytes = std::move(buffer);
    out.size = expectedSize;
    return true;
}
