#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The fast inflater's decode tables, made on first use and kept from one load to the next.
struct FastInflaterState;
struct FastInflaterStateFree
{
    void operator()(FastInflaterState* state) const;
};

// The inflated image data in a buffer of exactly the expected size. Only the first `produced` bytes are
// written; the rest stands for zeros and is left untouched, so a short stream behind a large header costs
// no memory traffic for its missing tail. Callers clear what they read of it (zeroTail).
struct InflatedData
{
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t capacity = 0; // of bytes; a buffer at least this large is reused by the next InflateData
    std::size_t size = 0;
    std::size_t produced = 0;
    bool outOfMemory = false; // the last InflateData failed for want of its buffer
    std::unique_ptr<FastInflaterState, FastInflaterStateFree> fast;

    // Clears [produced, end) so that those bytes read as the zeros they stand for.
    void zeroTail(std::size_t end);
    // Lets go of the buffer (the inflater's tables stay).
    void releaseBuffer();
};

// One inflate of the whole zlib stream into a buffer of exactly expectedSize bytes (out's own buffer
// when it is large enough). Fails (false, size and produced 0) when the stream is broken, yields no byte
// at all, or would produce more than expectedSize.
[[nodiscard]] bool InflateData(std::span<const uint8_t> compressed, std::size_t expectedSize, InflatedData& out);
