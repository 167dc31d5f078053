#include "matching/ApplyOperation.h"

#include "files/FileStamp.h"

#include "support/FakeRunHost.h"
#include "support/TempFolder.h"
#include "support/TextChecks.h"
#include "support/TrashHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace {

// Every file under root but the trash, with its content.
std::map<std::string, std::string> filesUnder(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && !path.starts_with(root + "/xdg-data/"))
            files[path] = readFileBytes(path);
    }
    return files;
}

// The files that were made, changed or removed between two looks.
std::vector<std::string> changedFiles(
    const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before) {
        const auto it = after.find(path);
        if (it == after.end() || it->second != bytes)
            changed.push_back(path);
    }
    for (const auto& [path, bytes] : after) {
        if (!before.count(path))
            changed.push_back(path);
    }
    return changed;
}

struct OperationCase
{
    const char* name;
    OperationKind operation;
    const char* sourceName; // in src/
    std::vector<std::string> existing; // files made before the call, relative to the test folder
    bool mirror; // act through the mirror folder hd/
    const char* output; // "" none, else relative to the test folder, as typed (a trailing "/" stays)
    std::vector<std::string> lines; // the block after its first line; <out> is the output folder as typed
    bool ok;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    // "file=origin": file holds what origin held before the call (every made file holds its own relative path).
    std::vector<std::string> holds = {};
};

void PrintTo(const OperationCase& c, std::ostream* os)
{
    *os << c.name;
}

// A test folder whose trash lies inside it, with an output folder out/.
template <class Param> class TrashInTestFolder : public ::testing::TestWithParam<Param>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (const char* dataHome = std::getenv("XDG_DATA_HOME"))
            m_dataHome = dataHome;
        setTrashHome(dir.mkdir("xdg-data"));
        dir.mkdir("out");
        host.wallTime = std::chrono::hours(1) + std::chrono::minutes(2) + std::chrono::seconds(3);
    }

    void TearDown() override
    {
        emptyTestTrash();
        if (m_dataHome)
            setTrashHome(m_dataHome->c_str());
        else
            clearTrashHome();
    }

    TempFolder dir;
    FakeRunHost host;

private:
    std::optional<std::string> m_dataHome;
};

class ApplyOperationCases : public TrashInTestFolder<OperationCase>
{ };

