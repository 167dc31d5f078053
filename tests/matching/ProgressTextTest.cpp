#include "matching/ProgressText.h"
#include "matching/ReportLine.h"
#include "matching/TimeOfDay.h"

#include <QLocale>
#include <QThread>

#include <gtest/gtest.h>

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
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ScannedPercentText(GetParam().count, GetParam().total), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScannedPercent,
    ::testing::Values(PercentCase{0, 12, "0.0"}, PercentCase{1, 12, "8.3"}, PercentCase{8, 12, "66.7"},
        PercentCase{12, 12, "100.0"}, PercentCase{1, 400, "0.3"}, PercentCase{1, 3'000'000'000LL, "0.0"},
        PercentCase{2'999'999'999LL, 3'000'000'000LL, "100.0"}, PercentCase{3, 0, "0.0"}),
    [](const ::testing::TestParamInfo<PercentCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ScannedPercent, UsesTheLocalesDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ScannedPercentText(1, 12), QStringLiteral("8,3"));
    EXPECT_EQ(GroupedCountText(3'000'000'000LL), QStringLiteral("3.000.000.000"));
    QLocale::setDefault(QLocale::c());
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
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(GroupedCountText(GetParam().count), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupedCount,
    ::testing::Values(GroupCase{0, ""}, GroupCase{7, "7"}, GroupCase{999, "999"}, GroupCase{1000, "1,000"},
        GroupCase{123456, "123,456"}, GroupCase{1234567, "1,234,567"},
        GroupCase{9'223'372'036'854'775'807LL, "9,223,372,036,854,775,807"}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ReportLine, StampsTheTimeOnTheTwentyFourHourClock)
{
    EXPECT_EQ(ReportLine(QTime(7, 5, 9), QStringLiteral("] Program initialized.")),
        QStringLiteral("[07:05:09] Program initialized.\r\n"));
    EXPECT_EQ(ReportLine(QTime(23, 59, 0), QStringLiteral("] x")), QStringLiteral("[23:59:00] x\r\n"));
    EXPECT_EQ(ReportLine(QTime(12, 34, 56, 789), QStringLiteral("] x")), QStringLiteral("[12:34:56] x\r\n"));
    // Every second of the day, as Qt's own formatting writes it.
    for (int s = 0; s < 24 * 3600; ++s) {
        const QTime time = QTime(0, 0).addSecs(s);
        ASSERT_EQ(ReportTime(time), time.toString(QStringLiteral("HH:mm:ss"))) << s;
    }
    EXPECT_EQ(ReportTime(QTime()), QString());
}

TEST(TimeOfDay, IsTheClocksSecond)
{
    TimeOfDay clock;
    for (int k = 0; k < 3; ++k) {
        const QTime before = QTime::currentTime();
        const QTime now = clock.now();
        const QTime after = QTime::currentTime();
        EXPECT_EQ(now.msec(), 0);
        if (after < before)
            continue; // midnight in between
        EXPECT_GE(now, QTime(before.hour(), before.minute(), before.second()));
        EXPECT_LE(now, after);
        QThread::msleep(400);
    }
}

} // namespace
