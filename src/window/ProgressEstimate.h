#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// How long a run still needs: the pairs left at the pace of pairs compared per second (pauses left out),
// smoothed over the last several seconds. A match that ends a row counts the rest of it as scanned at once;
// a pace taken from the share scanned would leap with every such row.
class ProgressEstimate final
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The run goes (started or resumed) or stands still (paused), at now.
    void resume(TimePoint now);
    void pause(TimePoint now);
    // The run ended: the next resume starts a new one.
    void reset();

    // Takes in the pairs compared so far, at now. The pace is measured over a second or more of running.
    void update(TimePoint now, int64_t compared);
    // The time still needed for pairsLeft at the pace measured; none before a pace is known or when done.
    [[nodiscard]] std::optional<std::chrono::seconds> remaining(int64_t pairsLeft) const;
    // "About 3 minutes left" and the like, from remaining(); empty when there is none.
    [[nodiscard]] std::string remainingText(int64_t pairsLeft) const;

    // The text for a time still needed.
    [[nodiscard]] static std::string textFor(std::chrono::seconds remaining);

private:
    [[nodiscard]] std::chrono::nanoseconds active(TimePoint now) const;

    std::chrono::nanoseconds m_activeBefore{0};
    TimePoint m_since{};
    bool m_going = false;
    // The last sample's running time and pairs compared, and the smoothed pace (pairs per second; 0: none).
    std::chrono::nanoseconds m_sampledAt{0};
    int64_t m_sampledCompared = 0;
    double m_pace = 0;
};