TEST_P(ApplyOperationCases, WritesItsBlockAndActsOnTheRightFile)
{
    const OperationCase& c = GetParam();
    for (const std::string& file : c.existing)
        dir.write(file, file);
    OperationFolders folders;
    if (c.mirror)
        folders.mirrorFolder = dir.filePath("hd");
    const std::string outputText = *c.output ? dir.filePath(std::string(c.output)) : std::string();
    folders.outputFolder = outputText;

    const OperationPlan plan = PlanOperation(
        c.operation, dir.filePath(std::string("src/") + c.sourceName), dir.filePath("m/b.png"), folders);
    const auto before = filesUnder(dir.path());

    const bool ok = ApplyOperation(host, plan) == OperationOutcome::Done;

    std::string expected = std::string("[01:02:03] Successfully matched '") + c.sourceName + "' to 'b.png'!\r\n";
    for (const std::string& line : c.lines)
        expected += replaceAll(line, "<out>", outputText) + "\r\n";
    expected += std::string("\r\n");
    EXPECT_EQ(host.report, expected);
    EXPECT_EQ(ok, c.ok);
    for (const std::string& file : c.present)
        EXPECT_TRUE(std::filesystem::exists(testPath(dir, file))) << file;
    for (const std::string& file : c.absent)
        EXPECT_FALSE(std::filesystem::exists(testPath(dir, file))) << file;
    for (const std::string& pair : c.holds) {
        const std::size_t equals = pair.find('=');
        ASSERT_NE(equals, std::string::npos);
        EXPECT_EQ(readFileBytes(testPath(dir, pair.substr(0, equals))), pair.substr(equals + 1)) << pair;
    }
    // A run that keeps pictures of files learns from the plan alone which of them the operation changed.
    std::vector<std::string> touched;
    for (const std::string& path : plan.touchedPaths)
        touched.push_back(std::filesystem::path(path).lexically_normal().string());
    for (const std::string& path : changedFiles(before, filesUnder(dir.path())))
        EXPECT_TRUE(contains(touched, path)) << path << " is not in the plan";
    // Only a Copy that finds the file in place asks; none of these does.
    EXPECT_TRUE(host.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyOperationCases,
    ::testing::Values(
        OperationCase{"Report", OperationKind::Report, "a.png", {"src/a.png"}, false, "", {}, true, {"src/a.png"}, {}},
        OperationCase{"ConvertRenamesInPlace", OperationKind::Convert, "a.png", {"src/a.png"}, false, "",
            {"> Renamed file 'a.png' to 'b.png'."}, true, {"src/b.png"}, {"src/a.png"}},
        OperationCase{"ConvertOntoItsOwnName", OperationKind::Convert, "b.png", {"src/b.png"}, false, "",
            {"[!] Error Renaming file 'b.png' to 'b.png'."}, false, {"src/b.png"}, {}},
        OperationCase{"ConvertNeverReplacesByRenaming", OperationKind::Convert, "a.png", {"src/a.png", "src/b.png"},
            false, "", {"[!] Error Renaming file 'a.png' to 'b.png'."}, false, {"src/a.png", "src/b.png"}, {}},
        OperationCase{"ConvertThroughOutputFolder", OperationKind::Convert, "a.png", {"src/a.png"}, false, "out",
            {"> Copied file 'a.png' to '<out>'.", "> Renamed file 'a.png' to 'b.png'."}, true,
            {"src/a.png", "out/b.png"}, {"out/a.png", "src/b.png"}, {"out/b.png=src/a.png", "src/a.png=src/a.png"}},
        // The file replaced goes to the trash.
        OperationCase{"ConvertReplacesInOutputWithoutAsking", OperationKind::Convert, "a.png",
            {"src/a.png", "out/a.png"}, false, "out",
            {"> Copied file 'a.png' to '<out>'.", "> Renamed file 'a.png' to 'b.png'."}, true, {"out/b.png"},
            {"out/a.png"}, {"out/b.png=src/a.png", "xdg-data/Trash/files/a.png=out/a.png"}},
        // A rename bound to fail is found before the copy: nothing is copied, nothing replaced.
        OperationCase{"ConvertWhoseRenameInOutputIsRefused", OperationKind::Convert, "a.png",
            {"src/a.png", "out/b.png"}, false, "out", {"[!] Error Renaming file 'a.png' to 'b.png'."}, false,
            {"src/a.png", "out/b.png"}, {"out/a.png", "src/b.png"}, {"out/b.png=out/b.png"}},
        OperationCase{"ConvertWhoseRenameInOutputIsRefusedReplacesNothing", OperationKind::Convert, "a.png",
            {"src/a.png", "out/a.png", "out/b.png"}, false, "out", {"[!] Error Renaming file 'a.png' to 'b.png'."},
            false, {"src/a.png"}, {"src/b.png", "xdg-data/Trash/files/a.png"},
            {"out/a.png=out/a.png", "out/b.png=out/b.png"}},
        OperationCase{"ConvertOntoItsOwnNameThroughOutputFolder", OperationKind::Convert, "b.png",
            {"src/b.png", "out/b.png"}, false, "out", {"[!] Error Renaming file 'b.png' to 'b.png'."}, false,
            {"src/b.png"}, {"xdg-data/Trash/files/b.png"}, {"out/b.png=out/b.png"}},
        OperationCase{"ConvertWhoseCopyFailsRenamesNothing", OperationKind::Convert, "a.png", {"src/a.png"}, false,
            "missing", {"[!] Error Copying file 'a.png' to '<out>'."}, false, {"src/a.png"}, {"src/b.png"}},
        // An output folder that is the Source's own folder under another spelling: no copy onto itself, so the
        // Source is not renamed either.
        OperationCase{"ConvertIntoTheSourcesOwnFolderRenamesNothing", OperationKind::Convert, "a.png", {"src/a.png"},
            false, "src/.", {"[!] Error Copying file 'a.png' to '<out>'."}, false, {"src/a.png"}, {"src/b.png"},
            {"src/a.png=src/a.png"}},
        OperationCase{"ConvertMirrorThroughOutputFolder", OperationKind::Convert, "a.png", {"src/a.png", "hd/a.png"},
            true, "out", {"> Copied file 'a.png' to '<out>'.", "> Renamed file 'a.png' to 'b.png'."}, true,
            {"src/a.png", "hd/a.png", "out/b.png"}, {"out/a.png", "hd/b.png", "src/b.png"},
            {"out/b.png=hd/a.png", "src/a.png=src/a.png", "hd/a.png=hd/a.png"}},
        OperationCase{"ConvertMissingMirrorFileThroughOutputFolder", OperationKind::Convert, "a.png", {"src/a.png"},
            true, "out", {"[!] Error Copying file 'a.png' to '<out>'."}, false, {"src/a.png"},
            {"out/a.png", "out/b.png", "src/b.png"}},
        OperationCase{"ConvertMirrorFileByNameOnly", OperationKind::Convert, "a.png",
            {"src/a.png", "hd/a.png", "hd/src/a.png"}, true, "", {"> Renamed file 'a.png' to 'b.png'."}, true,
            {"src/a.png", "hd/b.png", "hd/src/a.png"}, {"hd/a.png"}},
        OperationCase{"ConvertMissingMirrorFile", OperationKind::Convert, "a.png", {"src/a.png"}, true, "",
            {"[!] Error Renaming file 'a.png' to 'b.png'."}, false, {"src/a.png"}, {"hd/b.png"}},
        OperationCase{"Copy", OperationKind::Copy, "a.png", {"src/a.png"}, false, "out",
            {"> Copied file 'a.png' to '<out>'."}, true, {"src/a.png", "out/a.png"}, {}},
        OperationCase{"CopyQuotesTheFolderAsTyped", OperationKind::Copy, "a.png", {"src/a.png"}, false, "out/",
            {"> Copied file 'a.png' to '<out>'."}, true, {"out/a.png"}, {}},
        OperationCase{"CopyIntoMissingFolder", OperationKind::Copy, "a.png", {"src/a.png"}, false, "missing",
            {"[!] Error Copying file 'a.png' to '<out>'."}, false, {"src/a.png"}, {"missing"}},
        OperationCase{"CopyWithoutOutputFolder", OperationKind::Copy, "a.png", {"src/a.png"}, false, "",
            {"[!] Error Copying file 'a.png' to ''."}, false, {"src/a.png"}, {}},
        OperationCase{"CopyFromMirror", OperationKind::Copy, "a.png", {"src/a.png", "hd/a.png"}, true, "out",
            {"> Copied file 'a.png' to '<out>'."}, true, {"src/a.png", "hd/a.png", "out/a.png"}, {},
            {"out/a.png=hd/a.png"}},
        OperationCase{"CopyMissingMirrorFile", OperationKind::Copy, "a.png", {"src/a.png"}, true, "out",
            {"[!] Error Copying file 'a.png' to '<out>'."}, false, {"src/a.png"}, {"out/a.png"}},
        // A folder of the Source's name in the output folder is in the way: it neither takes the copy nor is
        // renamed, and the report says the copy failed.
        OperationCase{"ConvertWithAFolderOfTheSourceNameInOutput", OperationKind::Convert, "a.png",
            {"src/a.png", "out/a.png/keep.png"}, false, "out", {"[!] Error Copying file 'a.png' to '<out>'."}, false,
            {"src/a.png", "out/a.png/keep.png"}, {"out/b.png", "out/a.png/a.png", "src/b.png"}},
        OperationCase{"CopyWithAFolderOfTheSourceNameInOutput", OperationKind::Copy, "a.png",
            {"src/a.png", "out/a.png/keep.png"}, false, "out", {"[!] Error Copying file 'a.png' to '<out>'."}, false,
            {"src/a.png", "out/a.png/keep.png"}, {"out/a.png/a.png"}},
        OperationCase{"DeleteToTrash", OperationKind::Delete, "a.png", {"src/a.png"}, false, "",
            {"> Deleted file 'a.png'."}, true, {"xdg-data/Trash/files/a.png"}, {"src/a.png"}},
        OperationCase{"DeleteMissingFile", OperationKind::Delete, "a.png", {}, false, "",
            {"[!] Error Deleting file 'a.png'."}, false, {}, {}},
        OperationCase{"DeleteMirrorFile", OperationKind::Delete, "a.png", {"src/a.png", "hd/a.png"}, true, "",
            {"> Deleted file 'a.png'."}, true, {"src/a.png"}, {"hd/a.png"}}),
    [](const ::testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });

class ApplyOperationReplace : public TrashInTestFolder<bool>
{ };

TEST_P(ApplyOperationReplace, CopyAsksBeforeReplacingAndObeysTheAnswer)
{
    const bool yes = GetParam();
    host.defaultYesNo = yes ? MessageAnswer::Yes : MessageAnswer::No;
    const std::string source = dir.write("src/a.png", "new");
    dir.write("out/a.png", "old");

    const OperationOutcome outcome = ApplyOperation(
        host, PlanOperation(OperationKind::Copy, source, "/m/b.png", {std::string(), dir.filePath("out")}));

    // A file the user keeps is a skip, not a failure.
    EXPECT_EQ(outcome, yes ? OperationOutcome::Done : OperationOutcome::Kept);
    const std::vector<std::string> asked = host.callsStartingWith("message ");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0],
        std::string("message Confirm File Replace: This folder already contains a file named 'a.png'. Do you want to "
                    "replace it? [question] -> ")
            + (yes ? std::string("Yes") : std::string("No")));
    EXPECT_EQ(readFileBytes(dir.filePath("out/a.png")), std::string(yes ? "new" : "old"));
    EXPECT_EQ(std::filesystem::exists(testPath(dir, "xdg-data/Trash/files/a.png")), yes);
    EXPECT_TRUE(contains(host.report,
        yes ? std::string("!\r\n> Copied file 'a.png' to '" + dir.filePath("out") + "'.\r\n\r\n")
            : std::string("!\r\n> Skipped file 'a.png': the file of its name in '" + dir.filePath("out")
                + "' was kept.\r\n\r\n")))
        << host.report;
}

