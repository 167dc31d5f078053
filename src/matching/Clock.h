#pragma once

#include <chrono>
#include <thread>

// The time seam of the run: a monotonic clock and a way to let time pass. Tests use a fake one.
class Clock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    [[nodiscard]] virtual TimePoint now() const = 0;
    // Blocks the calling thread for about duration (a fake clock just moves on).
    virtual void sleepFor(std::chrono::nanoseconds duration) = 0;
};

// The real clock: std::chrono::steady_clock, which never wraps and never goes back.
class SteadyClock final : public Clock
{
public:
    [[nodiscard]] TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void sleepFor(std::chrono::nanoseconds duration) override { std::this_thread::sleep_for(duration); }

    // One shared instance, for callers that have no clock of their own.
    [[nodiscard]] static SteadyClock& instance()
    {
        static SteadyClock clock;
        return clock;
    }
};
