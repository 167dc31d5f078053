#pragma once

#include "matching/Clock.h"

// Test-only clock: time stands still until the test moves it, and sleeping just moves it on.
class FakeClock final : public Clock
{
public:
    [[nodiscard]] TimePoint now() const override { return m_now; }
    void sleepFor(std::chrono::nanoseconds duration) override
    {
        m_slept += duration;
        m_now += duration;
    }

    void advance(std::chrono::nanoseconds duration) { m_now += duration; }
    // Total time passed through sleepFor.
    [[nodiscard]] std::chrono::nanoseconds slept() const { return m_slept; }

private:
    // Not the clock's epoch, so that code which treats a zero reading as "none" is caught.
    TimePoint m_now = TimePoint(std::chrono::hours(1000));
    std::chrono::nanoseconds m_slept{0};
};
