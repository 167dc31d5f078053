// quillon-match driven in-process: its argument checks, its lists (files, folders, @lists, subfolders), its
// report against the window's run on the same lists, --pairs, the replace rule of Copy, and its exit status.
#include "tools/quillon-match/QuillonMatch.h"
#ifdef _WIN32
#include "files/NativeFsWin.h"
#endif
#include "files/modFiles.h"
#include "lists/TextureList.h"
#include "matching/MatchRun.h"
#include "png/cPNG.h"
#include "support/FakeRunHost.h"
#include "support/PngBuilder.h"
#include "support/TempFolder.h"
#include "support/TextChecks.h"
#include "support/TrashHome.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

namespace {

// The system's words for a file, or the folder of a file, that is not there.
std::string inSystemWords(std::string text)
{
#ifdef _WIN32
    const std::string noFile = modFiles::detail::errorText(ERROR_FILE_NOT_FOUND);
    const std::string noFolder = modFiles::detail::errorText(ERROR_PATH_NOT_FOUND);
#else
    const std::string noFile = "No such file or directory";
    const std::string noFolder = noFile;
#endif
    for (const auto& [token, words] : {std::pair{"<no file>", noFile}, std::pair{"<no folder>", noFolder}}) {
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token))
            text.replace(at, std::string(token).size(), words);
    }
    return text;
}

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

class QuillonMatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setTrashHome(dir.mkdir("xdg-data"));
    }

    void TearDown() override { emptyTestTrash(); }

    // A w x h picture of one colour (with a marker pixel so pictures of one colour can differ).
    std::string png(const std::string& relative, uint32_t rgb, int w = 4, int h = 4, int marker = 0)
    {
        std::vector<uint8_t> pixels;
        for (int k = 0; k < w * h; ++k) {
            const uint32_t c = k == 0 ? rgb ^ static_cast<uint32_t>(marker) : rgb;
            pixels.push_back(static_cast<uint8_t>(c >> 16));
            pixels.push_back(static_cast<uint8_t>(c >> 8));
            pixels.push_back(static_cast<uint8_t>(c));
        }
        const auto bytes = makeRgb8Png(w, h, pixels);
        return dir.write(relative, std::string(bytes.begin(), bytes.end()));
    }

    std::string path(const std::string& relative) const { return dir.filePath(relative); }

    Outcome run(const std::vector<std::string>& args, const std::function<void(int)>& endProgram = {})
    {
        std::ostringstream out;
        std::ostringstream err;
        Outcome outcome;
        outcome.status = quillonMatchMain(args, dir.path(), out, err, {}, endProgram);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }

    static std::string masked(std::string text)
    {
        static const std::regex stamp("\\[\\d\\d:\\d\\d:\\d\\d\\]");
        static const std::regex elapsed("\\d\\d+:\\d\\d:\\d\\d, \\d+ ms, \\d+ µs");
        return std::regex_replace(std::regex_replace(text, stamp, "[T]"), elapsed, "<elapsed>");
    }

    TempFolder dir;
};

struct BadArguments
{
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class QuillonMatchArguments : public QuillonMatchTest, public ::testing::WithParamInterface<BadArguments>
{ };

TEST_P(QuillonMatchArguments, AreRefusedWithStatusTwo)
{
    png("a.png", 0xFF0000);
    const Outcome outcome = run(GetParam().args);
    EXPECT_EQ(outcome.status, 2);
    // One line that names the argument, and where to read more; not the whole usage.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1).find(GetParam().message), 15u) << outcome.err;
    EXPECT_TRUE(outcome.err.starts_with("quillon-match: ")) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with("\nTry 'quillon-match --help'.\n")) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 2) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("a.png"))); // nothing deleted, nothing renamed
}

