#include "window/AccessKeys.h"
#include "window/CommonDialogRules.h"
#include "window/OutputLink.h"
#include "window/ReportSaves.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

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
