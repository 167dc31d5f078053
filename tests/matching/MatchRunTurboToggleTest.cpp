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
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

// Turbo Mode switched on and off at random event points of one run, with the output or mirror folder typed as
// a relative path, through ".." or "//", or through a link, and the files the operations replace or rename in
// the Match list under their own spelling: the run ends as the pair-by-pair run of the same layout does.
namespace {

// "s3.png": appended piece by piece, since GCC 12's Release build takes "literal" + temporary for an
// overlapping copy.
std::string numbered(const char* prefix, std::size_t k)
{
    std::string name = prefix;
    name += std::to_string(k);
    name += ".png";
    return name;
}

std::vector<uint8_t> solid(uint32_t rgb)
{
    std::vector<uint8_t> pixels;
    for (int k = 0; k < 16; ++k) {
        pixels.push_back(static_cast<uint8_t>(rgb >> 16));
        pixels.push_back(static_cast<uint8_t>(rgb >> 8));
        pixels.push_back(static_cast<uint8_t>(rgb));
    }
    return makeRgb8Png(4, 4, pixels);
}

constexpr uint32_t kPalette[] = {0xFF0000, 0x00FF00, 0x0000FF};

// The folder spellings under test, as typed in the window (relative ones from the run's working folder).
enum class Spelling
{
    Relative,
    ThroughParent,
    DoubleSlash,
    ThroughLink,
    Plain, // absolute, as the file system spells it
};

struct Layout
{
    OperationKind operation = OperationKind::Convert;
    bool multiple = false;
    bool mirror = false;
    Spelling spelling = Spelling::Relative;
    std::vector<uint32_t> sources; // src/s<k>.png
    std::vector<uint32_t> matches; // m/t<k>.png
    std::vector<uint32_t> inOutput; // out/s<k>.png, listed in the Match list (absolute)
    std::vector<int64_t> toggles; // event points at which Turbo Mode switches
    std::vector<int32_t> sourceToggles; // and the first event points of these Source turns
    bool listedThroughLink = false; // the Match list spells the output folder's files through a link to it
};

Layout randomLayout(unsigned seed)
{
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Layout layout;
    layout.operation = below(2) == 0 ? OperationKind::Convert : OperationKind::Copy;
    layout.multiple = below(2) == 0;
    layout.mirror = below(3) == 0;
    layout.spelling = static_cast<Spelling>(below(5));
    layout.listedThroughLink = below(2) == 0;
    for (int k = 0, n = 3 + below(3); k < n; ++k)
        layout.sources.push_back(kPalette[below(3)]);
    for (int k = 0, n = 2 + below(3); k < n; ++k)
        layout.matches.push_back(kPalette[below(3)]);
    for (int k = 0, n = 1 + below(2); k < n; ++k)
        layout.inOutput.push_back(kPalette[below(3)]);
    for (int k = 0, n = 1 + below(4); k < n; ++k)
        layout.toggles.push_back(1 + below(40));
    for (int k = 0, n = below(3); k < n; ++k)
        layout.sourceToggles.push_back(1 + below(static_cast<int>(layout.sources.size())));
    std::sort(layout.toggles.begin(), layout.toggles.end());
    layout.toggles.erase(std::unique(layout.toggles.begin(), layout.toggles.end()), layout.toggles.end());
    return layout;
}

struct World
{
    World(const Layout& layout, bool fast)
    {
        host.wallTime = std::chrono::hours(10);
        const auto write = [this](const std::string& relative, uint32_t rgb) {
            const std::vector<uint8_t> png = solid(rgb);
            return dir.write(relative, std::string(png.begin(), png.end()));
        };
        for (std::size_t k = 0; k < layout.sources.size(); ++k) {
            const std::string name = numbered("s", k);
            source.AddEntry(0, EntryKind::Texture, name, write("src/" + name, layout.sources[k]));
            if (layout.mirror)
                (void)write("mirror/" + name, layout.sources[k]);
        }
        for (std::size_t k = 0; k < layout.matches.size(); ++k) {
            const std::string name = numbered("t", k);
            match.AddEntry(0, EntryKind::Texture, name, write("m/" + name, layout.matches[k]));
        }
        // Files the operations replace (a copy of s<k>.png) or whose name a rename takes, listed as Match files.
        for (std::size_t k = 0; k < layout.inOutput.size(); ++k) {
            const std::string name = numbered("s", k);
            const std::string written = write("out/" + name, layout.inOutput[k]);
            match.AddEntry(
                0, EntryKind::Texture, name, layout.listedThroughLink ? dir.filePath("link-out/" + name) : written);
        }
        (void)dir.mkdir("mirror");
        std::filesystem::create_directory_symlink(dir.filePath("out"), dir.filePath("link-out"));
        std::filesystem::create_directory_symlink(dir.filePath("mirror"), dir.filePath("link-mirror"));
        options.operation = layout.operation;
        options.multipleMatchesChecked = layout.multiple;
        options.outputFolderText = spelled("out", layout.spelling);
        options.applyMirrorChecked = layout.mirror;
        options.mirrorFolderText = spelled("mirror", layout.spelling);
        if (fast) {
            FastRunOptions fastOptions;
            fastOptions.jobs = 2;
            fastOptions.eventInterval = std::chrono::milliseconds(0);
            run.useFastRun(fastOptions);
            host.turbo = true;
            for (const int64_t at : layout.toggles)
                host.atEvent(at, [this] { host.turbo = !host.turbo; });
            for (const int32_t at : layout.sourceToggles) {
                host.at([this, at](const FakeRunHost&) { return run.state().CurrentSourceEntry >= at; },
                    [this] { host.turbo = !host.turbo; });
            }
        }
    }

