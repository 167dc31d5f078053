#include "FaultScene.h"
#include "support/TextChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string shown(const std::string& s)
{
    return shownPath(s);
}

class RunOverFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scene.isValid());
        setenv("XDG_DATA_HOME", scene.path("xdg").c_str(), 1);
        rig.host.wallTime = std::chrono::hours(10) + std::chrono::minutes(20) + std::chrono::seconds(30);
        rig.host.defaultYesNo = MessageAnswer::No;
    }

    FaultScene scene;
    RunRig rig;
};

// --- Names the file system allows and a careless program would not ------------------------------------------

struct NameCase
{
    const char* label;
    std::string sourceName;
    std::string matchName;
    OperationKind operation;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

std::vector<NameCase> nameCases()
{
    const std::vector<std::pair<const char*, std::pair<std::string, std::string>>> names = {
        {"Spaces", {"with space.png", " lead and trail .png"}},
        {"Quotes", {"it's \"quoted\".png", "\"q\" 'b' `c`.png"}},
        {"ControlCharacters", {"new\nline.png", "tab\tand\rreturn.png"}},
        {"NonAscii",
            {"\xc3\xbcn\xc3\xaf"
             "c\xc3\xb6"
             "d\xc3\xa9 \xc3\x9f.png",
                "\xe6\x97\xa5\xe6\x9c\xac.png"}},
        {"InvalidUtf8", {"\xff\xfe bad.png", "\xc3\x28 also bad.png"}},
        {"ShellCharacters", {"$(x) *?[a]|;&.png", "-dash %s %n \\back.png"}},
        {"Hidden", {".hidden.png", ".also hidden.PNG"}},
    };
    std::vector<NameCase> cases;
    for (const auto& [label, pair] : names) {
        for (OperationKind op : {OperationKind::Convert, OperationKind::Copy, OperationKind::Delete})
            cases.push_back({label, pair.first, pair.second, op});
    }
    return cases;
}

std::string nameCaseName(const testing::TestParamInfo<NameCase>& info)
{
    const char* op = info.param.operation == OperationKind::Convert ? "Convert"
        : info.param.operation == OperationKind::Copy               ? "Copy"
                                                                    : "Delete";
    return std::string(info.param.label) + "_" + op;
}

class OddNames : public RunOverFiles, public testing::WithParamInterface<NameCase>
{ };

TEST_P(OddNames, AreListedMatchedActedOnAndReportedAsTheyAre)
{
    const NameCase& c = GetParam();
    scene.put("src/" + c.sourceName, "A");
    scene.put("match/" + c.matchName, "B");
    scene.makeFolder("out");
    rig.add(rig.source, scene.root(), "src");
    rig.add(rig.match, scene.root(), "match");
    ASSERT_EQ(textureKeys(rig.source), c.sourceName + ":IMG");
    ASSERT_EQ(textureKeys(rig.match), c.matchName + ":IMG");
    rig.options.operation = c.operation;
    if (c.operation == OperationKind::Copy)
        rig.options.outputFolderText = scene.path("out");
    const std::vector<std::string> before = scene.snapshot();

    rig.run.cmdStart_Click(rig.options);

    std::vector<std::string> lines{
        "Successfully matched '" + shown(c.sourceName) + "' to '" + shown(c.matchName) + "'!"};
    std::vector<std::string> delta;
    std::vector<std::string> trash;
    switch (c.operation) {
    case OperationKind::Convert:
        lines.push_back("> Renamed file '" + shown(c.sourceName) + "' to '" + shown(c.matchName) + "'.");
        delta = {"-src/" + c.sourceName, "+src/" + c.matchName + "=A"};
        break;
    case OperationKind::Copy:
        lines.push_back("> Copied file '" + shown(c.sourceName) + "' to '<R>/out'.");
        delta = {"+out/" + c.sourceName + "=A"};
        break;
    default:
        lines.push_back("> Deleted file '" + shown(c.sourceName) + "'.");
        delta = {"-src/" + c.sourceName};
        trash = {"A"};
        break;
    }
    lines.insert(lines.end(), {"Textures Scanned: 4", "Textures Matched: 1", "Errors: 0"});
    EXPECT_EQ(joined(eventLines(rig.host.report, scene.root()), "|"), joined(lines, "|"));
    EXPECT_EQ(textureKeys(rig.source), c.sourceName + ":MATCH");
    EXPECT_EQ(scene.snapshot(), applyDelta(before, delta));
    EXPECT_EQ(scene.trash(), trash);
}

INSTANTIATE_TEST_SUITE_P(Table, OddNames, testing::ValuesIn(nameCases()), nameCaseName);

// --- Long paths ---------------------------------------------------------------------------------------------

struct DepthCase
{
    const char* label;
    std::size_t folderLength; // of the Source file's folder, as a full path
    OperationKind operation;
};

void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << c.label;
}

class LongPaths : public RunOverFiles, public testing::WithParamInterface<DepthCase>
{ };

