#include "window/AccessKeys.h"
#include "window/CommonDialogRules.h"
#include "window/OutputLink.h"
#include "window/ReportSaves.h"
#include "window/RunStartText.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

TEST(AccessKeys, OnlyTheRunButtonsCaptionsAreMarked)
{
    const std::pair<const char*, const char*> cases[] = {{"Start", "&Start"}, {"Stop", "&Stop"}, {"Pause", "&Pause"},
        {"Resume", "&Resume"}, {"Add", "Add"}, {"start", "start"}, {"", ""}, {"&Start", "&Start"}};
    for (const auto& [caption, shown] : cases)
        EXPECT_EQ(withAccessKey(caption), shown) << caption;
}

TEST(EntireFolder, OnlyTheExactNamePicksTheFolder)
{
    EXPECT_TRUE(choseEntireFolder("<Entire Folder>"));
    EXPECT_FALSE(choseEntireFolder("<entire folder>"));
    EXPECT_FALSE(choseEntireFolder("a.png"));
    EXPECT_FALSE(choseEntireFolder(joinNames({"<Entire Folder>", "a.png"})));
}

// The process's time zone for one test, then the one it had.
class TimeZone
{
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        set(zone);
    }
    ~TimeZone() { set(m_old ? m_old->c_str() : nullptr); }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    static void set(const char* zone)
    {
#ifdef _WIN32
        ::_putenv_s("TZ", zone ? zone : "");
        ::_tzset();
#else
        if (zone)
            ::setenv("TZ", zone, 1);
        else
            ::unsetenv("TZ");
        ::tzset();
#endif
    }

    std::optional<std::string> m_old;
};

// The undo names a run by the clock its report was stamped with, the user's, not by the journal's UTC.
TEST(RunStartText, IsTheUsersClock)
{
    const struct
    {
        const char* zone;
        const char* utc;
        const char* shown;
    } cases[] = {
        {"UTC0", "2027-01-04T20:14:14Z", "2027-01-04 20:14:14"},
        {"JST-9", "2027-01-04T20:14:14Z", "2027-01-05 05:14:14"}, // into the next day
        {"EST5", "2027-01-01T03:00:00Z", "2026-12-31 22:00:00"}, // back into the last year
        {"JST-9", "2027-01-04 20:14:14", "2027-01-04 20:14:14"}, // not a journal's time: as it is
        {"JST-9", "2027-01-04T20:14:14Zx", "2027-01-04T20:14:14Zx"},
        {"JST-9", "", ""},
    };
    for (const auto& c : cases) {
        const TimeZone zone(c.zone);
        EXPECT_EQ(runStartText(c.utc), c.shown) << c.zone << " " << c.utc;
    }
}

TEST(OutputLink, OpensOnlyAnExistingFolderWhileEnabled)
{
    TempFolder dir;
    const std::string& folder = dir.path();
    const std::string file = dir.write("a.png", "x");
    EXPECT_TRUE(outputLinkOpens(true, folder));
    EXPECT_FALSE(outputLinkOpens(false, folder)) << "a disabled caption is no link";
    EXPECT_FALSE(outputLinkOpens(true, file)) << "a file";
    EXPECT_FALSE(outputLinkOpens(true, dir.filePath("missing")));
    EXPECT_FALSE(outputLinkOpens(true, ""));
}

TEST(ReportSaves, TheProposedNameAndTheReportLines)
{
    EXPECT_EQ(proposedSaveName("Report", "2027-01-04 21.40", "txt"), "Quillon Report 2027-01-04 21.40.txt");
    EXPECT_EQ(proposedSaveName("Pairs", "2027-01-04 09.05", "csv"), "Quillon Pairs 2027-01-04 09.05.csv");
    EXPECT_EQ(savedReportText("Pairs", "/p/Quillon Pairs.csv"), "] Pairs saved to '/p/Quillon Pairs.csv'.");
    EXPECT_EQ(saveFailedLine("Report", "/p/r.txt", "Permission denied"),
        "[!] Error: Can't save the report to '/p/r.txt': Permission denied\r\n");
}

TEST(ReportSaves, RulesAreOneOfTwoCharactersRepeatedEightTimesOrMore)
{
    EXPECT_TRUE(isReportRule(u"========"));
    EXPECT_TRUE(isReportRule(std::u16string(96, u'-')));
    EXPECT_FALSE(isReportRule(u"=======")); // too short to be a rule
    EXPECT_FALSE(isReportRule(u"========-")); // two characters
    EXPECT_FALSE(isReportRule(u"********"));
    EXPECT_FALSE(isReportRule(u"[21:37:42] ========"));
    EXPECT_FALSE(isReportRule(u""));
}

} // namespace
