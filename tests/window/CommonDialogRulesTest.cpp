#include "window/CommonDialogRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace DialogFlags;

TEST(CommonDialogRules, EachDialogAsksWithItsFlags)
{
    struct Case
    {
        uint32_t set;
        bool selectFolder;
        bool multiple;
        uint32_t flags;
    };
    const Case cases[] = {
        {0, false, false, kPathMustExist | kFileMustExist},
        {0, true, true, kPathMustExist | kNoValidate | kExplorerMultiSelect},
        {kCreatePrompt, false, true, kCreatePrompt | kFileMustExist | kExplorerMultiSelect},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openDialogFlags(c.set, c.selectFolder, c.multiple), c.flags) << c.set;
    EXPECT_EQ(saveDialogFlags(0), kOverwritePrompt | kPathMustExist | kCreatePrompt);
    EXPECT_EQ(saveDialogFlags(kNoValidate), kNoValidate);
}

TEST(CommonDialogRules, NamesTravelJoinedByNulAndComeBackWhole)
{
    const std::vector<std::string> names{"a.png", "", "b c.png", "\xff.png"};
    const std::string joined = joinNames(names);
    EXPECT_EQ(joined, std::string("a.png\0\0b c.png\0\xff.png", 20));
    EXPECT_EQ(splitNames(joined), names);
    EXPECT_EQ(splitNames("one"), std::vector<std::string>{"one"});
    EXPECT_EQ(folderAfterOpen(""), "/");
    EXPECT_EQ(folderAfterOpen("/t"), "/t");
    EXPECT_EQ(fileTitleOf("/t/report.txt"), "report.txt");
    EXPECT_EQ(fileTitleOf("report.txt"), "report.txt");
    // A name chosen without an extension gets the dialog's.
    EXPECT_EQ(withExtension("/t/report", "txt"), "/t/report.txt");
    EXPECT_EQ(withExtension("/t/report.log", "txt"), "/t/report.log");
    EXPECT_EQ(withExtension("/t.d/report", "csv"), "/t.d/report.csv");
    EXPECT_EQ(withExtension("/t/report", ""), "/t/report");
#ifdef _WIN32
    EXPECT_EQ(fileTitleOf("C:\\t.d\\report.txt"), "report.txt");
    EXPECT_EQ(withExtension("C:\\t.d\\report", "txt"), "C:\\t.d\\report.txt");
#endif
}

TEST(CommonDialogRules, FiltersNameTheirPatternsOnce)
{
    static constexpr char kFilter[] = "Texture Files\0*.png;*.bmp\0All (*.*)\0*.*";
    EXPECT_EQ(nameFiltersOf(std::string(kFilter, sizeof kFilter - 1)),
        (std::vector<std::string>{"Texture Files (*.png *.bmp)", "All (*.*)"}));
    EXPECT_TRUE(nameFiltersOf(std::string("Lonely description")).empty());
}

} // namespace
