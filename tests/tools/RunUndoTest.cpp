// The journal of a run that changes files and its undo through quillon-match: after each operation the tree is
// as before the run, byte for byte; a file changed since the run is left alone and named; the journals are
// listed and forgotten.
#include "runs/RunsFolder.h"
#include "support/FolderTree.h"
#include "support/PngBuilder.h"
#include "support/TempFolder.h"
#include "support/TextChecks.h"
#include "support/TrashHome.h"
#include "tools/quillon-match/QuillonMatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

// The tree the cases work on: two Source files of which one has a match, a mirror file of each name, and an
// older file of the matched name in the output folder.
class RunUndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setTrashHome(dir.mkdir("xdg-data"));
        picture("tree/src/a.png", 0xFF0000);
        picture("tree/src/b.png", 0x00FF00);
        picture("tree/m/new-a.png", 0xFF0000);
        dir.write("tree/mirror/a.png", "the mirror's a");
        dir.write("tree/mirror/b.png", "the mirror's b");
        dir.write("tree/out/a.png", "an older a");
        std::string why;
        runsFolder = runs::runsFolder(why);
        ASSERT_FALSE(runsFolder.empty()) << why;
    }

    void TearDown() override { emptyTestTrash(); }

    void picture(const std::string& relative, uint32_t rgb)
    {
        std::vector<uint8_t> pixels;
        for (int k = 0; k < 16; ++k) {
            pixels.push_back(static_cast<uint8_t>(rgb >> 16));
            pixels.push_back(static_cast<uint8_t>(rgb >> 8));
            pixels.push_back(static_cast<uint8_t>(rgb));
        }
        const auto bytes = makeRgb8Png(4, 4, pixels);
        dir.write(relative, std::string(bytes.begin(), bytes.end()));
    }

    Outcome run(std::vector<std::string> args)
    {
        for (std::string& arg : args) {
            if (arg.rfind("tree/", 0) == 0)
                arg = dir.filePath(arg);
        }
        std::ostringstream out;
        std::ostringstream err;
        Outcome outcome;
        outcome.status = quillonMatchMain(args, dir.path(), out, err, {});
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }

    // The journal of the newest run (the runs folder of a Windows test program outlives the program).
    std::string newestJournal() const
    {
        const auto kept = runs::keptRuns(runsFolder);
        return kept.empty() ? std::string() : kept.back().path;
    }

    std::map<std::string, std::string> tree() const { return folderTree(dir.filePath("tree")); }

    TempFolder dir;
    std::string runsFolder;
};

struct UndoCase
{
    const char* name;
    std::vector<std::string> args;
};

class RunUndoAfter : public RunUndoTest, public ::testing::WithParamInterface<UndoCase>
{ };

