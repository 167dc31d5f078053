#pragma once

#include "png/VectorWays.h"

#include <cstddef>
#include <cstdint>

// unfilterRow by the given way; a way that does not run here falls back to the plain one.
void unfilterRowBy(VectorWay way, uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);

void unfilterRowPlain(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);
// Each only where vectorWayRuns says its way runs.
void unfilterRowSse2(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);
void unfilterRowAvx(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step);