// A Source file whose folder's path comes near PATH_MAX or passes it is loaded, matched and acted on like any
// other: paths are the file system's, not a buffer's.
TEST_P(LongPaths, SourceDeepDownIsActedOn)
{
    const DepthCase& c = GetParam();
    const std::string deep = scene.makeDeepFolder("deep", c.folderLength);
    ASSERT_EQ(scene.path(deep).size(), c.folderLength);
    scene.put(deep + "/a.png", "A");
    scene.put("match/b.png", "B");
    scene.makeFolder("out");
    rig.add(rig.source, scene.root(), "deep", true);
    rig.add(rig.match, scene.root(), "match");
    ASSERT_EQ(textureKeys(rig.source), "a.png:IMG");
    rig.options.operation = c.operation;
    if (c.operation == OperationKind::Copy)
        rig.options.outputFolderText = scene.path("out");
    const std::vector<std::string> before = scene.snapshot();

    rig.run.cmdStart_Click(rig.options);

    std::vector<std::string> delta;
    std::vector<std::string> trash;
    std::string done;
    switch (c.operation) {
    case OperationKind::Convert:
        done = "> Renamed file 'a.png' to 'b.png'.";
        delta = {"-" + deep + "/a.png", "+" + deep + "/b.png=A"};
        break;
    case OperationKind::Copy:
        done = "> Copied file 'a.png' to '<R>/out'.";
        delta = {"+out/a.png=A"};
        break;
    default:
        done = "> Deleted file 'a.png'.";
        delta = {"-" + deep + "/a.png"};
        trash = {"A"};
        break;
    }
    const std::vector<std::string> events = eventLines(rig.host.report, scene.root());
    ASSERT_GE(events.size(), 2u) << rig.host.report;
    EXPECT_EQ(events[0], "Successfully matched 'a.png' to 'b.png'!");
    EXPECT_EQ(events[1], done);
    EXPECT_EQ(textureKeys(rig.source), "a.png:MATCH");
    EXPECT_EQ(scene.snapshot(), applyDelta(before, delta));
    EXPECT_EQ(scene.trash(), trash);
}

std::string depthCaseName(const testing::TestParamInfo<DepthCase>& info)
{
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(NearPathMax, LongPaths,
    testing::Values(DepthCase{"Convert", PATH_MAX - 12, OperationKind::Convert},
        DepthCase{"Copy", PATH_MAX - 12, OperationKind::Copy},
        DepthCase{"Delete", PATH_MAX - 12, OperationKind::Delete}),
    depthCaseName);

INSTANTIATE_TEST_SUITE_P(PastPathMax, LongPaths,
    testing::Values(DepthCase{"Convert", PATH_MAX + 300, OperationKind::Convert},
        DepthCase{"Copy", PATH_MAX + 300, OperationKind::Copy},
        DepthCase{"Delete", PATH_MAX + 300, OperationKind::Delete}),
    depthCaseName);

// --- Links ------------------------------------------------------------------------------------------------

// An added folder holding links back to itself and links that lead nowhere: the addition ends, each texture is
// listed once, and the run acts on the real files only.
TEST_F(RunOverFiles, SymbolicLinkLoopsInsideAnAddedFolder)
{
    scene.populate(false, false);
    scene.makeLink("src/loop", ".");
    scene.makeFolder("src/sub");
    scene.makeLink("src/sub/back", "..");
    scene.makeLink("src/self.png", "self.png");
    scene.makeLink("src/ring1.png", "ring2.png");
    scene.makeLink("src/ring2.png", "ring1.png");
    rig.add(rig.source, scene.root(), "src", true);
    rig.add(rig.match, scene.root(), "match", true);
    ASSERT_EQ(textureKeys(rig.source), "a.png:IMG,c.png:IMG");
    rig.options.operation = OperationKind::Convert;
    const std::vector<std::string> before = scene.snapshot();

    rig.run.cmdStart_Click(rig.options);

    EXPECT_EQ(textureKeys(rig.source), "a.png:MATCH,c.png:MATCH");
    EXPECT_EQ(textureKeys(rig.match), "b.png:MATCH,d.png:MATCH");
    EXPECT_EQ(scene.snapshot(), applyDelta(before, {"-src/a.png", "+src/b.png=A", "-src/c.png", "+src/d.png=C"}));
    EXPECT_TRUE(contains(eventLines(rig.host.report, scene.root()), "Errors: 0"));
}

// The Source folder itself becomes a link loop during the run: its files cannot be reached, each is one error.
TEST_F(RunOverFiles, SourceFolderTurnsIntoALinkLoopBeforeItsTurn)
{
    scene.populate(false, false);
    rig.add(rig.source, scene.root(), "src");
    rig.add(rig.match, scene.root(), "match");
    rig.options.operation = OperationKind::Delete;
    rig.host.atEvent(1, [this] {
        scene.remove("src");
        scene.makeLink("src", "src");
    });
    const std::vector<std::string> before = scene.snapshot();

    rig.run.cmdStart_Click(rig.options);

    EXPECT_EQ(textureKeys(rig.source), "a.png:ERROR,c.png:ERROR");
    EXPECT_EQ(scene.snapshot(), applyDelta(before, {"-src", "+src->src"}));
    EXPECT_TRUE(contains(eventLines(rig.host.report, scene.root()), "Errors: 2"));
    EXPECT_EQ(scene.trash(), std::vector<std::string>{});
}

} // namespace
