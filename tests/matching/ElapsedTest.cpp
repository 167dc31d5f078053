#include "matching/ElapsedTimer.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

struct FormatCase
{
    const char* name;
    int64_t units; // 0.0001 ms
    const char* text;
};

class FormatElapsedCases : public testing::TestWithParam<FormatCase>
{ };

TEST_P(FormatElapsedCases, Text)
{
    EXPECT_EQ(FormatElapsed(FixedMilliseconds::fromUnits(GetParam().units)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, FormatElapsedCases,
    testing::Values(
        // clang-format off
        FormatCase {"Seconds",              285123304,         "00:00:28, 512 ms, 330 \xC2\xB5s"},
        FormatCase {"Zero",                 0,                 "00:00:00, 0 ms, 0 \xC2\xB5s"},
        FormatCase {"HoursMinutesSeconds",  37230045000,       "01:02:03, 4 ms, 500 \xC2\xB5s"},
        FormatCase {"PastOneDay",           900000000000,      "25:00:00, 0 ms, 0 \xC2\xB5s"},
        FormatCase {"HundredHours",         3600000000000,     "100:00:00, 0 ms, 0 \xC2\xB5s"},
        FormatCase {"JustUnderAMinute",     599990000,         "00:00:59, 999 ms, 0 \xC2\xB5s"},
        FormatCase {"HalfMicrosecondDown",  5,                 "00:00:00, 0 ms, 0 \xC2\xB5s"},
        FormatCase {"HalfMicrosecondUp",    15,                "00:00:00, 0 ms, 2 \xC2\xB5s"},
        FormatCase {"TwoAndAHalfToEven",    25,                "00:00:00, 0 ms, 2 \xC2\xB5s"},
        FormatCase {"OverHalf",             26,                "00:00:00, 0 ms, 3 \xC2\xB5s"},
        FormatCase {"UnderHalf",            9994,              "00:00:00, 0 ms, 999 \xC2\xB5s"},
        // 999.96 µs rounds to a whole millisecond, which carries instead of reading "1000 µs".
        FormatCase {"MicrosecondsCarry",    9996,              "00:00:00, 1 ms, 0 \xC2\xB5s"},
        FormatCase {"CarryIntoTheMinute",   599999996,         "00:01:00, 0 ms, 0 \xC2\xB5s"},
        FormatCase {"NegativeReadsAsZero",  -12345,            "00:00:00, 0 ms, 0 \xC2\xB5s"} // clang-format on
        ),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(ElapsedTimerTest, ReadsZeroWithoutAMeasurement)
{
    FakeClock clock;
    ElapsedTimer timer(clock);
    EXPECT_FALSE(timer.measuring());
    clock.advance(5s);
    EXPECT_EQ(timer.ReadElapsed(), FixedMilliseconds{});
    EXPECT_EQ(FormatElapsed(timer.ReadElapsed()), "00:00:00, 0 ms, 0 \xC2\xB5s");
}

TEST(ElapsedTimerTest, MeasuresFromTheStartAndEndsWithTheReading)
{
    FakeClock clock;
    ElapsedTimer timer(clock);
    clock.advance(3s); // before the start: not counted
    timer.StartTimer();
    EXPECT_TRUE(timer.measuring());
    clock.advance(28512330400ns);
    EXPECT_EQ(timer.ReadElapsed().units, 285123304);
    EXPECT_FALSE(timer.measuring());
    clock.advance(1s);
    EXPECT_EQ(timer.ReadElapsed().units, 0) << "a second reading without a new start";
}

TEST(ElapsedTimerTest, StartingAgainStartsOver)
{
    FakeClock clock;
    ElapsedTimer timer(clock);
    timer.StartTimer();
    clock.advance(10s);
    timer.StartTimer();
    clock.advance(2ms);
    EXPECT_EQ(timer.ReadElapsed().units, 20000);
}

struct RoundingCase
{
    int64_t nanoseconds;
    int64_t units;
};

class ElapsedRounding : public testing::TestWithParam<RoundingCase>
{ };

TEST_P(ElapsedRounding, ToTenthsOfAMicrosecondHalfToEven)
{
    FakeClock clock;
    ElapsedTimer timer(clock);
    timer.StartTimer();
    clock.advance(std::chrono::nanoseconds(GetParam().nanoseconds));
    EXPECT_EQ(timer.ReadElapsed().units, GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Cases, ElapsedRounding,
    testing::Values(RoundingCase{0, 0}, RoundingCase{49, 0}, RoundingCase{50, 0}, RoundingCase{51, 1},
        RoundingCase{150, 2}, RoundingCase{250, 2}, RoundingCase{251, 3}, RoundingCase{90000000000000, 900000000000}));

TEST(ElapsedTimerTest, SteadyClockIsTheDefault)
{
    ElapsedTimer timer;
    timer.StartTimer();
    EXPECT_GE(timer.ReadElapsed().units, 0);
    const Clock::TimePoint before = SteadyClock::instance().now();
    EXPECT_LE(before, SteadyClock::instance().now());
}

} // namespace
