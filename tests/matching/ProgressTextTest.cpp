#include "matching/ProgressText.h"
#include "matching/DisplayText.h"
#include "matching/ReportLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace {

constexpr int64_t kIntMax = std::numeric_limits<int>::max();

struct ScaleCase
{
    int64_t count;
    int64_t total;
    int maximum;
    int value;
};

class ProgressScale : public ::testing::TestWithParam<ScaleCase>
{ };

TEST_P(ProgressScale, FitsTheBarsIntRange)
{
    const ScaleCase& c = GetParam();
    EXPECT_EQ(ProgressMaximum(c.total), c.maximum);
    EXPECT_EQ(ProgressValue(c.count, c.total), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressScale,
    ::testing::Values(ScaleCase{0, 12, 12, 0}, ScaleCase{8, 12, 12, 8}, ScaleCase{12, 12, 12, 12},
        ScaleCase{kIntMax, kIntMax, static_cast<int>(kIntMax), static_cast<int>(kIntMax)},
        // Beyond the int range the total becomes the maximum and counts keep their share of it.
        ScaleCase{0, 3'000'000'000LL, static_cast<int>(kIntMax), 0},
        ScaleCase{1'500'000'000LL, 3'000'000'000LL, static_cast<int>(kIntMax), static_cast<int>(kIntMax / 2)},
        ScaleCase{3'000'000'000LL, 3'000'000'000LL, static_cast<int>(kIntMax), static_cast<int>(kIntMax)},
        ScaleCase{46'341LL * 46'341LL, 46'341LL * 46'341LL, static_cast<int>(kIntMax), static_cast<int>(kIntMax)},
        // A count past the total (never reached by the loop) stays on the bar.
        ScaleCase{20, 12, 12, 12}, ScaleCase{-1, 12, 12, 0}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return "Case" + std::to_string(info.index); });

struct PercentCase
{
    int64_t count;
    int64_t total;
    const char* text;
};

class ScannedPercent : public ::testing::TestWithParam<PercentCase>
{ };

TEST_P(ScannedPercent, HasOneDecimal)
{
    EXPECT_EQ(ScannedPercentText(GetParam().count, GetParam().total, NumberFormat{}), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScannedPercent,
    ::testing::Values(PercentCase{0, 12, "0.0"}, PercentCase{1, 12, "8.3"}, PercentCase{8, 12, "66.7"},
        PercentCase{12, 12, "100.0"}, PercentCase{1, 400, "0.3"}, PercentCase{1, 3'000'000'000LL, "0.0"},
        PercentCase{2'999'999'999LL, 3'000'000'000LL, "100.0"}, PercentCase{3, 0, "0.0"}),
    [](const ::testing::TestParamInfo<PercentCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ScannedPercent, UsesTheHostsSeparators)
{
    const NumberFormat german{",", "."};
    EXPECT_EQ(ScannedPercentText(1, 12, german), "8,3");
    EXPECT_EQ(GroupedCountText(3'000'000'000LL, german), "3.000.000.000");
    // A separator of more than one byte (a narrow no-break space in UTF-8).
    const NumberFormat spaced{".", "\u202F"};
    EXPECT_EQ(GroupedCountText(-1234567, spaced), "-1\u202F234\u202F567");
}

struct GroupCase
{
    int64_t count;
    const char* text;
};

class GroupedCount : public ::testing::TestWithParam<GroupCase>
{ };

TEST_P(GroupedCount, GroupsByThousandsAndShowsZeroAsNothing)
{
    EXPECT_EQ(GroupedCountText(GetParam().count, NumberFormat{}), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupedCount,
    ::testing::Values(GroupCase{0, ""}, GroupCase{7, "7"}, GroupCase{999, "999"}, GroupCase{1000, "1,000"},
        GroupCase{123456, "123,456"}, GroupCase{1234567, "1,234,567"},
        GroupCase{9'223'372'036'854'775'807LL, "9,223,372,036,854,775,807"}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ReportLine, StampsTheTimeOnTheTwentyFourHourClock)
{
    using namespace std::chrono_literals;
    EXPECT_EQ(ReportLine(7h + 5min + 9s, "] Program initialized."), "[07:05:09] Program initialized.\r\n");
    EXPECT_EQ(ReportLine(23h + 59min, "] x"), "[23:59:00] x\r\n");
    // Every second of the day.
    for (int s = 0; s < 24 * 3600; ++s) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        ASSERT_EQ(ReportTime(std::chrono::seconds(s)), expected) << s;
    }
    EXPECT_EQ(ReportTime(-1s), "");
    EXPECT_EQ(ReportTime(24h), "");
}

struct DisplayCase
{
    const char* bytes;
    const char* shown;
};

class DisplayText : public ::testing::TestWithParam<DisplayCase>
{ };

TEST_P(DisplayText, ReplacesEveryByteThatIsNotUtf8)
{
    EXPECT_EQ(displayText(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayText,
    ::testing::Values(DisplayCase{"plain.png", "plain.png"},
        DisplayCase{"\xC3\xA9\xE6\x97\xA5", "\xC3\xA9\xE6\x97\xA5"},
        DisplayCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, // a code point past the 16-bit range stays
        DisplayCase{"a\xFF"
                    "b",
            "a\xEF\xBF\xBD"
            "b"}, // a byte no sequence begins with
        DisplayCase{"\x80\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // stray continuation bytes, one each
        DisplayCase{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // an overlong "/"
        DisplayCase{"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong in three bytes
        DisplayCase{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        DisplayCase{"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // past U+10FFFF
        DisplayCase{"x\xE6\x97", "x\xEF\xBF\xBD\xEF\xBF\xBD"}, // cut short at the end
        DisplayCase{"\xE6\x97"
                    "x",
            "\xEF\xBF\xBD\xEF\xBF\xBD"
            "x"}, // cut short by another character
        DisplayCase{"\xEF\xBB\xBF"
                    "a\xEF\xBB\xBF",
            "a\xEF\xBB\xBF"}), // a byte order mark only at the start
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
