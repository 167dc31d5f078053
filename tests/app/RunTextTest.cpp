// The run's texts are UTF-8 and its time stamps standard times; the window converts them at its edge. These
// cases hold the run's own conversions to what the window's toolkit gives, so the window shows what it did
// when the run built its texts with the toolkit.
#include "app/LocaleNumberFormat.h"
#include "matching/DisplayText.h"
#include "matching/ProgressText.h"
#include "matching/ReportLine.h"
#include "matching/TimeOfDay.h"

#include <QLocale>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string viaToolkit(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

TEST(RunText, DisplayTextIsTheToolkitsUtf8Conversion)
{
    std::string bytes;
    // Every sequence of one or two bytes, and of three from a lead of three or four bytes, each after a letter
    // (a byte order mark is dropped only at the start).
    for (int a = 0; a < 256; ++a) {
        bytes.assign(1, static_cast<char>(a));
        ASSERT_EQ(displayText(bytes), viaToolkit(bytes)) << a;
        for (int b = 0; b < 256; ++b) {
            bytes.assign({'x', static_cast<char>(a), static_cast<char>(b)});
            ASSERT_EQ(displayText(bytes), viaToolkit(bytes)) << a << ' ' << b;
            if (a < 0xE0)
                continue;
            for (int c = 0; c < 256; ++c) {
                bytes.assign({'x', static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
                ASSERT_EQ(displayText(bytes), viaToolkit(bytes)) << a << ' ' << b << ' ' << c;
            }
        }
    }
    // Four-byte leads with continuation bytes at and around the edges of their ranges.
    const int edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int a = 0xF0; a < 0x100; ++a) {
        for (const int b : edges) {
            for (const int c : edges) {
                for (const int d : edges) {
                    bytes.assign(
                        {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), 'y'});
                    ASSERT_EQ(displayText(bytes), viaToolkit(bytes)) << a << ' ' << b << ' ' << c << ' ' << d;
                }
            }
        }
    }
    for (const std::string& text : {std::string("\xEF\xBB\xBF"), std::string("\xEF\xBB\xBF\xEF\xBB\xBFz"),
             std::string("\xEF\xBB"), std::string("a\xEF\xBB\xBF")})
        EXPECT_EQ(displayText(text), viaToolkit(text));
}

TEST(RunText, ReportTimeIsTheToolkitsClockFormat)
{
    for (int s = 0; s < 24 * 3600; ++s) {
        const QTime time = QTime(0, 0).addSecs(s);
        ASSERT_EQ(ReportTime(std::chrono::seconds(s)), time.toString(QStringLiteral("HH:mm:ss")).toStdString()) << s;
    }
}

TEST(RunText, TimeOfDayIsTheToolkitsLocalSecond)
{
    // Read right after the toolkit's clock turns a second, where a clock answered from the system's tick still
    // shows the second before; and once in the middle of a second.
    TimeOfDay clock;
    for (int k = 0; k < 3; ++k) {
        const int start = QTime::currentTime().msecsSinceStartOfDay() / 1000;
        QTime before = QTime::currentTime();
        while (k < 2 && before.msecsSinceStartOfDay() / 1000 == start)
            before = QTime::currentTime();
        const std::chrono::seconds now = clock.now();
        const QTime after = QTime::currentTime();
        if (after < before)
            continue; // midnight in between
        EXPECT_GE(now.count(), before.msecsSinceStartOfDay() / 1000) << k;
        EXPECT_LE(now.count(), after.msecsSinceStartOfDay() / 1000) << k;
    }
}

TEST(RunText, TheWindowsNumbersFollowItsLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const NumberFormat german = localeNumberFormat();
    EXPECT_EQ(ScannedPercentText(1, 12, german), "8,3");
    EXPECT_EQ(GroupedCountText(3'000'000'000LL, german), "3.000.000.000");
    // In the C locale the window shows what the command line always shows.
    QLocale::setDefault(QLocale::c());
    const NumberFormat c = localeNumberFormat();
    EXPECT_EQ(c.decimalPoint, NumberFormat{}.decimalPoint);
    EXPECT_EQ(c.groupSeparator, NumberFormat{}.groupSeparator);
}

} // namespace
