#include "RunFixture.h"
#include "lists/TextureList.h"
#include "matching/MatchRun.h"
#include "png/cPNG.h"
#include "support/FakeRunHost.h"
#include "support/PngBuilder.h"
#include "support/TempFolder.h"
#include "support/TextChecks.h"
#include "support/TrashHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The window's run with its fast loop switched on must end exactly as the pair-by-pair run, also when Turbo
// Mode is switched on and off between Source turns.
namespace {

std::vector<uint8_t> solid(uint32_t rgb, int w, int h)
{
    std::vector<uint8_t> pixels;
    for (int k = 0; k < w * h; ++k) {
        pixels.push_back(static_cast<uint8_t>(rgb >> 16));
        pixels.push_back(static_cast<uint8_t>(rgb >> 8));
        pixels.push_back(static_cast<uint8_t>(rgb));
    }
    return makeRgb8Png(w, h, pixels);
}

// One copy of the corpus with its lists, fake window and run.
struct World
{
    World(bool fast, OperationKind operation, bool multiple)
    {
        host.wallTime = std::chrono::hours(10) + std::chrono::minutes(20) + std::chrono::seconds(30);
        const std::vector<std::pair<std::string, uint32_t>> sources{{"src/a.png", 0xFF0000}, {"src/b.png", 0x00FF00},
            {"src/c.png", 0x0000FF}, {"src/d.png", 0xFF0000}, {"src/e.png", 0x123456}, {"src/f.png", 0x00FF00}};
        const std::vector<std::pair<std::string, uint32_t>> matches{{"match/r1.png", 0xFF0000},
            {"match/g.png", 0x00FF00}, {"match/r2.png", 0xFF0000}, {"match/x.png", 0x808080},
            {"match/bl.png", 0x0000FF}};
        for (const auto& [name, rgb] : sources)
            add(source, name, rgb);
        for (const auto& [name, rgb] : matches)
            add(match, name, rgb);
        dir.write("src/broken.png", "not a png");
        source.AddEntry(0, EntryKind::Texture, "broken.png", dir.filePath("src/broken.png"));
        options.operation = operation;
        options.multipleMatchesChecked = multiple;
        options.outputFolderText = dir.mkdir("out");
        if (fast) {
            FastRunOptions fastOptions;
            fastOptions.jobs = 2;
            fastOptions.eventInterval = std::chrono::milliseconds(0);
            run.useFastRun(fastOptions);
        }
        setTrashHome(dir.mkdir("xdg-data"));
    }

    void add(TextureList& list, const std::string& relative, uint32_t rgb)
    {
        const std::vector<uint8_t> png = solid(rgb, 4, 4);
        const std::string path = dir.write(relative, std::string(png.begin(), png.end()));
        list.AddEntry(0, EntryKind::Texture, std::filesystem::path(path).filename().string(), path);
    }

    std::string keys(const TextureList& list) const
    {
        std::string joined;
        list.forEachEntry([&joined](const TextureEntry& entry) {
            joined += entry.Text() + ":" + std::string(entry.ImageKeyText()) + ",";
        });
        return joined;
    }

