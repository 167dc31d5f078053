#pragma once

#include "matching/Clock.h"

#include <cstdint>
#include <optional>
#include <string>

// Milliseconds as a fixed-point number with four decimal places: units of 0.0001 ms (0.1 µs).
struct FixedMilliseconds
{
    static constexpr int64_t kUnitsPerMs = 10000;

    int64_t units = 0;

    [[nodiscard]] static constexpr FixedMilliseconds fromUnits(int64_t units) { return FixedMilliseconds{units}; }
    [[nodiscard]] double toDouble() const { return static_cast<double>(units) / kUnitsPerMs; }
    friend constexpr bool operator==(FixedMilliseconds, FixedMilliseconds) = default;
};

// Measures how long a run takes: StartTimer when the loop begins, ReadElapsed once at its end.
class ElapsedTimer final
{
public:
    explicit ElapsedTimer(const Clock& clock = SteadyClock::instance());

    // Starts (or starts over) the measurement.
    void StartTimer();
    // Milliseconds since StartTimer, rounded to 0.1 µs (an exact half to the even neighbour), and ends the
    // measurement; 0 when none is under way (never started, or read already).
    [[nodiscard]] FixedMilliseconds ReadElapsed();
    [[nodiscard]] bool measuring() const { return m_start.has_value(); }

private:
    const Clock* m_clock;
    std::optional<Clock::TimePoint> m_start;
};

// "hh:mm:ss, <ms> ms, <µs> µs" (UTF-8), hours not reduced modulo 24 and at least two digits, e.g.
// "00:00:28, 512 ms, 330 µs" for 28512.3304 ms. Negative values read as 0.
[[nodiscard]] std::string FormatElapsed(FixedMilliseconds ms);
