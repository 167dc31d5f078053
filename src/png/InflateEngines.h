#pragma once

#include "png/Inflate.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The two inflaters behind InflateData, each on its own so that they can be held against each other.
// Both write the whole zlib stream into [out, out + room) and give the bytes produced, or 0 when the
// stream is broken (by zlib's rules), ends before its check value, asks for a dictionary, would produce more
// than room, or fails its Adler-32 check; whatever follows the stream is not read.

// zlib's inflate: what its uncompress() accepts.
[[nodiscard]] std::size_t inflateWithZlib(std::span<const uint8_t> compressed, uint8_t* out, std::size_t room);

// The whole-buffer inflater, ours in every build: false when it refuses the stream or cannot get its tables
// (produced is then untouched). It refuses what zlib refuses, checking each block's header and codes where
// zlib does, and so every build gives every stream zlib's verdict.
[[nodiscard]] bool inflateFast(std::span<const uint8_t> compressed, uint8_t* out, std::size_t room,
    std::unique_ptr<FastInflaterState, FastInflaterStateFree>& state, std::size_t& produced);
