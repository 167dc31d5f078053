// The spellings of quillon-match's options: every long option with "=", the short forms, grouped short
// options and attached values read as the long forms do; --help fits a terminal of 80 columns.
#include "tools/quillon-match/CliArguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The fields that the spellings may set, side by side.
auto fieldsOf(const CliArguments& a)
{
    return std::make_tuple(a.sources, a.matches, a.recursive, static_cast<int>(a.operation), a.outputGiven, a.output,
        a.mirrorGiven, a.mirror, a.tolerance, a.ignoreStretch, a.multiple, a.overwrite, a.jobs,
        static_cast<int>(a.format), a.nullSeparated, a.nullInput, a.dryRun, a.quiet, a.progress);
}

struct Spelling
{
    const char* name;
    std::vector<std::string> args;
};

class CliArgumentsSpellings : public ::testing::TestWithParam<Spelling>
{ };

TEST_P(CliArgumentsSpellings, ReadAsTheLongForms)
{
    CliArguments reference;
    ASSERT_EQ(parseCliArguments({"--recursive", "--operation", "convert", "--output", "out", "--mirror", "hd",
                                    "--tolerance", "4", "--multiple", "--jobs", "3", "--quiet", "--dry-run", "--format",
                                    "json", "--null-input", "--source", "s", "--match", "m"},
                  reference),
        "");
    CliArguments read;
    ASSERT_EQ(parseCliArguments(GetParam().args, read), "");
    EXPECT_EQ(fieldsOf(read), fieldsOf(reference));
}

INSTANTIATE_TEST_SUITE_P(Table, CliArgumentsSpellings,
    ::testing::Values(
        Spelling{"Equals",
            {"--recursive", "--operation=convert", "--output=out", "--mirror=hd", "--tolerance=4", "--multiple",
                "--jobs=3", "--quiet", "--dry-run", "--format=json", "--null-input", "--source", "s", "--match", "m"}},
        Spelling{"ShortSeparate",
            {"-r", "--operation", "convert", "-o", "out", "--mirror", "hd", "-t", "4", "-m", "-j", "3", "-q",
                "--dry-run", "--format", "json", "--null-input", "--source", "s", "--match", "m"}},
        Spelling{"ShortAttached",
            {"-r", "--operation", "convert", "-oout", "--mirror", "hd", "-t4", "-m", "-j3", "-q", "--dry-run",
                "--format", "json", "--null-input", "--source", "s", "--match", "m"}},
        // Flags grouped, the last of a group taking the rest of it or the next argument as its value.
        Spelling{"Grouped",
            {"-rmqj", "3", "--operation", "convert", "-t4", "-oout", "--mirror", "hd", "--dry-run", "--format", "json",
                "--null-input", "--source", "s", "--match", "m"}}),
    [](const ::testing::TestParamInfo<Spelling>& info) { return std::string(info.param.name); });

TEST(CliArgumentsTest, AValueAfterEqualsMayHoldEqualsAndBeginWithADash)
{
    CliArguments read;
    ASSERT_EQ(parseCliArguments({"--operation=copy", "--output=-a=b", "--source", "s", "--match", "m"}, read), "");
    EXPECT_EQ(read.output, "-a=b");
}

TEST(CliArgumentsTest, HelpFitsEightyColumnsAndHelpHasItsShortForm)
{
    std::istringstream lines(cliUsage());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LT(line.size(), 80u) << line;
        ++count;
    }
    EXPECT_GT(count, 10);
    for (const char* ask : {"-h", "--help"}) {
        CliArguments read;
        EXPECT_EQ(parseCliArguments({ask}, read), "");
        EXPECT_TRUE(read.help) << ask;
    }
}

#ifdef _WIN32
TEST(CliArgumentsTest, TheWindowsWaysAreUnderstood)
{
    CliArguments asked;
    EXPECT_EQ(parseCliArguments({"/?"}, asked), "");
    EXPECT_TRUE(asked.help);
    // "C:\dump\" --match m: the command line hands over one argument that ends in a quote mark.
    CliArguments swallowed;
    const std::string problem = parseCliArguments({"--source", "C:\\dump\" --match m"}, swallowed);
    EXPECT_TRUE(problem.starts_with("'C:\\dump\" --match m': the Windows command line reads \\\" as a quote mark"))
        << problem;
}
#endif

} // namespace
