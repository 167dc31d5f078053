// The fast run lets the window's events through while it works, and Pause, Stop and Turbo Mode act at those
// points: a stop leaves the lists in a state the loop could have been in, a pause changes nothing of the
// outcome, and a Source turn with Turbo Mode off goes to the pacing loop, after which the fast run forgets
// the files that turn's operation touched.
#include "lists/TextureList.h"
#include "matching/FastRun.h"
#include "matching/RunState.h"
#include "support/FakeRunHost.h"
#include "support/PngBuilder.h"
#include "support/TempFolder.h"
#include "support/TextChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

class FastRunEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.turbo = true;
        // Source i (1..6) is picture i; Match j is picture 7 - j, so every Source has one partner. Names are
        // appended: GCC 12 at -O3 gives a false -Wrestrict for a literal + a temporary string.
        for (int k = 1; k <= 6; ++k) {
            source.AddEntry(0, EntryKind::Texture, std::string("s").append(std::to_string(k)).append(".png"),
                write(("src/s" + std::to_string(k) + ".png"), k));
        }
        for (int k = 1; k <= 6; ++k) {
            match.AddEntry(0, EntryKind::Texture, std::string("m").append(std::to_string(k)).append(".png"),
                write(("match/m" + std::to_string(k) + ".png"), 7 - k));
        }
        state.N = source.EntryCount();
        state.M = match.EntryCount();
        state.TotalPairs = int64_t{state.N} * state.M;
        state.RunActive = true;
        state.RunInProgress = true;
        options.jobs = 2;
        options.eventInterval = std::chrono::milliseconds(0); // events at every point, so the test can aim
    }

    // Picture n; a near copy has one channel 3 off, within the default tolerance.
    std::string write(const std::string& relative, int picture, bool nearCopy = false)
    {
        std::vector<uint8_t> rgb(8 * 8 * 3, static_cast<uint8_t>(picture * 30));
        rgb[0] = static_cast<uint8_t>(picture);
        if (nearCopy)
            rgb[100] = static_cast<uint8_t>(rgb[100] + 3);
        return writePng(relative, makeRgb8Png(8, 8, rgb));
    }

    std::string writePng(const std::string& relative, const std::vector<uint8_t>& png)
    {
        return dir.write(relative, std::string(png.begin(), png.end()));
    }

    // A 1024 x 1024 picture of noise, which takes long to decode.
    static std::vector<uint8_t> slowPng()
    {
        std::vector<uint8_t> noise(1024 * 1024 * 3);
        uint32_t seed = 12345;
        for (uint8_t& byte : noise) {
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(seed >> 24);
        }
        return makeRgb8Png(1024, 1024, noise);
    }

    static std::string keys(const TextureList& list)
    {
        std::string text;
        list.forEachEntry([&text](const TextureEntry& e) { text += std::string(e.ImageKeyText()) + " "; });
        return text;
    }

    TempFolder dir;
    TextureList source{0};
    TextureList match{1};
    FakeRunHost host;
    RunState state;
    FastRunOptions options;
};

TEST_F(FastRunEvents, FinishesWithEveryPairCountedAndEventsLetThrough)
{
    FastRun run(host, source, match, state, options);
    EXPECT_TRUE(run.run());
    EXPECT_EQ(keys(source), "MATCH MATCH MATCH MATCH MATCH MATCH ");
    EXPECT_EQ(keys(match), "MATCH MATCH MATCH MATCH MATCH MATCH ");
    EXPECT_EQ(state.MatchCount, 6);
    EXPECT_EQ(state.ScannedCount, state.TotalPairs);
    EXPECT_GT(host.eventCount, 6);
    EXPECT_EQ(host.panels[StatusPanel::Matches], "Matches: 6");
}

class FastRunStop : public FastRunEvents, public ::testing::WithParamInterface<int>
{ };

TEST_P(FastRunStop, LeavesAStateTheLoopCouldHaveReached)
{
    host.atEvent(GetParam(), [this] { state.AbortRequested = true; });
    FastRun run(host, source, match, state, options);
    EXPECT_FALSE(run.run());
    EXPECT_FALSE(state.AbortRequested); // cleared by the loop as it leaves
    EXPECT_EQ(host.eventCount, GetParam()); // no events after the stop

    // Finished turns first, then at most one turn under way, then untouched entries.
    int finished = 0;
    int underWay = 0;
    int untouched = 0;
    source.forEachEntry([&](const TextureEntry& e) {
        if (e.ImageKey() == StateKey::Img) {
            ++untouched;
        } else {
            EXPECT_EQ(untouched, 0) << "a later turn ran before an earlier one";
            (e.ImageKey() == StateKey::Next ? underWay : finished)++;
        }
    });
    EXPECT_LE(underWay, 1);
    EXPECT_EQ(state.MatchCount, finished);
    // Each finished turn here ended at its match, which sets the count to the end of its row.
    EXPECT_GE(state.ScannedCount, int64_t{finished} * state.M);
    EXPECT_LT(state.ScannedCount, int64_t{finished + 1} * state.M);
}

INSTANTIATE_TEST_SUITE_P(AtEventPoint, FastRunStop, ::testing::Values(1, 2, 4, 7, 9));

