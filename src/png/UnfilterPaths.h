#pragma once

#include <cstddef>
#include <cstdint>

// The ways a row's filter can be reversed; unfilterRow takes the fastest this processor runs, and every way
// gives the same bytes as the plain one.
enum class UnfilterPath
{
    Plain, // byte by byte, on every processor
    Sse2, // a pixel's channels at once in 16-bit lanes (x86-64)
    Avx, // the same in AVX's forms, where the build has them and the processor runs them
};

[[nodiscard]] bool unfilterPathRuns(UnfilterPath path);

// unfilterRow by the given way; a way that does not run here falls back to the plain one.
void unfilterRowBy(
    UnfilterPath path, uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);

void unfilterRowPlain(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);
// Each only where unfilterPathRuns says it runs.
void unfilterRowSse2(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);
void unfilterRowAvx(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);
