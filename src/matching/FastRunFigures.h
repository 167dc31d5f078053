#pragma once

#include "matching/FastRun.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>

namespace fastrun {

// The fast run's work figures as it goes, added to by each stage.
struct Figures
{
    std::size_t pixelComparisons = 0;
    std::atomic<std::size_t> digestTests{0}; // added to once per query, from any thread
    double phaseSeconds[4] = {0, 0, 0, 0};
    std::chrono::steady_clock::time_point decodeStart;
    std::chrono::steady_clock::time_point walkStart;
    std::optional<FastRunStats> final; // taken before the run lets go of what it knew
};

} // namespace fastrun