INSTANTIATE_TEST_SUITE_P(Answers, ApplyOperationReplace, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? std::string("Yes") : std::string("No"); });

// Yes to All and No to All answer the rest of the run's questions, until the host forgets them.
struct StandingCase
{
    const char* name;
    std::vector<ReplaceAnswer> answers; // as the user gives them
    std::vector<OperationOutcome> outcomes; // of the copies of a, b and c
    int questions;
};

class ApplyOperationStanding : public TrashInTestFolder<StandingCase>
{ };

TEST_P(ApplyOperationStanding, AnswersStandForTheRestOfTheRun)
{
    const StandingCase& c = GetParam();
    const std::string out = dir.filePath("out");
    for (int round = 0; round < 2; ++round) {
        // The second round is the next run: nothing stands any more.
        host.forgetReplaceAnswers();
        host.replaceAnswers.assign(c.answers.begin(), c.answers.end());
        const std::size_t askedBefore = host.callsStartingWith("message ").size();
        for (int k = 0; k < 3; ++k) {
            const std::string name = std::string(1, static_cast<char>('a' + k)) + ".png";
            const std::string source = dir.write("src/" + name, "new " + name);
            dir.write("out/" + name, "old " + name);
            const OperationOutcome outcome
                = ApplyOperation(host, PlanOperation(OperationKind::Copy, source, "/m/x.png", {std::string(), out}));
            EXPECT_EQ(outcome, c.outcomes[k]) << name << " in round " << round;
            EXPECT_EQ(readFileBytes(dir.filePath("out/" + name)),
                (outcome == OperationOutcome::Done ? "new " : "old ") + name);
        }
        EXPECT_EQ(host.callsStartingWith("message ").size() - askedBefore, static_cast<std::size_t>(c.questions));
        emptyTestTrash();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ApplyOperationStanding,
    ::testing::Values(StandingCase{"YesToAll", {ReplaceAnswer::YesToAll},
                          {OperationOutcome::Done, OperationOutcome::Done, OperationOutcome::Done}, 1},
        StandingCase{"NoToAll", {ReplaceAnswer::NoToAll},
            {OperationOutcome::Kept, OperationOutcome::Kept, OperationOutcome::Kept}, 1},
        StandingCase{"NoThenYesToAll", {ReplaceAnswer::No, ReplaceAnswer::YesToAll},
            {OperationOutcome::Kept, OperationOutcome::Done, OperationOutcome::Done}, 2},
        StandingCase{"YesNoYes", {ReplaceAnswer::Yes, ReplaceAnswer::No, ReplaceAnswer::Yes},
            {OperationOutcome::Done, OperationOutcome::Kept, OperationOutcome::Done}, 3}),
    [](const ::testing::TestParamInfo<StandingCase>& info) { return std::string(info.param.name); });

TEST(ApplyOperationMultiple, ConvertWithOutputMakesOneCopyPerMatch)
{
    TempFolder dir;
    FakeRunHost host;
    const std::string source = dir.write("src/a.png", "a");
    const OperationFolders folders{std::string(), dir.mkdir("out")};

    EXPECT_EQ(ApplyOperation(host, PlanOperation(OperationKind::Convert, source, "/m/b.png", folders)),
        OperationOutcome::Done);
    EXPECT_EQ(ApplyOperation(host, PlanOperation(OperationKind::Convert, source, "/m/c.png", folders)),
        OperationOutcome::Done);

    EXPECT_EQ(readFileBytes(dir.filePath("out/b.png")), "a");
    EXPECT_EQ(readFileBytes(dir.filePath("out/c.png")), "a");
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("src/a.png")));
}