    std::string spelled(const std::string& folder, Spelling spelling) const
    {
        switch (spelling) {
        case Spelling::Relative:
            return folder;
        case Spelling::ThroughParent:
            return "src/../" + folder + "/";
        case Spelling::DoubleSlash:
            return dir.path() + "//" + folder;
        case Spelling::ThroughLink:
            return "link-" + folder;
        case Spelling::Plain:
            return dir.filePath(folder);
        }
        return folder;
    }

    void start()
    {
        setTrashHome(dir.mkdir("xdg-data"));
        char* previous = ::getcwd(nullptr, 0);
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        run.cmdStart_Click(options);
        ASSERT_EQ(::chdir(previous), 0);
        std::free(previous);
    }

    std::string keys(const TextureList& list) const
    {
        std::string joined;
        list.forEachEntry([&joined](const TextureEntry& entry) {
            joined += entry.Text() + ":" + std::string(entry.ImageKeyText()) + ",";
        });
        return joined;
    }

    // Every file below the folder but the trash's records and the run's journal, relative, with a hash of its
    // bytes.
    std::vector<std::string> files() const
    {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            const std::string relative = std::filesystem::relative(entry.path(), dir.path()).generic_string();
            if (entry.is_regular_file() && !entry.is_symlink() && !name.ends_with(".trashinfo")
                && !relative.starts_with("xdg-data/quillon/"))
                all.push_back(relative + "=" + std::to_string(std::hash<std::string>{}(readFileBytes(entry.path()))));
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

// A fast turn decodes every file; a paced turn then replaces a listed Match file through the output folder's
// spelling; the next fast turn must not match that file's old picture.
TEST(MatchRunTurboToggles, APacedTurnsReplacementIsForgottenWhateverTheSpelling)
{
    for (const Spelling spelling :
        {Spelling::Relative, Spelling::ThroughParent, Spelling::DoubleSlash, Spelling::ThroughLink, Spelling::Plain}) {
        Layout layout;
        layout.listedThroughLink = spelling == Spelling::Plain;
        layout.operation = OperationKind::Copy;
        layout.spelling = spelling;
        layout.sources = {0x0000FF, 0x00FF00, 0xFF0000}; // s1 matches t0 and is copied over out/s1.png
        layout.matches = {0x00FF00};
        layout.inOutput = {0x0000FF, 0xFF0000}; // out/s1.png is red until the copy
        std::vector<std::unique_ptr<World>> worlds;
        for (const bool fast : {false, true}) {
            worlds.push_back(std::make_unique<World>(layout, fast));
            World& world = *worlds.back();
            if (fast) {
                // On for s0 (the fast run decodes every file), off for s1, on again for s2.
                world.host.at([&world](const FakeRunHost&) { return world.run.state().CurrentSourceEntry >= 1; },
                    [&world] { world.host.turbo = false; });
                world.host.at([&world](const FakeRunHost&) { return world.run.state().CurrentSourceEntry >= 2; },
                    [&world] { world.host.turbo = true; });
            }
            world.start();
        }
        const int name = static_cast<int>(spelling);
        EXPECT_FALSE(contains(worlds[1]->report(), "Successfully matched 's2.png' to 's1.png'")) << name;
        EXPECT_EQ(worlds[0]->report(), worlds[1]->report()) << name;
        EXPECT_EQ(worlds[0]->keys(worlds[0]->match), worlds[1]->keys(worlds[1]->match)) << name;
        EXPECT_EQ(worlds[0]->files(), worlds[1]->files()) << name;
    }
    clearTrashHome();
}

TEST(MatchRunTurboToggles, EndAsThePairByPairRunOverRandomLayouts)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const Layout layout = randomLayout(seed);
        const auto loop = std::make_unique<World>(layout, false);
        const auto fast = std::make_unique<World>(layout, true);
        loop->start();
        fast->start();
        EXPECT_EQ(loop->report(), fast->report()) << "seed " << seed;
        EXPECT_EQ(loop->keys(loop->match), fast->keys(fast->match)) << "seed " << seed;
        EXPECT_EQ(loop->keys(loop->source), fast->keys(fast->source)) << "seed " << seed;
        EXPECT_EQ(loop->files(), fast->files()) << "seed " << seed;
        if (HasFailure())
            break;
    }
    clearTrashHome();
}

} // namespace
