#include "png/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

void InflatedData::zeroTail(std::size_t end)
{
    end = std::min(end, size);
    if (end > produced) {
        std::memset(bytes.get() + produced, 0, end - produced);
        produced = end;
    }
}

bool InflateData(std::span<const uint8_t> compressed, std::size_t expectedSize, InflatedData& out)
{
    out.size = out.produced = 0;
    if (expectedSize == 0 || compressed.empty())
        return false;
    if (out.capacity < expectedSize) {
        // Left uninitialised: uncompress writes the head; see zeroTail for the rest.
        out.bytes.reset();
        out.capacity = 0;
        out.bytes.reset(new (std::nothrow) uint8_t[expectedSize]);
        if (!out.bytes)
            return false;
        out.capacity = expectedSize;
    }
    uLongf produced = static_cast<uLongf>(expectedSize);
    const int rc = uncompress(out.bytes.get(), &produced, compressed.data(), static_cast<uLong>(compressed.size()));
    if (rc != Z_OK || produced < 1)
        return false;
    out.size = expectedSize;
    out.produced = static_cast<std::size_t>(produced);
    return true;
}
