#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

class RunEffects;
class RunHost;
struct RunState;

// When the fast run lets the window's events run: at least every interval, each time with the progress shown
// first and a pause waited out. A Stop confirmed there ends the run: the calls that let the events run then
// return false (and clear the flag, as the loop does).
class FastRunEvents final
{
public:
    using Clock = std::chrono::steady_clock;

    FastRunEvents(RunHost& host, RunState& state, RunEffects& effects, std::chrono::milliseconds interval);

    // Whether an interval has passed since the events last ran (half a one with half).
    [[nodiscard]] bool due() const { return Clock::now() - m_last >= m_interval; }
    [[nodiscard]] bool halfDue() const { return Clock::now() - m_last >= m_interval / 2; }
    // Lets the events run now; false when an abort was confirmed.
    [[nodiscard]] bool letRun();
    // letRun() when due.
    [[nodiscard]] bool poll() { return !due() || letRun(); }
    // For a long loop on the run's thread: every so many steps, poll().
    [[nodiscard]] bool pollNowAndThen(std::size_t step) { return step % 1024 != 0 || poll(); }
    // Before the walk reaches them, this many pairs count as settled in the progress shown (never fewer than
    // before): the decoding and the lookups are most of a fast run's time.
    void showSettled(int64_t pairs) { m_settled = std::max(m_settled, pairs); }
    // The events ran elsewhere (a paced turn): the interval starts again.
    void ranElsewhere() { m_last = Clock::now(); }
    // How often the run's thread looks in while the workers decode: a fraction of the interval, so that the
    // events run close to when they are due, however long the step before took.
    [[nodiscard]] std::chrono::milliseconds slice() const;

private:
    RunHost& m_host;
    RunState& m_state;
    RunEffects& m_effects;
    std::chrono::milliseconds m_interval;
    Clock::time_point m_last = Clock::now();
    int64_t m_settled = 0;
};