struct CauseCase
{
    const char* name;
    OperationKind operation;
    std::vector<std::string> existing;
    const char* output;
    const char* failedLine; // <out> is the output folder
    const char* cause; // what the cause line says
};

class ApplyOperationCauses : public ::testing::TestWithParam<CauseCase>
{ };

// The window's report says why an operation failed on a line of its own, under the design's error line.
TEST_P(ApplyOperationCauses, GoUnderTheErrorLine)
{
    const CauseCase& c = GetParam();
    TempFolder dir;
    FakeRunHost host;
    host.explainFailures = true;
    host.wallTime = std::chrono::hours(1) + std::chrono::minutes(2) + std::chrono::seconds(3);
    for (const std::string& file : c.existing)
        dir.write(file, file);
    const std::string outputText = *c.output ? dir.filePath(std::string(c.output)) : std::string();
    EXPECT_EQ(ApplyOperation(
                  host, PlanOperation(c.operation, dir.filePath("src/a.png"), "/m/b.png", {std::string(), outputText})),
        OperationOutcome::Failed);
    EXPECT_EQ(host.report,
        std::string("[01:02:03] Successfully matched 'a.png' to 'b.png'!\r\n")
            + replaceAll(c.failedLine, "<out>", outputText) + "\r\n\t   > Cause: " + std::string(c.cause) + "\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyOperationCauses,
    ::testing::Values(CauseCase{"RenameOntoATakenName", OperationKind::Convert, {"src/a.png", "src/b.png"}, "",
                          "[!] Error Renaming file 'a.png' to 'b.png'.", "a file of that name already exists"},
        CauseCase{"CopyOfAFileThatHasGone", OperationKind::Copy, {"out/keep.png"}, "out",
            "[!] Error Copying file 'a.png' to '<out>'.", "the file or its folder does not exist"}),
    [](const ::testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

// What happens to a file between its decode and the operation.
enum class Change
{
    None,
    Replaced, // another file put in its place under its name
    Rewritten, // the same file written over with other content
    Folder, // a folder, with a file in it, put in its place
    Gone,
};

struct CheckCase
{
    const char* name;
    OperationKind operation;
    bool mirror;
    const char* changed; // the file that changes: "src/a.png", "hd/a.png" or "m/b.png"
    Change change;
    const char* line; // after the first line; "" when the operation goes ahead
    const char* cause;
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyOperationChecks : public TrashInTestFolder<CheckCase>
{ };

void makeChange(const TempFolder& dir, const std::string& file, Change change)
{
    const std::string path = dir.filePath(file);
    switch (change) {
    case Change::None:
        break;
    case Change::Replaced: {
        const std::string other = dir.write("other.png", file);
        ASSERT_TRUE(moveOver(other, path));
        break;
    }
    case Change::Rewritten: {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(f.is_open());
        f << "another picture";
        break;
    }
    case Change::Folder:
        ASSERT_TRUE(std::filesystem::remove(path));
        dir.write(file + "/inside.png", "inside");
        break;
    case Change::Gone:
        ASSERT_TRUE(std::filesystem::remove(path));
        break;
    }
}

// The file acted on must still be the one compared (the mirror file at least a file), and with Convert so must
// the Match file whose name it takes; otherwise nothing is touched and the report says why.
TEST_P(ApplyOperationChecks, ActOnlyOnTheFilesCompared)
{
    const CheckCase& c = GetParam();
    host.explainFailures = true;
    const std::string source = dir.write("src/a.png", "a");
    const std::string match = dir.write("m/b.png", "b");
    dir.write("hd/a.png", "hd");
    const ComparedFiles compared{modFiles::findFile(source).stamp, modFiles::findFile(match).stamp};
    OperationFolders folders{std::string(), dir.filePath("out")};
    if (c.mirror)
        folders.mirrorFolder = dir.filePath("hd");
    const OperationPlan plan = PlanOperation(c.operation, source, match, folders, compared);
    makeChange(dir, std::string(c.changed), c.change);
    const auto before = filesUnder(dir.path());

    const bool ok = ApplyOperation(host, plan) == OperationOutcome::Done;

    const bool refused = *c.line != '\0';
    EXPECT_EQ(ok, !refused);
    const std::vector<std::string> changed = changedFiles(before, filesUnder(dir.path()));
    if (refused) {
        EXPECT_TRUE(changed.empty()) << joined(changed, " ");
        EXPECT_EQ(host.report,
            std::string("[01:02:03] Successfully matched 'a.png' to 'b.png'!\r\n") + std::string(c.line)
                + "\r\n\t   > Cause: \"" + dir.filePath(std::string(c.changed)) + "\" " + std::string(c.cause)
                + "\r\n\r\n");
    } else {
        EXPECT_FALSE(changed.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyOperationChecks,
    ::testing::Values(CheckCase{"DeleteUnchanged", OperationKind::Delete, false, "src/a.png", Change::None, "", ""},
        CheckCase{"DeleteReplaced", OperationKind::Delete, false, "src/a.png", Change::Replaced,
            "[!] Error: File 'a.png' has changed since it was compared; nothing done.",
            "was replaced or changed since it was compared"},
        CheckCase{"DeleteRewritten", OperationKind::Delete, false, "src/a.png", Change::Rewritten,
            "[!] Error: File 'a.png' has changed since it was compared; nothing done.",
            "was replaced or changed since it was compared"},
        CheckCase{"DeleteFolderInItsPlace", OperationKind::Delete, false, "src/a.png", Change::Folder,
            "[!] Error: File 'a.png' is not a file; nothing done.", "is not a file"},
        CheckCase{"ConvertReplaced", OperationKind::Convert, false, "src/a.png", Change::Replaced,
            "[!] Error: File 'a.png' has changed since it was compared; nothing done.",
            "was replaced or changed since it was compared"},
        CheckCase{"ConvertMatchReplaced", OperationKind::Convert, false, "m/b.png", Change::Replaced,
            "[!] Error: File 'b.png' has changed since it was compared; nothing done.",
            "was replaced or changed since it was compared"},
        CheckCase{"ConvertMatchGone", OperationKind::Convert, false, "m/b.png", Change::Gone, "", ""},
        CheckCase{"CopyReplaced", OperationKind::Copy, false, "src/a.png", Change::Replaced,
            "[!] Error: File 'a.png' has changed since it was compared; nothing done.",
            "was replaced or changed since it was compared"},
        // The mirror file was never decoded: another file there is acted on, a folder never.
        CheckCase{"DeleteMirrorReplaced", OperationKind::Delete, true, "hd/a.png", Change::Replaced, "", ""},
        CheckCase{"DeleteMirrorFolder", OperationKind::Delete, true, "hd/a.png", Change::Folder,
            "[!] Error: File 'a.png' is not a file; nothing done.", "is not a file"},
        CheckCase{"ConvertMirrorFolder", OperationKind::Convert, true, "hd/a.png", Change::Folder,
            "[!] Error: File 'a.png' is not a file; nothing done.", "is not a file"},
        CheckCase{"CopyMirrorFolder", OperationKind::Copy, true, "hd/a.png", Change::Folder,
            "[!] Error: File 'a.png' is not a file; nothing done.", "is not a file"},
        // With a mirror the Source file is not acted on, so its change does not matter.
        CheckCase{
            "DeleteMirrorWhenSourceReplaced", OperationKind::Delete, true, "src/a.png", Change::Replaced, "", ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace
