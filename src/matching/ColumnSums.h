#pragma once

#include <cstdint>

// Adds the blue, green and red values of pixels [begin, end) of a row to sums[0], sums[1] and sums[2]; the
// fourth byte of each pixel is left out. The digest's block sums are made of these.
void addColumnSums(const uint32_t* row, int begin, int end, uint32_t* sums);

// The sums of blocks spans side by side, [edges[b], edges[b + 1]) into sums[3 * b] to sums[3 * b + 2]: one
// call a row.
void addBlockSums(const uint32_t* row, const int* edges, int blocks, uint32_t* sums);

// The same sums one pixel at a time, the way that runs where no vector way does (and that the vector way
// is held to).
void addColumnSumsPlain(const uint32_t* row, int begin, int end, uint32_t* sums);