INSTANTIATE_TEST_SUITE_P(Table, QuillonMatchArguments,
    ::testing::Values(BadArguments{"NoSource", {"--match", "a.png"}, "--source is missing"},
        BadArguments{"NoMatch", {"--source", "a.png"}, "--match is missing"},
        BadArguments{"ToleranceTooHigh", {"--tolerance", "129", "--source", "a.png", "--match", "a.png"},
            "--tolerance needs a whole number from 0 to 128"},
        BadArguments{
            "ToleranceNotANumber", {"--tolerance", "8x", "--source", "a.png", "--match", "a.png"}, "--tolerance needs"},
        BadArguments{"ToleranceMissing", {"--source", "a.png", "--match", "a.png", "--tolerance"}, "--tolerance needs"},
        BadArguments{"UnknownOperation", {"--operation", "move", "--source", "a.png", "--match", "a.png"},
            "unknown operation 'move'"},
        BadArguments{"UnknownOption", {"--fast", "--source", "a.png", "--match", "a.png"}, "unknown option '--fast'"},
        BadArguments{"PathBeforeAList", {"a.png", "--source", "a.png", "--match", "a.png"},
            "'a.png' is neither an option nor a path"},
        BadArguments{"JobsZero", {"--jobs", "0", "--source", "a.png", "--match", "a.png"}, "--jobs needs"},
        BadArguments{"EmptySource", {"--operation", "delete", "--source", "", "--match", "a.png"},
            "an empty path after --source"},
        BadArguments{"EmptyMatch", {"--source", "a.png", "--match", "a.png", ""}, "an empty path after --match"},
        BadArguments{"EmptyOutput", {"--operation", "convert", "--output", "", "--source", "a.png", "--match", "a.png"},
            "--output needs a folder, not an empty path"},
        BadArguments{"EmptyMirror", {"--mirror", "", "--source", "a.png", "--match", "a.png"},
            "--mirror needs a folder, not an empty path"},
        BadArguments{"SourceWithoutPaths", {"--source", "--match", "a.png"}, "--source needs at least one path"},
        BadArguments{"OptionLikePath", {"--source", "-x", "--match", "a.png"}, "unknown option '-x'"},
        BadArguments{"RepeatedOption",
            {"--tolerance", "8", "--source", "a.png", "--match", "a.png", "--tolerance", "9"},
            "--tolerance is given twice"},
        BadArguments{
            "RepeatedList", {"--source", "a.png", "--match", "a.png", "--source", "a.png"}, "--source is given twice"},
        BadArguments{"ShortAndLongForms", {"-0", "--pairs", "--null", "--source", "a.png", "--match", "a.png"},
            "--null is given twice"},
        BadArguments{"OptionsEndedBeforeMatch", {"--source", "a.png", "--", "--match", "a.png"}, "--match is missing"},
        BadArguments{"DeleteWithMirror",
            {"--operation", "delete", "--mirror", ".", "--source", "a.png", "--match", "a.png"},
            "--mirror cannot be used with --operation delete"},
        BadArguments{"MultipleWithCopy",
            {"--operation", "copy", "--output", "out", "--multiple", "--source", "a.png", "--match", "a.png"},
            "--multiple cannot be used with --operation copy"},
        BadArguments{"MultipleWithDelete",
            {"--multiple", "--operation", "delete", "--source", "a.png", "--match", "a.png"},
            "--multiple cannot be used with --operation delete"},
        BadArguments{"OutputWithReport", {"--output", ".", "--source", "a.png", "--match", "a.png"},
            "--output cannot be used with --operation report"},
        BadArguments{"OutputWithDelete",
            {"--operation", "delete", "--output", ".", "--source", "a.png", "--match", "a.png"},
            "--output cannot be used with --operation delete"},
        BadArguments{"OverwriteWithConvert",
            {"--operation", "convert", "--overwrite", "--source", "a.png", "--match", "a.png"},
            "--overwrite cannot be used with --operation convert"},
        BadArguments{"NullWithoutPairs", {"-0", "--source", "a.png", "--match", "a.png"}, "--null needs --pairs"},
        BadArguments{"CopyWithoutOutput", {"--operation", "copy", "--source", "a.png", "--match", "a.png"},
            "--operation copy needs --output DIR"},
        BadArguments{"ValueForAFlag", {"--recursive=yes", "--source", "a.png", "--match", "a.png"},
            "--recursive takes no value"},
        BadArguments{"EqualsFormChecked", {"--tolerance=200", "--source", "a.png", "--match", "a.png"},
            "--tolerance needs a whole number from 0 to 128"},
        BadArguments{"EmptyAfterEquals", {"--output=", "--operation", "copy", "--source", "a.png", "--match", "a.png"},
            "--output needs a folder, not an empty path"},
        BadArguments{"UnknownShortOption", {"-rx", "--source", "a.png", "--match", "a.png"}, "unknown option '-x'"},
        BadArguments{"AttachedValueChecked", {"-j0", "--source", "a.png", "--match", "a.png"}, "--jobs needs"},
        BadArguments{"ShortValueMissing", {"--source", "a.png", "--match", "a.png", "-t"}, "--tolerance needs"},
        BadArguments{"ShortAndLongOfOneOption", {"-r", "--recursive", "--source", "a.png", "--match", "a.png"},
            "--recursive is given twice"},
        BadArguments{"UnknownFormat", {"--format=xml", "--source", "a.png", "--match", "a.png"},
            "unknown format 'xml' (report, json or csv)"},
        BadArguments{"PairsAndFormat", {"--pairs", "--format", "json", "--source", "a.png", "--match", "a.png"},
            "--pairs cannot be used with --format"},
        BadArguments{"QuietAndProgress", {"-q", "--progress", "--source", "a.png", "--match", "a.png"},
            "--quiet cannot be used with --progress"},
        BadArguments{"FollowLinksWithoutRecursive", {"--follow-links", "--source", "a.png", "--match", "a.png"},
            "--follow-links needs --recursive"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

struct RefusedStart
{
    const char* name;
    std::vector<std::string> extra;
    const char* message;
};

class QuillonMatchStartChecks : public QuillonMatchTest, public ::testing::WithParamInterface<RefusedStart>
{ };

TEST_P(QuillonMatchStartChecks, GiveTheRunsMessagesAndStatusTwo)
{
    png("src/a.png", 0xFF0000);
    png("match/b.png", 0xFF0000);
    dir.mkdir("empty");
    for (const char* format : {"report", "json", "csv"}) {
        std::vector<std::string> args = GetParam().extra;
        args.insert(args.begin(), std::string("--format=") + format);
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "") << format; // no record, header or summary of a run that never began
    }
    const Outcome outcome = run(GetParam().extra);
    EXPECT_EQ(outcome.status, 2);
    // In the command line's words, not the window's message box text.
    EXPECT_TRUE(outcome.err.ends_with(GetParam().message)) << outcome.err;
    EXPECT_EQ(outcome.err.find("Please"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, ""); // nothing of a run is written
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("src/a.png")));
}

INSTANTIATE_TEST_SUITE_P(Table, QuillonMatchStartChecks,
    ::testing::Values(RefusedStart{"EmptySourceList", {"--source", "empty", "--match", "match"},
                          "quillon-match: no PNG files to match: --source names none\n"},
        RefusedStart{"EmptyMatchList", {"--source", "src", "--match", "empty"},
            "quillon-match: no PNG files to match against: --match names none\n"},
        RefusedStart{"CopyIntoMissingOutput",
            {"--operation", "copy", "--output", "nowhere", "--source", "src", "--match", "match"},
            "quillon-match: --output 'nowhere' is not a folder\n"},
        RefusedStart{"ConvertIntoMissingOutput",
            {"--operation", "convert", "--output", "nowhere", "--source", "src", "--match", "match"},
            "quillon-match: --output 'nowhere' is not a folder\n"},
        RefusedStart{"MissingMirror", {"--mirror", "nowhere", "--source", "src", "--match", "match"},
            "quillon-match: --mirror 'nowhere' is not a folder\n"}),
    [](const ::testing::TestParamInfo<RefusedStart>& info) { return std::string(info.param.name); });

struct BadPath
{
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class QuillonMatchPaths : public QuillonMatchTest, public ::testing::WithParamInterface<BadPath>
{ };

// Every path is checked before anything is added or done: one bad path and no file is touched.
TEST_P(QuillonMatchPaths, AreRefusedByNameBeforeAnythingIsDone)
{
    png("a.png", 0xFF0000);
    png("lists/b.png", 0xFF0000);
    dir.write("lists/l.txt", "b.png\n\nnope.png\n");
    std::vector<std::string> args{"--operation", "delete", "--source", "a.png"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, inSystemWords(std::string("quillon-match: ") + GetParam().message + "\n"));
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("a.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("lists/b.png")));
}

INSTANTIATE_TEST_SUITE_P(Table, QuillonMatchPaths,
    ::testing::Values(BadPath{"MissingPath", {"nowhere.png", "--match", "a.png"}, "'nowhere.png': <no file>"},
        BadPath{"MissingMatchPath", {"--match", "a.png", "gone/x.png"}, "'gone/x.png': <no folder>"},
        BadPath{
            "ListFileIsAFolder", {"@lists", "--match", "a.png"}, "cannot read the list file 'lists': Is a directory"},
        BadPath{
            "MissingListFile", {"@none.txt", "--match", "a.png"}, "cannot read the list file 'none.txt': <no file>"},
        BadPath{"MissingLineOfAList", {"--match", "@lists/l.txt"},
            "the list file 'lists/l.txt', line 3: 'nope.png': <no file>"}),
    [](const ::testing::TestParamInfo<BadPath>& info) { return std::string(info.param.name); });

// The same lists through the window's run and through quillon-match give the same report.
TEST_F(QuillonMatchTest, ReportIsTheWindowsReport)
{
    png("src/a.png", 0xFF0000);
    png("src/b.png", 0x00FF00, 8, 8);
    png("src/sub/c.png", 0x0000FF);
    std::ofstream broken(dir.filePath("src/d.png"), std::ios::binary);
    ASSERT_TRUE(broken.is_open());
    broken << "\x89PNG\r\n\x1a\nbroken";
    broken.close();
    png("match/x.png", 0x00FF00, 8, 10); // b with extra rows
    png("match/y.png", 0xFF0000);
    png("match/z.png", 0x0000FF);

    const Outcome outcome = run({"--recursive", "--multiple", "--source", "src", "--match", dir.filePath("match")});
    EXPECT_EQ(outcome.status, 1); // d.png cannot be opened

    // The window's run on the lists that Shift+Add builds for the same folders.
    TextureList source(0);
    TextureList match(1);
    auto* top = source.AddEntry(0, EntryKind::Folder, "src", "DIR");
    source.AddEntry(top->Index(), EntryKind::Texture, "a.png", path("src/a.png"));
    source.AddEntry(top->Index(), EntryKind::Texture, "b.png", path("src/b.png"));
    source.AddEntry(top->Index(), EntryKind::Texture, "d.png", path("src/d.png"));
    auto* sub = source.AddEntry(top->Index(), EntryKind::Folder, "sub", "DIR");
    source.AddEntry(sub->Index(), EntryKind::Texture, "c.png", path("src/sub/c.png"));
    auto* folder = match.AddEntry(0, EntryKind::Folder, "match", "DIR");
    for (const char* name : {"x.png", "y.png", "z.png"})
        match.AddEntry(folder->Index(), EntryKind::Texture, name, path(std::string("match/") + name));
    FakeRunHost host;
    host.turbo = true;
    cPNG decoder;
    MatchRun window(host, source, match, decoder);
    RunOptions options;
    options.multipleMatchesChecked = true;
    options.flagsText = "Flags: MULTIPLE + IGNORE";
    window.cmdStart_Click(options);

    EXPECT_EQ(masked(outcome.out), masked(host.report));
    EXPECT_NE(outcome.out.find("Successfully matched 'b.png' to 'x.png'!"), std::string::npos);
    EXPECT_NE(outcome.out.find("Flags: MULTIPLE + IGNORE\r\n"), std::string::npos);
}

// The program ends inside the call once everything is written, without taking the run apart first; the run
// it cuts short must already have said all it had to say.
TEST_F(QuillonMatchTest, EndProgramIsToldTheStatusOnceEverythingIsWritten)
{
    png("src/a.png", 0xFF0000);
    png("m/a.png", 0xFF0000);
    dir.write("m/0.png", "\x89PNG\r\n\x1a\nbroken"); // reached first: an error
    for (const bool pairs : {false, true}) {
        std::vector<int> told;
        std::ostringstream out;
        std::ostringstream err;
        std::vector<std::string> args{"--source", "src", "--match", "m"};
        if (pairs)
            args.insert(args.begin(), "--pairs");
        const int status = quillonMatchMain(args, dir.path(), out, err, {}, [&](int endStatus) {
            told.push_back(endStatus);
            if (pairs)
                EXPECT_EQ(out.str(), path("src/a.png") + "\t" + path("m/a.png") + "\tok\n");
            else
                EXPECT_NE(out.str().find("] >> Process Finished in "), std::string::npos) << out.str();
        });
        EXPECT_EQ(told, std::vector<int>{status});
        EXPECT_EQ(status, 1) << err.str();
    }
}

TEST_F(QuillonMatchTest, ListFilesAddTheirLinesRelativeToTheirFolder)
{
    png("lists/a.png", 0xFF0000);
    png("lists/pics/b.png", 0x00FF00);
    png("m/b2.png", 0x00FF00);
    png("m/a2.png", 0xFF0000);
    // As an editor on Windows saves it: a byte-order mark and CR LF line ends.
    dir.write("lists/sources.txt",
        "\xEF\xBB\xBF"
        "a.png\r\n\r\npics\r\n");
    const Outcome outcome = run({"--pairs", "--source", "@lists/sources.txt", "--match", path("m/b2.png"), "m"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
        path("lists/a.png") + "\t" + path("m/a2.png") + "\tok\n" + path("lists/pics/b.png") + "\t" + path("m/b2.png")
            + "\tok\n");

    const Outcome missing = run({"--source", "@lists/none.txt", "--match", "m"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, inSystemWords("quillon-match: cannot read the list file 'lists/none.txt': <no file>\n"));
}

// The two lists are added at once, but what the adding says comes out as a one-by-one add would say it.
TEST_F(QuillonMatchTest, WhatTheAddingSaysComesOutInTheOrderOfTheLists)
{
    for (const char* name : {"s/bad1.png", "s/bad2.png", "m/bad3.png", "m/bad4.png"})
        dir.write(std::string(name), "not a picture");
    png("s/a.png", 0xFF0000);
    png("m/a.png", 0xFF0000);
    dir.mkdir("empty");
    const Outcome outcome = run({"--pairs", "--source", "s", "--match", "empty", "m"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err,
        "quillon-match: Invalid PNG File: " + path("s/bad1.png") + "\nquillon-match: Invalid PNG File: "
            + path("s/bad2.png") + "\nquillon-match: No texture files found: " + modFiles::AddBackslash(path("empty"))
            + "\nquillon-match: Invalid PNG File: " + path("m/bad3.png")
            + "\nquillon-match: Invalid PNG File: " + path("m/bad4.png") + "\n");

    // When both list files are missing, the Source one is named, and nothing of the other.
    const Outcome missing = run({"--source", "@none1.txt", "--match", "m", "@none2.txt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, inSystemWords("quillon-match: cannot read the list file 'none1.txt': <no file>\n"));
}

// A list of paths named without its "@" is read as a picture; the note says how a list is given.
TEST_F(QuillonMatchTest, AFileThatIsNoPictureAndNoPngNameGetsTheListHint)
{
    png("m/a.png", 0xFF0000);
    dir.write("src.lst", "m/a.png\n");
    dir.write("bad.png", "not a picture");
    const Outcome outcome = run({"--source", "src.lst", "bad.png", "--match", "m"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(
                  "quillon-match: Invalid PNG File: " + path("src.lst") + " (a list of paths is given as @FILE)\n"),
        std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("quillon-match: Invalid PNG File: " + path("bad.png") + "\n"), std::string::npos)
        << outcome.err;
}

struct BadListFile
{
    const char* name;
    const char* list; // the list file, under the test's folder unless absolute
    const char* cause;
};

class QuillonMatchListFiles : public QuillonMatchTest, public ::testing::WithParamInterface<BadListFile>
{ };

// A list file is a regular file of a bounded size: a device, a FIFO (whose open would wait for a writer) or a
// huge file is refused at once, before anything is read into memory.
TEST_P(QuillonMatchListFiles, ThatAreNoBoundedRegularFilesAreRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX devices and FIFOs";
#else
    png("a.png", 0xFF0000);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    {
        std::ofstream huge(path("huge.txt"), std::ios::binary);
        huge << "a.png\n";
    }
    std::filesystem::resize_file(path("huge.txt"), (std::uintmax_t{256} << 20) + 1); // sparse: costs nothing
    const Outcome outcome = run({"--source", std::string("@") + GetParam().list, "--match", "a.png"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err,
        std::string("quillon-match: cannot read the list file '") + GetParam().list + "': " + GetParam().cause + "\n");
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, QuillonMatchListFiles,
    ::testing::Values(BadListFile{"Device", "/dev/zero", "not a regular file"},
        BadListFile{"Fifo", "fifo", "not a regular file"}, BadListFile{"TooLarge", "huge.txt", "larger than 256 MiB"}),
    [](const ::testing::TestParamInfo<BadListFile>& info) { return std::string(info.param.name); });

TEST_F(QuillonMatchTest, NullInputListsHoldNulEndedNamesOfAnyBytes)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names hold no newlines";
#endif
    const std::string odd = png("s/a\nb.png", 0xFF0000);
    const std::string match = png("m/c.png", 0xFF0000);
    dir.write("s.list", std::string("s/a\nb.png") + '\0' + '\0');
    const Outcome outcome = run({"--pairs", "--null-input", "--source", "@s.list", "--match", "m"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, odd + "\t" + match + "\tok\n");
    // Without --null-input the same list is two lines, neither of them a file.
    EXPECT_EQ(run({"--pairs", "--source", "@s.list", "--match", "m"}).status, 2);
}

struct DryRunCase
{
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<const char*> said; // in the plan, in this order
};

class QuillonMatchDryRun : public QuillonMatchTest, public ::testing::WithParamInterface<DryRunCase>
{ };

// A dry run plans every operation as the real one would carry it out, says what cannot succeed, and touches
// nothing.
TEST_P(QuillonMatchDryRun, PlansEveryStepAndTouchesNothing)
{
    png("s/a.png", 0xFF0000);
    png("s/b.png", 0x00FF00);
    png("s/b2.png", 0x0000FF); // the name b.png is to take
    png("m/new-a.png", 0xFF0000);
    png("m/b2.png", 0x00FF00);
    png("m/z-a.png", 0xFF0000); // a second match of a.png, with --multiple
    png("hd/a.png", 0x123456); // hd has no b.png
    png("out/a.png", 0x654321);
    const auto listing = [&] {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            all += entry.path().string() + " " + (entry.is_regular_file() ? readFileBytes(entry.path().string()) : "")
                + "\n";
        return all;
    };
    const std::string before = listing();
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        if (arg == "out" || arg == "hd")
            arg = path(arg); // the run checks its folders from the process's own working folder
    }
    args.insert(args.end(), {"--dry-run", "--source", "s", "--match", "m"});
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, GetParam().status) << outcome.err;
    std::size_t at = 0;
    for (const char* said : GetParam().said) {
        std::string text = said;
        for (std::size_t k = text.find('@'); k != std::string::npos; k = text.find('@', k + 1))
            text.replace(k, 1, dir.path() + "/");
#ifdef _WIN32
        std::replace(text.begin(), text.end(), '/', '\\'); // the run's own separator
#endif
        const std::size_t found = outcome.out.find(text, at);
        EXPECT_NE(found, std::string::npos) << text << "\n" << outcome.out;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_EQ(outcome.out.find("Successfully matched"), std::string::npos); // the plan, not the report
    EXPECT_EQ(listing(), before);
    EXPECT_FALSE(std::filesystem::exists(testPath(dir, "xdg-data/Trash/files")));
}

INSTANTIATE_TEST_SUITE_P(Table, QuillonMatchDryRun,
    ::testing::Values(DryRunCase{"Convert", {"--operation", "convert"}, 0,
                          {"@s/a.png\n  matches @m/new-a.png\n  rename @s/a.png -> @s/new-a.png\n",
                              "@s/b.png\n  matches @m/b2.png\n  rename @s/b.png -> @s/b2.png\n    bound to fail: ",
                              "a file of that name already exists"}},
        DryRunCase{"ConvertThroughOutput", {"--operation", "convert", "-o", "out"}, 0,
            {"  replace @s/a.png -> @out/a.png\n  rename @out/a.png -> @out/new-a.png\n",
                "  copy @s/b.png -> @out/b.png\n  rename @out/b.png -> @out/b2.png\n"}},
        DryRunCase{"CopyWithoutOverwrite", {"--operation", "copy", "-o", "out"}, 0,
            {"  replace @s/a.png -> @out/a.png\n    bound to fail: @out/a.png already exists and --overwrite",
                "  copy @s/b.png -> @out/b.png\n"}},
        DryRunCase{"CopyWithOverwrite", {"--operation", "copy", "--overwrite", "-o", "out"}, 0,
            {"  replace @s/a.png -> @out/a.png\n@s/b.png"}},
        DryRunCase{"Delete", {"--operation", "delete"}, 0, {"  trash @s/a.png\n", "  trash @s/b.png\n"}},
        DryRunCase{"MirrorFileMissing", {"--operation", "convert", "--mirror", "hd"}, 0,
            {"  rename @hd/a.png -> @hd/new-a.png\n", "  missing @hd/b.png\n    bound to fail: there is no file"}},
        // The second rename finds the file gone, as the real run would: the plan remembers its first one.
        DryRunCase{"MultipleConvertRenamesOnce", {"--operation", "convert", "--multiple"}, 0,
            {"  rename @s/a.png -> @s/new-a.png\n",
                "@s/a.png\n  matches @m/z-a.png\n  missing @s/a.png\n"
                "    bound to fail: there is no file"}},
        DryRunCase{"ReportHasNoSteps", {}, 0, {"@s/a.png\n  matches @m/new-a.png\n@s/b.png\n  matches @m/b2.png\n"}}),
    [](const ::testing::TestParamInfo<DryRunCase>& info) { return std::string(info.param.name); });

TEST_F(QuillonMatchTest, DryRunGivesTheStatusOfARunWhoseStepsAllSucceed)
{
    png("s/a.png", 0xFF0000);
    dir.write("s/broken.png", "\x89PNG\r\n\x1a\nbroken");
    png("m/b.png", 0xFF0000);
    const Outcome outcome = run({"--dry-run", "--operation", "delete", "--source", "s", "--match", "m"});
    EXPECT_EQ(outcome.status, 1); // broken.png cannot be opened, as in a real run
    EXPECT_TRUE(std::filesystem::exists(path("s/a.png")));
}

// Names may hold tabs and newlines: --null ends every field with NUL, and "--" lets a name begin with "-".
TEST_F(QuillonMatchTest, PairsWithNullCarryAnyName)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names hold no tabs or newlines";
#endif
    const std::string source = png("s/-a\tb.png", 0xFF0000);
    const std::string match = png("m/c\nd.png", 0xFF0000);
    const Outcome outcome = run({"--pairs", "-0", "--match", "m", "--source", "--", "s/-a\tb.png"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, source + '\0' + match + '\0' + "ok" + '\0');
}

TEST_F(QuillonMatchTest, FoldersWithoutRecursiveTakeOnlyTheirOwnFiles)
{
    png("src/a.png", 0xFF0000);
    png("src/deep/b.png", 0x00FF00);
    png("m/b.png", 0x00FF00);
    const Outcome flat = run({"--pairs", "--source", "src", "--match", "m"});
    EXPECT_EQ(flat.status, 0);
    EXPECT_EQ(flat.out, "");
    const Outcome deep = run({"--pairs", "--recursive", "--source", "src", "--match", "m"});
    EXPECT_EQ(deep.out, path("src/deep/b.png") + "\t" + path("m/b.png") + "\tok\n");
}

TEST_F(QuillonMatchTest, ALinkBackToAnAncestorIsNotFollowedAgain)
{
    png("src/a.png", 0xFF0000);
    png("src/deep/b.png", 0x00FF00);
    std::error_code linked;
    std::filesystem::create_directory_symlink(dir.filePath("src"), dir.filePath("src/deep/up"), linked);
#ifdef _WIN32
    if (linked)
        GTEST_SKIP() << "no link could be made here: " << linked.message();
#endif
    ASSERT_FALSE(linked) << linked.message();
    png("m/b.png", 0x00FF00);
    const Outcome outcome = run({"--recursive", "--source", "src", "--match", "m"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // src, a.png, deep, b.png: the link leads back into src, which is being filled already.
    EXPECT_NE(outcome.out.find("\t   > Items to match: 4\r\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.err.find("Folder link not followed"), std::string::npos) << outcome.err; // it stays inside
}

// "elsewhere -> ../outside" and "up -> ..": with them followed, Delete would trash outside/p.png as a match.
TEST_F(QuillonMatchTest, FolderLinksOutOfTheNamedFoldersAreFollowedOnlyWhenAsked)
{
    png("src/a.png", 0xFF0000);
    png("outside/p.png", 0x00FF00);
    png("m/p.png", 0x00FF00);
    std::error_code linked;
    std::filesystem::create_directory_symlink(dir.filePath("outside"), dir.filePath("src/elsewhere"), linked);
    if (!linked)
        std::filesystem::create_directory_symlink(dir.path(), dir.filePath("src/up"), linked);
#ifdef _WIN32
    if (linked)
        GTEST_SKIP() << "no link could be made here: " << linked.message();
#endif
    ASSERT_FALSE(linked) << linked.message();

    const Outcome kept = run({"--pairs", "--operation", "delete", "--recursive", "--source", "src", "--match", "m"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("outside/p.png")));
    for (const char* link : {"src/elsewhere", "src/up"}) {
        const std::string note
            = "quillon-match: Folder link not followed, it leads out of the folders given: " + path(link) + "\n";
        EXPECT_EQ(occurrences(kept.err, note), 1) << kept.err;
    }

    const Outcome followed = run({"--pairs", "--recursive", "--follow-links", "--source", "src", "--match", "m"});
    EXPECT_EQ(followed.status, 0) << followed.err;
    EXPECT_EQ(followed.err.find("Folder link not followed"), std::string::npos) << followed.err;
    EXPECT_EQ(followed.out, path("src/elsewhere/p.png") + "\t" + path("m/p.png") + "\tok\n");
}

TEST_F(QuillonMatchTest, CopyReplacesOnlyWithOverwrite)
{
    png("src/a.png", 0xFF0000);
    png("m/b.png", 0xFF0000);
    const std::string old = png("out/a.png", 0x123456, 2, 2);
    const std::string out = path("out");
    const std::string before = readFileBytes(old);

    const Outcome kept = run({"--operation", "copy", "--output", out, "--source", "src", "--match", "m"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.out.find("[!] Error Copying file 'a.png' to '" + out + "'.\r\n\r\n"), std::string::npos) << kept.out;
    // Why, on standard error: the report stays the design's.
    EXPECT_NE(kept.err.find("quillon-match: Cannot copy \"" + path("src/a.png") + "\" to \""
                  + modFiles::AddBackslash(out) + "\": \"" + old + "\" already exists and was not replaced\n"),
        std::string::npos)
        << kept.err;
    EXPECT_EQ(readFileBytes(old), before);

    const Outcome replaced
        = run({"--operation", "copy", "--overwrite", "--output", out, "--source", "src", "--match", "m"});
    EXPECT_EQ(replaced.status, 0) << replaced.out;
    EXPECT_NE(replaced.out.find("> Copied file 'a.png' to '" + out + "'."), std::string::npos);
    EXPECT_EQ(readFileBytes(old), readFileBytes(dir.filePath("src/a.png")));
    EXPECT_EQ(readFileBytes(testPath(dir, "xdg-data/Trash/files/a.png")), before);
}

TEST_F(QuillonMatchTest, ConvertThroughOutputReplacesNothingWhenItsRenameCannotSucceed)
{
    png("src/a.png", 0xFF0000);
    png("m/b.png", 0xFF0000);
    const std::string inOutput = dir.filePath("out/a.png");
    const std::string taken = dir.filePath("out/b.png");
    const std::string userFile = readFileBytes(png("out/a.png", 0x123456, 2, 2));
    const std::string takenFile = readFileBytes(png("out/b.png", 0x654321, 2, 2));
    const std::string out = path("out");

    const Outcome refused = run({"--operation", "convert", "--output", out, "--source", "src", "--match", "m"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("!\r\n[!] Error Renaming file 'a.png' to 'b.png'.\r\n\r\n"), std::string::npos)
        << refused.out;
    EXPECT_NE(refused.err.find("a file of that name already exists"), std::string::npos) << refused.err;
    EXPECT_EQ(readFileBytes(inOutput), userFile);
    EXPECT_EQ(readFileBytes(taken), takenFile);

    // Once the name is free, the file in the copy's way goes to the trash.
    ASSERT_TRUE(std::filesystem::remove(taken));
    const Outcome converted = run({"--operation", "convert", "--output", out, "--source", "src", "--match", "m"});
    EXPECT_EQ(converted.status, 0) << converted.out;
    EXPECT_EQ(readFileBytes(taken), readFileBytes(dir.filePath("src/a.png")));
    EXPECT_EQ(readFileBytes(testPath(dir, "xdg-data/Trash/files/a.png")), userFile);
}

TEST_F(QuillonMatchTest, ConvertRenamesAndDeleteTrashes)
{
    png("src/a.png", 0xFF0000);
    png("src/b.png", 0x00FF00);
    png("m/new-a.png", 0xFF0000);
    const Outcome converted = run({"--operation", "convert", "--source", "src", "--match", "m"});
    EXPECT_EQ(converted.status, 0) << converted.out;
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("src/new-a.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("src/a.png")));
    EXPECT_NE(converted.out.find("> Renamed file 'a.png' to 'new-a.png'."), std::string::npos);

    const Outcome deleted = run({"--pairs", "--operation", "delete", "--source", "src", "--match", "m"});
    EXPECT_EQ(deleted.status, 0);
    EXPECT_EQ(deleted.out, path("src/new-a.png") + "\t" + path("m/new-a.png") + "\tok\n");
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("src/new-a.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("src/b.png")));
}

TEST_F(QuillonMatchTest, ToleranceAndStretchingOptionsReachTheRun)
{
    png("src/a.png", 0x808080, 8, 8);
    png("m/near.png", 0x808080, 8, 8, 0x000009); // one channel of one pixel off by 9
    png("m/tall.png", 0x808080, 8, 10);
    EXPECT_EQ(run({"--pairs", "--multiple", "--source", "src", "--match", "m"}).out,
        path("src/a.png") + "\t" + path("m/tall.png") + "\tok\n");
    EXPECT_EQ(run({"--pairs", "--multiple", "--tolerance", "9", "--source", "src", "--match", "m"}).out,
        path("src/a.png") + "\t" + path("m/near.png") + "\tok\n" + path("src/a.png") + "\t" + path("m/tall.png")
            + "\tok\n");
    EXPECT_EQ(run({"--pairs", "--no-ignore-stretch", "--source", "src", "--match", "m"}).out, "");
    const Outcome header = run({"--no-ignore-stretch", "--source", "src", "--match", "m"});
    EXPECT_NE(header.out.find("\t   > Flags: NONE\r\n"), std::string::npos);
}

} // namespace