TEST_P(RunUndoAfter, PutsTheTreeBackAsItWas)
{
    const auto before = tree();
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--source", "tree/src", "--match", "tree/m"});
    const Outcome done = run(args);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    ASSERT_NE(tree(), before);
    const std::string journal = newestJournal();
    ASSERT_FALSE(journal.empty());

    const Outcome undone = run({"--undo", journal});
    EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
    EXPECT_TRUE(contains(undone.out, " 0 left alone, 0 failed.")) << undone.out;
    EXPECT_EQ(tree(), before);
    const Outcome listed = run({"--list-runs"});
    EXPECT_TRUE(contains(listed.out, runs::keptRuns(runsFolder).back().name + "\t")) << listed.out;
    EXPECT_TRUE(contains(listed.out, "\tundone 2")) << listed.out;

    // A second undo touches nothing.
    const Outcome again = run({"--undo", journal});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(contains(again.out, "The run was undone already (")) << again.out;
    EXPECT_EQ(tree(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, RunUndoAfter,
    ::testing::Values(UndoCase{"Convert", {"--operation", "convert"}},
        UndoCase{"ConvertWithMirror", {"--operation", "convert", "--mirror", "tree/mirror"}},
        UndoCase{"ConvertWithMirrorAndOutput",
            {"--operation", "convert", "--mirror", "tree/mirror", "--output", "tree/out"}},
        UndoCase{"CopyReplacing", {"--operation", "copy", "--overwrite", "--output", "tree/out"}},
        UndoCase{"Delete", {"--operation", "delete"}}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// A file that changed after the run is left as it is, and so is what the step would have put back in its place.
struct ChangedCase
{
    const char* name;
    std::vector<std::string> args;
    const char* changed; // the file written over after the run
    const char* stays; // what must still be missing afterwards (the old name, or the file replaced)
};

class RunUndoRefuses : public RunUndoTest, public ::testing::WithParamInterface<ChangedCase>
{ };

TEST_P(RunUndoRefuses, AFileChangedSinceTheRun)
{
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--source", "tree/src", "--match", "tree/m"});
    ASSERT_EQ(run(args).status, 0);
    dir.write(GetParam().changed, "written after the run");
    const auto changed = tree();

    const Outcome undone = run({"--undo", newestJournal()});
    EXPECT_EQ(undone.status, 1);
    EXPECT_TRUE(contains(undone.out, "Left alone: ")) << undone.out;
    EXPECT_TRUE(contains(undone.out, dir.filePath(GetParam().changed))) << undone.out;
    EXPECT_TRUE(contains(undone.out, ": 0 taken back, 1 left alone, 0 failed.")) << undone.out;
    EXPECT_EQ(tree(), changed);
    EXPECT_FALSE(dir.exists(GetParam().stays));
    EXPECT_TRUE(contains(run({"--list-runs"}).out, "\tundone in part ")) << run({"--list-runs"}).out;
}

INSTANTIATE_TEST_SUITE_P(Table, RunUndoRefuses,
    ::testing::Values(ChangedCase{"RenamedFile", {"--operation", "convert"}, "tree/src/new-a.png", "tree/src/a.png"},
        ChangedCase{
            "Copy", {"--operation", "copy", "--overwrite", "--output", "tree/out"}, "tree/out/a.png", "tree/out/b.png"},
        // A new file where the trashed one was: the trashed one stays in the trash.
        ChangedCase{"DeletedFileReplaced", {"--operation", "delete"}, "tree/src/a.png", "tree/src/new-a.png"}),
    [](const ::testing::TestParamInfo<ChangedCase>& info) { return std::string(info.param.name); });

// A copy that replaced a file stays when the replaced file is no longer in the trash: taking the copy away
// would leave the folder with neither.
TEST_F(RunUndoTest, ACopyStaysWhenTheFileItReplacedIsGoneFromTheTrash)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Recycle Bin of a Windows test program is not its own to empty";
#else
    ASSERT_EQ(
        run({"--operation", "copy", "--overwrite", "--output", "tree/out", "--source", "tree/src", "--match", "tree/m"})
            .status,
        0);
    ASSERT_NE(readFileBytes(dir.filePath("tree/out/a.png")), "an older a");
    std::filesystem::remove_all(dir.filePath("xdg-data/Trash"));
    const auto afterRun = tree();

    const Outcome undone = run({"--undo", newestJournal()});
    EXPECT_EQ(undone.status, 1);
    EXPECT_TRUE(contains(undone.out, "Left alone: the copy \"" + dir.filePath("tree/out/a.png") + "\" stays: "))
        << undone.out;
    EXPECT_EQ(tree(), afterRun);
#endif
}

TEST_F(RunUndoTest, AReportKeepsNoJournalAndJournalsAreListedAndForgotten)
{
    const std::size_t kept = runs::keptRuns(runsFolder).size();
    ASSERT_EQ(run({"--source", "tree/src", "--match", "tree/m"}).status, 0);
    EXPECT_EQ(runs::keptRuns(runsFolder).size(), kept);

    ASSERT_EQ(run({"--operation", "convert", "--source", "tree/src", "--match", "tree/m"}).status, 0);
    ASSERT_EQ(runs::keptRuns(runsFolder).size(), kept + 1);
    const std::string name = runs::keptRuns(runsFolder).back().name;
    const Outcome listed = run({"--list-runs"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_TRUE(contains(listed.out, name + "\t")) << listed.out;
    EXPECT_TRUE(contains(listed.out, "\tconvert\t1 steps done\tnot undone\n")) << listed.out;

    const Outcome forgotten = run({"--forget-run", name});
    EXPECT_EQ(forgotten.status, 0) << forgotten.err;
    EXPECT_EQ(runs::keptRuns(runsFolder).size(), kept);
    EXPECT_FALSE(contains(run({"--list-runs"}).out, name));
    EXPECT_EQ(run({"--forget-run", name}).status, 2);
    // The rename stays: forgetting a run is not undoing it.
    EXPECT_TRUE(dir.exists("tree/src/new-a.png"));
}

TEST_F(RunUndoTest, UndoWithoutAJournalTakesTheLastRunNotUndone)
{
    ASSERT_EQ(run({"--operation", "convert", "--source", "tree/src", "--match", "tree/m"}).status, 0);
    ASSERT_TRUE(dir.exists("tree/src/new-a.png"));
    const Outcome undone = run({"--undo"});
    EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
    EXPECT_TRUE(dir.exists("tree/src/a.png"));
    EXPECT_FALSE(dir.exists("tree/src/new-a.png"));
#ifndef _WIN32
    // Every run of this test's own runs folder is undone now.
    const Outcome none = run({"--undo"});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(contains(none.err, "no run left to undo")) << none.err;
#endif
}

struct RunsArguments
{
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class RunUndoArguments : public RunUndoTest, public ::testing::WithParamInterface<RunsArguments>
{ };

TEST_P(RunUndoArguments, AreRefusedWithStatusTwo)
{
    const Outcome outcome = run(GetParam().args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(contains(outcome.err, GetParam().message)) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Table, RunUndoArguments,
    ::testing::Values(RunsArguments{"UndoWithARun", {"--undo", "--source", "tree/src"}, "--undo cannot be used with"},
        RunsArguments{"ListAndForget", {"--list-runs", "--forget-run", "x"}, "--list-runs cannot be used with"},
        RunsArguments{"ForgetWithoutJournal", {"--forget-run"}, "--forget-run needs a journal"},
        RunsArguments{"UndoOfNoJournal", {"--undo", "no-such.journal"}, "no journal \"no-such.journal\""},
        RunsArguments{"UndoOfNoRunJournal", {"--undo", "tree/out/a.png"}, "not a run journal"}),
    [](const ::testing::TestParamInfo<RunsArguments>& info) { return std::string(info.param.name); });

} // namespace
