// The fast run's stages hand their results on as values: the lists in path ids that every later stage reads,
// and what the run's own operations changed, which decides the Match positions the walk judges one by one.
#include "lists/TextureList.h"
#include "matching/FastRunChanges.h"
#include "matching/FastRunEvents.h"
#include "matching/FastRunLists.h"
#include "matching/RunEffects.h"
#include "matching/RunState.h"
#include "matching/TextureStore.h"
#include "support/FakeRunHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace {

std::vector<int32_t> positionsOf(const fastrun::PathLists& lists, int id)
{
    const auto span = lists.matchPositionsOf(id);
    return {span.begin(), span.end()};
}

// What listing the paths works with: two lists, the run's state and events, and the store the paths go into.
struct ListingRun
{
    FakeRunHost host;
    TextureList source;
    TextureList match;
    RunState state;
    RunEffects effects{host, source, match, state};
    FastRunEvents events{host, state, effects, std::chrono::milliseconds(0)};
    TextureStore store{TextureStore::kDefaultBudgetBytes, 0};

    std::optional<fastrun::PathLists> list()
    {
        state.N = source.EntryCount();
        state.M = match.EntryCount();
        return fastrun::listPaths(source, state.N, match, state.M, store, events);
    }
};

TEST(FastRunStages, ListingGivesEachPathOneIdAndEveryMatchPositionOfIt)
{
    ListingRun run;
    run.source.AddEntry(0, EntryKind::Folder, "src", "/t/src");
    run.source.AddEntry(0, EntryKind::Texture, "a.png", "/t/src/a.png");
    run.source.AddEntry(0, EntryKind::Texture, "b.png", "/t/b.png");
    run.match.AddEntry(0, EntryKind::Texture, "b.png", "/t/b.png");
    run.match.AddEntry(0, EntryKind::Folder, "m", "/t/m");
    run.match.AddEntry(0, EntryKind::Texture, "c.png", "/t/m/c.png");
    run.match.AddEntry(0, EntryKind::Texture, "b.png", "/t/b.png");
    run.match.AddEntry(0, EntryKind::Texture, "b.png", "/t/b.png");
    run.state.RunActive = true;
    const auto lists = run.list();
    ASSERT_TRUE(lists.has_value());

    const int a = run.store.find("/t/src/a.png");
    const int b = run.store.find("/t/b.png");
    const int c = run.store.find("/t/m/c.png");
    EXPECT_EQ(lists->paths(), 3u);
    EXPECT_EQ(lists->sourceIdAt, (std::vector<int>{-1, a, b}));
    EXPECT_EQ(lists->matchIdAt, (std::vector<int>{b, -1, c, b, b}));
    EXPECT_EQ(positionsOf(*lists, a), std::vector<int32_t>{});
    EXPECT_EQ(positionsOf(*lists, b), (std::vector<int32_t>{1, 4, 5}));
    EXPECT_EQ(positionsOf(*lists, c), std::vector<int32_t>{3});
}

TEST(FastRunStages, AStopWhileListingGivesNoLists)
{
    ListingRun run;
    run.source.AddEntry(0, EntryKind::Texture, "a.png", "/t/a.png");
    run.match.AddEntry(0, EntryKind::Texture, "a.png", "/t/a.png");
    run.state.RunActive = true;
    run.host.atEvent(1, [&run] { run.state.AbortRequested = true; });
    EXPECT_FALSE(run.list().has_value());
    EXPECT_FALSE(run.state.AbortRequested); // cleared, as the loop does
}

// A prepared run of one file under two spellings (ids 0 and 2, at Match positions 1 and 3), and a file that
// could not be opened (id 1, Match position 2), each as the walk's changes see them.
class FastRunChangesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.write("a.png", "not read");
        spellings = {file, dir.filePath("./a.png")};
        ASSERT_EQ(store.intern(spellings[0]), 0);
        ASSERT_EQ(store.intern(dir.filePath("broken.png")), 1);
        ASSERT_EQ(store.intern(spellings[1]), 2);
        prepared.lists.matchIdAt = {0, 1, 2};
        prepared.lists.matchPositionsFrom = {0, 1, 2, 3};
        prepared.lists.matchPositions = {1, 2, 3};
        const auto identity = modFiles::fileIdentity(file);
        ASSERT_TRUE(identity.has_value());
        prepared.idsByIdentity = {{*identity, 0}, {*identity, 2}};
        prepared.failedPositions = {2};
    }

    TempFolder dir;
    std::string file;
    std::vector<std::string> spellings;
    TextureStore store{TextureStore::kDefaultBudgetBytes, 0};
    fastrun::PreparedRun prepared{fastrun::PathLists{}, 8, true};
};

TEST_F(FastRunChangesTest, ATouchedFileChangesEverySpellingOfIt)
{
    for (const std::string& touched : spellings) {
        fastrun::FastRunChanges changes(prepared, store);
        changes.forgetTouched({touched});
        EXPECT_TRUE(changes.changed(0)) << touched;
        EXPECT_FALSE(changes.changed(1)) << touched;
        EXPECT_TRUE(changes.changed(2)) << touched;
        EXPECT_EQ(changes.changedPositions(), (std::set<int32_t>{1, 3})) << touched;
        EXPECT_EQ(changes.failedPositions(), std::set<int32_t>{2}) << touched;
    }
}

TEST_F(FastRunChangesTest, AChangedFileThatCouldNotBeOpenedIsJudgedAgainNotReportedTwice)
{
    fastrun::FastRunChanges changes(prepared, store);
    changes.forgetTouched({dir.filePath("broken.png"), dir.filePath("never-listed.png")});
    EXPECT_TRUE(changes.changed(1));
    EXPECT_FALSE(changes.changed(0));
    EXPECT_EQ(changes.changedPositions(), std::set<int32_t>{2});
    EXPECT_TRUE(changes.failedPositions().empty());
    EXPECT_EQ(prepared.failedPositions, std::set<int32_t>{2}); // the prepared run stays as it was handed on
}

} // namespace