    // Every file below the corpus folder but the hidden ones (trash included), relative.
    std::vector<std::string> files() const
    {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            // Trash records and run journals are named for the time of the run.
            if (entry.is_regular_file() && !name.starts_with('.') && !name.ends_with(".trashinfo")
                && !name.ends_with(".journal"))
                all.push_back(std::filesystem::relative(entry.path(), dir.path()).generic_string());
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    std::string report() const { return replaceAll(withoutElapsed(host.report), dir.path(), "<R>"); }

    TempFolder dir;
    TextureList source{0};
    TextureList match{1};
    cPNG decoder;
    FakeRunHost host;
    MatchRun run{host, source, match, decoder};
    RunOptions options;
};

struct TurboCase
{
    const char* name;
    OperationKind operation;
    bool multiple;
    std::vector<int> turboAtSource; // Turbo Mode is switched at the start of these Source turns
};

void PrintTo(const TurboCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchRunFast : public ::testing::TestWithParam<TurboCase>
{ };

TEST_P(MatchRunFast, EndsAsThePairByPairRun)
{
    const TurboCase& c = GetParam();
    std::unique_ptr<World> loop = std::make_unique<World>(false, c.operation, c.multiple);
    std::unique_ptr<World> fast = std::make_unique<World>(true, c.operation, c.multiple);
    for (World* world : {loop.get(), fast.get()}) {
        FakeRunHost& host = world->host;
        for (int at : c.turboAtSource) {
            host.at([at, world](const FakeRunHost&) { return world->run.state().CurrentSourceEntry >= at; },
                [&host]() { host.turbo = !host.turbo; });
        }
        setTrashHome(world->dir.filePath("xdg-data"));
        world->run.cmdStart_Click(world->options);
    }
    EXPECT_EQ(loop->report(), fast->report());
    EXPECT_EQ(loop->keys(loop->source), fast->keys(fast->source));
    EXPECT_EQ(loop->keys(loop->match), fast->keys(fast->match));
    EXPECT_EQ(loop->files(), fast->files());
    // Turns without Turbo Mode stay paced, with their pictures, verdicts and waits. Switching Turbo Mode off
    // during a fast turn takes effect at the next Source entry, so that turn shows fewer of them.
    if (c.turboAtSource.size() == 1) {
        EXPECT_EQ(loop->host.thumbnailCount, fast->host.thumbnailCount);
        EXPECT_EQ(loop->host.verdictCount, fast->host.verdictCount);
        EXPECT_EQ(loop->host.sleepsOfMs[200], fast->host.sleepsOfMs[200]);
    } else {
        EXPECT_GT(fast->host.verdictCount, 0);
        EXPECT_LE(fast->host.verdictCount, loop->host.verdictCount);
    }
    EXPECT_TRUE(contains(loop->report(), "Successfully matched"));
    clearTrashHome();
}

INSTANTIATE_TEST_SUITE_P(Turbo, MatchRunFast,
    ::testing::Values(TurboCase{"ReportAllTurbo", OperationKind::Report, false, {1}},
        TurboCase{"ReportTurboOnThenOff", OperationKind::Report, false, {2, 4}},
        TurboCase{"ConvertTurboOnMidRun", OperationKind::Convert, false, {3}},
        TurboCase{"CopyMultipleTurboOffAndOn", OperationKind::Copy, true, {1, 3, 5}},
        TurboCase{"DeleteTurbo", OperationKind::Delete, false, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A Source file put back under its name by another one, or by a folder, after the run decoded it is not acted
// on: the run reports it and counts an error, in the fast run (which decodes every file first) as in the
// pair-by-pair run (which decodes the Source at the start of its turn).
struct ReplacedCase
{
    const char* name;
    bool fast;
    int32_t changeAt; // the Source entry whose turn the change comes in
    const char* victim; // "d.png" matches r2.png, "c.png" matches bl.png
    bool folder; // a folder in its place, else another picture
    const char* line;
};

void PrintTo(const ReplacedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchRunReplacedSource : public ::testing::TestWithParam<ReplacedCase>
{ };

TEST_P(MatchRunReplacedSource, IsNotActedOn)
{
    const ReplacedCase& c = GetParam();
    World world(c.fast, OperationKind::Delete, false);
    world.host.turbo = c.fast;
    const std::string victim = std::string("src/") + std::string(c.victim);
    world.host.at([&world, &c](const FakeRunHost&) { return world.run.state().CurrentSourceEntry >= c.changeAt; },
        [&world, &c, &victim] {
            const std::string path = world.dir.filePath(victim);
            if (c.folder) {
                ASSERT_TRUE(std::filesystem::remove(path));
                world.dir.write(victim + "/inside.png", "inside");
            } else {
                const std::vector<uint8_t> png = solid(0x0000FF, 4, 4);
                const std::string other = world.dir.write("other.png", std::string(png.begin(), png.end()));
                ASSERT_TRUE(moveOver(other, path));
            }
        });
    world.run.cmdStart_Click(world.options);

    EXPECT_TRUE(world.host.allActionsDone());
    EXPECT_TRUE(contains(world.report(), c.line)) << world.report();
    const std::vector<std::string> files = world.files();
    const std::string left = victim + (c.folder ? "/inside.png" : "");
    EXPECT_NE(std::find(files.begin(), files.end(), left), files.end());
    EXPECT_FALSE(std::filesystem::exists(testPath(world.dir, "xdg-data/Trash/files/" + std::string(c.victim))));
    EXPECT_NE(world.keys(world.source).find(std::string(c.victim) + ":ERROR"), std::string::npos)
        << world.keys(world.source);
    // The other matches are deleted as before.
    EXPECT_TRUE(std::filesystem::exists(testPath(world.dir, "xdg-data/Trash/files/a.png")));
    emptyTestTrash();
    clearTrashHome();
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchRunReplacedSource,
    ::testing::Values(ReplacedCase{"FastRunAnotherPicture", true, 2, "d.png", false,
                          "[!] Error: File 'd.png' has changed since it was compared; nothing done."},
        ReplacedCase{"FastRunFolder", true, 2, "c.png", true, "[!] Error: File 'c.png' is not a file; nothing done."},
        ReplacedCase{"PairByPairAnotherPicture", false, 4, "d.png", false,
            "[!] Error: File 'd.png' has changed since it was compared; nothing done."}),
    [](const ::testing::TestParamInfo<ReplacedCase>& info) { return std::string(info.param.name); });

// A file in both lists, under two spellings of its path, is one file: once the Source side's operation has
// changed it, the fast run sees it changed under the Match spelling too (it cannot be opened there), as the
// pair-by-pair run does, and acts on no other file for it.
TEST(MatchRunFastSpellings, AFileListedTwiceChangesUnderBothNames)
{
    for (const OperationKind operation : {OperationKind::Convert, OperationKind::Delete}) {
        std::unique_ptr<World> loop = std::make_unique<World>(false, operation, false);
        std::unique_ptr<World> fast = std::make_unique<World>(true, operation, false);
        for (World* world : {loop.get(), fast.get()}) {
            world->match.AddEntry(0, EntryKind::Texture, "b.png", world->dir.filePath("src/./b.png"));
            world->host.turbo = world == fast.get();
            setTrashHome(world->dir.filePath("xdg"));
            world->run.cmdStart_Click(world->options);
        }
        const int name = static_cast<int>(operation);
        EXPECT_EQ(loop->report(), fast->report()) << name;
        EXPECT_EQ(loop->keys(loop->match), fast->keys(fast->match)) << name;
        EXPECT_EQ(loop->files(), fast->files()) << name;
        clearTrashHome();
    }
}

// A file reached through both lists (under the same path or another spelling of it) is no pair: it is never
// matched with itself, and the next candidate is tried, in the pair-by-pair run and in the fast run, with
// Multiple Matches or without.
struct OneFileCase
{
    const char* name;
    bool fast;
    bool multiple;
};

void PrintTo(const OneFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchRunOneFile : public ::testing::TestWithParam<OneFileCase>
{ };

TEST_P(MatchRunOneFile, IsNotAPair)
{
    const OneFileCase& c = GetParam();
    TempFolder dir;
    TextureList source{0};
    TextureList match{1};
    cPNG decoder;
    FakeRunHost host;
    MatchRun run{host, source, match, decoder};
    host.turbo = c.fast;
    if (c.fast) {
        FastRunOptions fastOptions;
        fastOptions.jobs = 2;
        fastOptions.eventInterval = std::chrono::milliseconds(0);
        run.useFastRun(fastOptions);
    }
    setTrashHome(dir.mkdir("xdg-data"));
    const auto write = [&dir](const std::string& relative, uint32_t rgb) {
        const std::vector<uint8_t> png = solid(rgb, 4, 4);
        return dir.write(relative, std::string(png.begin(), png.end()));
    };
    const std::string a = write("d/a.png", 0xFF0000);
    const std::string b = write("d/b.png", 0x00FF00);
    const std::string r = write("d/new/r.png", 0xFF0000);
    source.AddEntry(0, EntryKind::Texture, "b.png", b);
    source.AddEntry(0, EntryKind::Texture, "a.png", a);
    // a.png under another spelling before its true match, b.png under its own path and nothing else green.
    match.AddEntry(0, EntryKind::Texture, "a.png", dir.filePath("d/new/../a.png"));
    match.AddEntry(0, EntryKind::Texture, "b.png", b);
    match.AddEntry(0, EntryKind::Texture, "r.png", r);
    RunOptions options;
    options.operation = OperationKind::Delete;
    options.multipleMatchesChecked = c.multiple;
    const RunOutcome outcome = run.cmdStart_Click(options);

    const std::string report = host.report;
    EXPECT_TRUE(contains(report, "Successfully matched 'a.png' to 'r.png'!")) << report;
    EXPECT_FALSE(contains(report, "Successfully matched 'a.png' to 'a.png'!")) << report;
    EXPECT_FALSE(contains(report, "Successfully matched 'b.png' to 'b.png'!")) << report;
    EXPECT_EQ(outcome.matches, 1);
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_TRUE(std::filesystem::exists(r));
    EXPECT_FALSE(std::filesystem::exists(a));
    emptyTestTrash();
    clearTrashHome();
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchRunOneFile,
    ::testing::Values(OneFileCase{"PairByPair", false, false}, OneFileCase{"PairByPairMultiple", false, true},
        OneFileCase{"Fast", true, false}, OneFileCase{"FastMultiple", true, true}),
    [](const ::testing::TestParamInfo<OneFileCase>& info) { return std::string(info.param.name); });

} // namespace
