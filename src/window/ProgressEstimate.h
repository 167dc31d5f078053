#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// How long a run still needs, from the time it has been running (pauses left out) and the share done, on the
// assumption that what is left goes at the pace so far.
class ProgressEstimate final
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The run goes (started or resumed) or stands still (paused), at now.
    void resume(TimePoint now);
    void pause(TimePoint now);
    // The run ended: the next resume starts a new one.
    void reset();

    // "About 3 minutes left" and the like; empty until something is done and a second has passed.
    [[nodiscard]] std::string remainingText(TimePoint now, int64_t done, int64_t total) const;

    // The text for a time still needed.
    [[nodiscard]] static std::string textFor(std::chrono::seconds remaining);

private:
    [[nodiscard]] std::chrono::nanoseconds active(TimePoint now) const;

    std::chrono::nanoseconds m_activeBefore{0};
    TimePoint m_since{};
    bool m_going = false;
};
