#include "png/Inflate.h"

#include "png/InflateEngines.h"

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

void InflatedData::releaseBuffer()
{
    bytes.reset();
    capacity = size = produced = 0;
}

bool InflateData(std::span<const uint8_t> compressed, std::size_t expectedSize, InflatedData& out)
{
    out.size = out.produced = 0;
    out.outOfMemory = false;
    if (expectedSize == 0 || compressed.empty())
        return false;
    if (out.capacity < expectedSize) {
        // Left uninitialised: the inflater writes the head; see zeroTail for the rest.
        out.releaseBuffer();
        out.bytes.reset(new (std::nothrow) uint8_t[expectedSize]);
        if (!out.bytes) {
            out.outOfMemory = true;
            return false;
        }
        out.capacity = expectedSize;
    }
    // The fast inflater settles every stream it takes; zlib has the last word on those it refuses, so that
    // a stream it refused by mistake is still read as zlib reads it.
    std::size_t produced = 0;
    if (!inflateFast(compressed, out.bytes.get(), expectedSize, out.fast, produced) || produced < 1)
        produced = inflateWithZlib(compressed, out.bytes.get(), expectedSize);
    if (produced < 1)
        return false;
    out.size = expectedSize;
    out.produced = produced;
    return true;
}
