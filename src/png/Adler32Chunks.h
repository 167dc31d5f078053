#pragma once

#include <cstddef>
#include <cstdint>

// Adds bytes [p, p + n) to the running sums s1 and s2, n a multiple of the way's chunk (16 bytes for SSE2, 32
// for AVX) and at most the bytes after which the sums must be reduced; leaves both reduced. Internal to
// Adler32.cpp and the file of each way.
void addAdler32ChunksSse2(const uint8_t* p, std::size_t n, uint32_t& s1, uint32_t& s2);
void addAdler32ChunksAvx(const uint8_t* p, std::size_t n, uint32_t& s1, uint32_t& s2);
