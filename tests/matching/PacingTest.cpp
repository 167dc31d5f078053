#include "matching/Pacing.h"

#include "matching/RunState.h"
#include "support/FakeRunHost.h"

#include <gtest/gtest.h>

namespace {

class WaitLength : public ::testing::TestWithParam<int>
{ };

// The wait returns only once the clock has passed start + ms: ms + 1 passes of 1 ms, each running events.
TEST_P(WaitLength, SleepsOneMillisecondAndRunsEventsPerPass)
{
    FakeRunHost host;
    const int ms = GetParam();

    WaitMilliseconds(host, ms);

    EXPECT_EQ(host.sleepsOfMs[1], ms + 1);
    EXPECT_EQ(host.sleepCalls, ms + 1);
    EXPECT_EQ(host.eventCount, ms + 1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, WaitLength, ::testing::Values(0, 1, 200, 1000));

TEST(WaitMilliseconds, EndsByTheClockNotByCountingPasses)
{
    FakeRunHost host;
    // Something slow inside the events (a repaint, a nested handler) moves the clock on by itself.
    host.at([](const FakeRunHost& h) { return h.eventCount == 3; },
        [&host] { host.now += std::chrono::milliseconds(150); });

    WaitMilliseconds(host, 200);

    EXPECT_EQ(host.sleepCalls, 51); // 3 passes, 150 ms, then 48 more to pass 200
}

TEST(PauseWait, HoldsUntilResumed)
{
    FakeRunHost host;
    RunState state;
    state.RunActive = false;
    host.atEvent(7, [&state] { state.RunActive = true; });

    PauseWait(host, state);

    EXPECT_EQ(host.sleepsOfMs[10], 7);
    EXPECT_EQ(host.eventCount, 7);
}

TEST(PauseWait, EndsWhenAnAbortIsConfirmed)
{
    FakeRunHost host;
    RunState state;
    host.atEvent(4, [&state] { state.AbortRequested = true; });

    PauseWait(host, state);

    EXPECT_EQ(host.eventCount, 4);
    EXPECT_FALSE(state.RunActive);
}

TEST(PauseWait, RunningRunDoesNotWait)
{
    FakeRunHost host;
    RunState state;
    state.RunActive = true;

    PauseWait(host, state);

    EXPECT_EQ(host.sleepCalls, 0);
    EXPECT_EQ(host.eventCount, 0);
}

} // namespace