// The Match files decoded while the last Source file still is are looked up once the Source index is
// there; a Stop meanwhile must still end the run (and, this early, before any Source turn).
TEST_F(FastRunEvents, StopWhileMatchFilesWaitForTheSourceIndexEndsTheRun)
{
    // Decoded long after the first look-in.
    source.AddEntry(0, EntryKind::Texture, "big.png", writePng("src/big.png", slowPng()));
    for (int k = 0; k < 40; ++k)
        match.AddEntry(0, EntryKind::Texture, "x.png", write(("match/x" + std::to_string(k) + ".png"), k % 6 + 1));
    state.N = source.EntryCount();
    state.M = match.EntryCount();
    state.TotalPairs = int64_t{state.N} * state.M;
    options.jobs = 4;
    host.atEvent(1, [this] { state.AbortRequested = true; });
    FastRun run(host, source, match, state, options);
    EXPECT_FALSE(run.run());
    EXPECT_EQ(host.eventCount, 1);
    EXPECT_EQ(keys(source), "IMG IMG IMG IMG IMG IMG IMG ");
    EXPECT_EQ(state.ScannedCount, 0);
}

TEST_F(FastRunEvents, MatchFilesDecodedBeforeTheSourceIndexAreComparedByTheirPixelsLater)
{
    // The last Source file is slow to decode, so the workers decode the near copies before there is an
    // index to look them up in; by then their pictures are gone, and the comparisons need them again.
    source.AddEntry(0, EntryKind::Texture, "big.png", writePng("src/big.png", slowPng()));
    for (int k = 0; k < 30; ++k)
        match.AddEntry(
            0, EntryKind::Texture, "n.png", write(("match/n" + std::to_string(k) + ".png"), k % 6 + 1, true));
    state.N = source.EntryCount();
    state.M = match.EntryCount();
    state.TotalPairs = int64_t{state.N} * state.M;
    state.MultipleMatchesOn = true;
    options.jobs = 4;
    options.eventInterval = std::chrono::milliseconds(25);
    FastRunStats stats;
    options.onStats = [&stats](const FastRunStats& figures) { stats = figures; };
    FastRun run(host, source, match, state, options);
    EXPECT_TRUE(run.run());
    std::string allMatched;
    for (int j = 1; j <= state.M; ++j)
        allMatched += "MATCH ";
    EXPECT_EQ(keys(match), allMatched);
    EXPECT_EQ(state.MatchCount, 36);
    EXPECT_EQ(stats.pixelComparisons, 30u);
}

TEST_F(FastRunEvents, PauseHoldsTheRunAndChangesNothingOfItsOutcome)
{
    host.atEvent(3, [this] { state.RunActive = false; });
    host.atEvent(8, [this] { state.RunActive = true; });
    FastRun run(host, source, match, state, options);
    EXPECT_TRUE(run.run());
    EXPECT_TRUE(host.allActionsDone());
    EXPECT_GE(host.sleepsOfMs[10], 4); // the pause wait's passes
    EXPECT_EQ(keys(source), "MATCH MATCH MATCH MATCH MATCH MATCH ");
    EXPECT_EQ(state.ScannedCount, state.TotalPairs);
}

TEST_F(FastRunEvents, TurboOffHandsTheTurnToThePacedLoopAndForgetsWhatItTouched)
{
    // Source 7 lists the file of Source 2 again. Turbo Mode goes off after the first match; the paced turn
    // of Source 2 converts it (renames src/s2.png to the Match name). The fast run decoded s2.png before, and
    // must now find it gone when Source 7's turn comes, as the loop would.
    source.AddEntry(0, EntryKind::Texture, "s2.png", source.EntryAt(2)->Tag());
    state.N = source.EntryCount();
    state.TotalPairs = int64_t{state.N} * state.M;
    state.Operation = OperationKind::Convert;
    bool first = true;
    options.onMatch = [&](const std::string&, const std::string&, bool) {
        host.turbo = !first;
        first = false;
    };
    std::vector<int32_t> paced;
    FastRun run(host, source, match, state, options);
    const bool finished = run.run([&](int32_t i) {
        paced.push_back(i);
        host.turbo = true;
        EXPECT_EQ(std::rename(source.EntryAt(i)->Tag().c_str(), dir.filePath("src/m5.png").c_str()), 0);
        match.EntryAt(5)->setImageKey(StateKey::Match);
        source.EntryAt(i)->setImageKey(StateKey::Match);
        state.ScannedCount += state.M;
        return true;
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(paced, (std::vector<int32_t>{2}));
    EXPECT_EQ(keys(source), "MATCH MATCH MATCH MATCH MATCH MATCH ERROR ");
    EXPECT_TRUE(contains(host.report, std::string("[!] Error: Can't open file '") + dir.filePath("src/s2.png")));
    EXPECT_EQ(state.ErrorCount, 1);
}

} // namespace

// Decoding is most of a fast run's time: the bar and the Scanned panel move while the files are decoded,
// before the walk has counted any pair, and never go back.
TEST_F(FastRunEvents, ProgressMovesWhileTheFilesAreDecoded)
{
    for (int k = 0; k < 3; ++k)
        source.AddEntry(0, EntryKind::Texture, "big.png", writePng("src/big" + std::to_string(k) + ".png", slowPng()));
    for (int k = 0; k < 200; ++k)
        match.AddEntry(0, EntryKind::Texture, "x.png", write(("match/x" + std::to_string(k) + ".png"), k % 6 + 1));
    state.N = source.EntryCount();
    state.M = match.EntryCount();
    state.TotalPairs = int64_t{state.N} * state.M;
    int shownWhileDecoding = 0;
    for (int64_t k = 1; k <= 400; ++k) {
        host.atEvent(k, [&] {
            if (state.ScannedCount == 0 && host.progressNow.value > 0)
                ++shownWhileDecoding;
        });
    }
    FastRun run(host, source, match, state, options);
    EXPECT_TRUE(run.run());
    EXPECT_GT(shownWhileDecoding, 0);
    EXPECT_TRUE(std::is_sorted(host.barValues.begin(), host.barValues.end()));
    EXPECT_EQ(host.barValues.back(), static_cast<int>(state.TotalPairs));
    EXPECT_EQ(state.ScannedCount, state.TotalPairs);
}
