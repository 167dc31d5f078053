// The window's run with the fast loop against the same run comparing every pair in turn: on seeded random corpora, both
// must leave the same report (elapsed times masked), the same entry states and styles, and the same files on disk.
#include "lists/TextureList.h"
#include "matching/FastRun.h"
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
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// prefix, then k with at least two digits, then ".png" ("src/s07.png").
std::string numberedPng(const std::string& prefix, int64_t k)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s%02lld.png", prefix.c_str(), static_cast<long long>(k));
    return text;
}

enum class Variant
{
    Report,
    Convert,
    ConvertToOutput,
    ConvertMirror,
    ConvertMirrorToOutput,
    Copy,
    Delete,
};

struct Case
{
    uint32_t seed;
    int tolerance;
    bool multiple;
    bool ignoreStretch;
    Variant variant;
    bool overlap; // the Match list also holds the Source folder
    // The Match list also holds the operation's output and mirror folders, so the run's own operations change
    // files it has yet to compare. The output folder then starts with files of some Match names (in the way
    // of renames there) and, with sourceNamesInOutput, of some Source names (replaced by the copies, after
    // the question of a Copy, answered by replaceAnswer).
    bool foldersListed = false;
    bool sourceNamesInOutput = false;
    bool replaceAnswer = true;
    // Many more pictures, nearly all of one size and with the same top rows: size groups large enough to be
    // keyed, which their top rows cannot tell apart.
    bool crowded = false;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* const variants[]
        = {"Report", "Convert", "ConvertToOutput", "ConvertMirror", "ConvertMirrorToOutput", "Copy", "Delete"};
    const Case& c = info.param;
    return std::string(variants[static_cast<int>(c.variant)]) + "_tol" + std::to_string(c.tolerance)
        + (c.multiple ? "_multiple" : "_single") + (c.ignoreStretch ? "_stretch" : "_exact")
        + (c.overlap ? "_overlap" : "") + (c.foldersListed ? "_listed" : "")
        + (c.sourceNamesInOutput ? (c.replaceAnswer ? "_replacing" : "_keeping") : "") + (c.crowded ? "_crowded" : "")
        + "_seed" + std::to_string(c.seed);
}

// A picture in file terms: RGBA bytes, row-major.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool alpha = false;
};

struct CorpusFile
{
    std::string relative;
    std::string bytes;
};

// Dump-like corpora: blocky pictures, some with alpha, and Match files made from them the ways dumps differ.
class CorpusMaker
{
public:
    CorpusMaker(uint32_t seed, int tolerance, bool crowded = false)
        : m_random(seed)
        , m_tolerance(tolerance)
        , m_crowded(crowded)
    { }

    Picture randomPicture()
    {
        if (m_crowded)
            return crowdPicture();
        static const int sizes[][2] = {{4, 4}, {8, 8}, {8, 6}, {8, 10}, {16, 16}, {16, 12}, {16, 20}, {6, 6}};
        const auto& size = sizes[pick(std::size(sizes))];
        Picture p;
        p.width = size[0];
        p.height = size[1];
        p.alpha = pick(10) < 3;
        p.rgba.resize(static_cast<std::size_t>(p.width * p.height * 4));
        const int block = 1 + static_cast<int>(pick(3));
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                uint8_t* px = &p.rgba[static_cast<std::size_t>((y * p.width + x) * 4)];
                if (x % block == 0 || y % block == 0) {
                    for (int c = 0; c < 3; ++c)
                        px[c] = static_cast<uint8_t>(pick(256));
                    px[3] = p.alpha ? static_cast<uint8_t>(pick(3) == 0 ? 0 : pick(2) == 0 ? 255 : pick(256)) : 255;
                } else {
                    const uint8_t* left = px - 4;
                    std::copy(left, left + 4, px);
                }
            }
        }
        return p;
    }

    // 16 x 16 with its top half transparent (white over white), as sprites are drawn; the rest blocky.
    Picture crowdPicture()
    {
        Picture p;
        p.width = 16;
        p.height = 16;
        p.alpha = true;
        p.rgba.assign(static_cast<std::size_t>(p.width * p.height * 4), 0);
        const int block = 1 + static_cast<int>(pick(4));
        for (int y = p.height / 2; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                uint8_t* px = &p.rgba[static_cast<std::size_t>((y * p.width + x) * 4)];
                if (x % block == 0 || y % block == 0) {
                    for (int c = 0; c < 3; ++c)
                        px[c] = static_cast<uint8_t>(pick(256));
                    px[3] = pick(4) == 0 ? 0 : 255;
                } else {
                    const uint8_t* left = px - 4;
                    std::copy(left, left + 4, px);
                }
            }
        }
        return p;
    }

    // Every channel of some pixels moved by up to spread (clamped).
    Picture noisy(const Picture& in, int spread)
    {
        Picture p = in;
        for (std::size_t k = 0; k < p.rgba.size(); ++k) {
            if (k % 4 == 3 || pick(3) != 0)
                continue;
            const int delta = static_cast<int>(pick(static_cast<std::size_t>(2 * spread + 1))) - spread;
            p.rgba[k] = static_cast<uint8_t>(std::clamp(static_cast<int>(p.rgba[k]) + delta, 0, 255));
        }
        return p;
    }

    // One channel of one opaque pixel pushed just past the tolerance.
    Picture onePixelOff(const Picture& in)
    {
        Picture p = in;
        for (int tries = 0; tries < 64; ++tries) {
            const std::size_t pixel = pick(static_cast<std::size_t>(p.width * p.height));
            if (p.rgba[pixel * 4 + 3] != 255)
                continue;
            const std::size_t k = pixel * 4 + pick(3);
            const int step = m_tolerance + 1;
            p.rgba[k] = static_cast<uint8_t>(p.rgba[k] >= step ? p.rgba[k] - step : p.rgba[k] + step);
            break;
        }
        return p;
    }

    // rows added (positive) or taken away (negative) at the bottom.
    Picture resized(const Picture& in, int rows)
    {
        Picture p = in;
        p.height = std::max(1, in.height + rows);
        p.rgba.resize(static_cast<std::size_t>(p.width * p.height * 4));
        for (std::size_t k = in.rgba.size(); k < p.rgba.size(); ++k)
            p.rgba[k] = k % 4 == 3 ? 255 : static_cast<uint8_t>(pick(256));
        return p;
    }

    std::string encode(const Picture& p, int encoding)
    {
        PngEncodeOptions options;
        options.filter = encoding % 3 == 0 ? 0 : encoding % 3 == 1 ? PngEncodeOptions::kCycleFilters : 4;
        options.level = encoding % 2 == 0 ? 6 : 1;
        options.interlaced = encoding == 5;
        std::vector<uint8_t> bytes;
        if (p.alpha) {
            bytes = makeRgba8Png(p.width, p.height, p.rgba, options);
        } else {
            std::vector<uint8_t> rgb;
            for (std::size_t k = 0; k < p.rgba.size(); ++k) {
                if (k % 4 != 3)
                    rgb.push_back(p.rgba[k]);
            }
            bytes = makeRgb8Png(p.width, p.height, rgb, options);
        }
        return std::string(bytes.begin(), bytes.end());
    }

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

    // Source files in "src/", Match files in "match/" (with a subfolder), mirror files in "mirror/"; with
    // output, files in "out/" of some Match names and (sourceNames) of some Source names, each showing the
    // picture of another Source file.
    std::vector<CorpusFile> make(bool output = false, bool sourceNames = false)
    {
        std::vector<CorpusFile> files;
        std::vector<Picture> sources;
        const std::string broken("\x89PNG\r\n\x1a\nnot really a picture", 29);
        for (int k = 0; k < (m_crowded ? 90 : 14); ++k) {
            const Picture p = randomPicture();
            sources.push_back(p);
            files.push_back({numberedPng("src/s", k), encode(p, k)});
            files.push_back({numberedPng("mirror/s", k), encode(p, k + 1)});
        }
        // A Source twin of s00, and a Source file that cannot be opened.
        files.push_back({"src/s90.png", encode(sources[0], 3)});
        files.push_back({"src/s91.png", broken});

        int n = 0;
        const auto matchFile = [&](const Picture& p, bool sub) {
            const std::string folder = sub ? "match/sub/" : "match/";
            files.push_back({folder + numberedPng("m", n), encode(p, static_cast<int>(pick(6)))});
            ++n;
        };
        for (const Picture& s : sources) {
            // Crowded: a few Source pictures wanted by many Match pictures each (near copies within the
            // tolerance), more than a small budget keeps.
            for (int copy = 0; m_crowded && &s - sources.data() < 8 && copy < 6; ++copy)
                matchFile(noisy(s, std::max(1, m_tolerance)), copy % 2 == 0);
            switch (pick(7)) {
            case 0:
                matchFile(s, pick(2) == 0); // re-encoded copy
                matchFile(s, false); // and a second one
                break;
            case 1:
                matchFile(resized(s, static_cast<int>(pick(3)) + 1), pick(2) == 0); // extra bottom rows
                break;
            case 2:
                matchFile(resized(s, -static_cast<int>(pick(3)) - 1), false);
                break;
            case 3:
                matchFile(noisy(s, std::max(1, m_tolerance)), pick(2) == 0);
                break;
            case 4:
                matchFile(onePixelOff(s), false);
                matchFile(s, true);
                break;
            case 5:
                matchFile(randomPicture(), false); // unrelated
                break;
            default:
                matchFile(noisy(s, m_tolerance + 2), false);
                break;
            }
        }
        for (int k = 0; k < 4; ++k)
            matchFile(randomPicture(), k % 2 == 0);
        if (output) {
            for (int k = 0; k < n; k += 3) {
                files.push_back({numberedPng("out/m", k), encode(sources[pick(sources.size())], k)});
            }
            for (std::size_t k = 0; sourceNames && k < sources.size(); k += 2) {
                files.push_back(
                    {numberedPng("out/s", k), encode(sources[(k + 3) % sources.size()], static_cast<int>(k))});
            }
        }
        files.push_back({"match/m80.png", broken});
        files.push_back({"match/sub/m81.png", broken});
        std::sort(files.begin(), files.end(),
            [](const CorpusFile& a, const CorpusFile& b) { return a.relative < b.relative; });
        return files;
    }

private:
    std::mt19937 m_random;
    int m_tolerance;
    bool m_crowded;
};

// One copy of the corpus with its two lists, as the Add button would build them.
struct World
{
    TempFolder dir;
    TextureList source{0};
    TextureList match{1};
    FakeRunHost host;

    void write(const std::vector<CorpusFile>& files)
    {
        for (const CorpusFile& file : files)
            dir.write(file.relative, file.bytes);
        dir.mkdir("out");
        dir.mkdir("xdg-data");
    }

    // A folder entry with the folder's PNG files (and its subfolders' when recursive), by sorted name.
    void addFolder(TextureList& list, const std::string& relative, int32_t parent = 0)
    {
        const std::filesystem::path folder(dir.filePath(relative));
        TextureEntry* entry = list.AddEntry(parent, EntryKind::Folder, folder.filename().string(), "DIR");
        const int32_t index = entry->Index();
        std::vector<std::filesystem::directory_entry> items{
            std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()};
        std::sort(items.begin(), items.end());
        for (const std::filesystem::directory_entry& item : items) {
            const std::string name = item.path().filename().string();
            if (name.starts_with('.'))
                continue; // hidden, as a listing leaves them out
            if (item.is_directory())
                addFolder(list, relative + "/" + name, index);
            else if (item.is_regular_file())
                list.AddEntry(index, EntryKind::Texture, name, item.path().string());
        }
    }

    void fill(const Case& c)
    {
        addFolder(source, "src");
        addFolder(match, "match");
        // The same file listed twice, and (overlap) the Source folder itself among the Match textures.
        const std::string again = dir.filePath("match/m00.png");
        if (std::filesystem::exists(again))
            match.AddEntry(0, EntryKind::Texture, "m00.png", again);
        if (c.overlap)
            addFolder(match, "src");
        if (c.foldersListed) {
            const RunOptions o = options(c);
            if (!o.outputFolderText.empty())
                addFolder(match, "out");
            if (o.applyMirrorChecked)
                addFolder(match, "mirror");
            // Files that are not there yet, of Match names in the folder where the renames land: a rename can
            // bring one into being before its turn.
            const std::string landing = o.outputFolderText.empty() ? "mirror/" : "out/";
            for (int k = 1; k < 40 && o.operation == OperationKind::Convert; k += 2) {
                const std::string name = numberedPng("m", k);
                const std::string path = dir.filePath(landing + name);
                if (!std::filesystem::exists(path))
                    match.AddEntry(0, EntryKind::Texture, name, path);
            }
        }
    }

    RunOptions options(const Case& c) const
    {
        RunOptions o;
        o.tolerance = static_cast<uint8_t>(c.tolerance);
        o.ignoreStretch = c.ignoreStretch;
        o.multipleMatchesChecked = c.multiple;
        switch (c.variant) {
        case Variant::Report:
            o.operation = OperationKind::Report;
            break;
        case Variant::Convert:
            o.operation = OperationKind::Convert;
            break;
        case Variant::ConvertToOutput:
            o.operation = OperationKind::Convert;
            o.outputFolderText = dir.filePath("out");
            break;
        case Variant::ConvertMirror:
            o.operation = OperationKind::Convert;
            o.applyMirrorChecked = true;
            o.mirrorFolderText = dir.filePath("mirror");
            break;
        case Variant::ConvertMirrorToOutput:
            o.operation = OperationKind::Convert;
            o.applyMirrorChecked = true;
            o.mirrorFolderText = dir.filePath("mirror");
            o.outputFolderText = dir.filePath("out");
            break;
        case Variant::Copy:
            o.operation = OperationKind::Copy;
            o.outputFolderText = dir.filePath("out");
            o.multipleMatchesEnabled = false;
            break;
        case Variant::Delete:
            o.operation = OperationKind::Delete;
            o.multipleMatchesEnabled = false;
            o.applyMirrorEnabled = false;
            break;
        }
        return o;
    }

    void useTrashHere() const { setTrashHome(dir.filePath("xdg-data")); }

    std::string report() const
    {
        static const std::regex elapsed("\\d\\d+:\\d\\d:\\d\\d, \\d+ ms, \\d+ µs");
        return std::regex_replace(replaceAll(host.report, dir.path(), "<root>"), elapsed, "<elapsed>");
    }

    static std::string entries(const TextureList& list)
    {
        std::string text;
        list.forEachEntry([&text](const TextureEntry& e) {
            text += e.Text() + ":" + std::string(e.ImageKeyText()) + ":" + std::to_string(e.ForeColor())
                + (e.Bold() ? ":bold" : "") + "\n";
        });
        return text;
    }

    // Every file under the folder (trash included, by name and content), as "relative path  content hash".
    std::string files() const
    {
        std::vector<std::string> lines;
        for (const auto& item : std::filesystem::recursive_directory_iterator(dir.path())) {
            const std::string path = item.path().string();
            // Trash records hold the deletion time, run journals the files' stamps and the start time.
            if (!item.is_regular_file() || contains(path, "/info/") || contains(path, "/quillon/runs/"))
                continue;
            lines.push_back(std::filesystem::relative(item.path(), dir.path()).string() + "  "
                + std::to_string(std::hash<std::string>()(readFileBytes(path))));
        }
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const auto& line : lines)
            text += line + "\n";
        return text;
    }
};

class FastRunDifferential : public ::testing::TestWithParam<Case>
{ };

TEST_P(FastRunDifferential, SameOutcomeAsTheLoop)
{
    const Case& c = GetParam();
    CorpusMaker maker(c.seed, c.tolerance, c.crowded);
    const std::vector<CorpusFile> corpus = maker.make(c.foldersListed, c.sourceNamesInOutput);

    World loop;
    World fast;
    for (World* world : {&loop, &fast}) {
        ASSERT_TRUE(world->dir.isValid());
        world->write(corpus);
        world->fill(c);
        world->host.turbo = true;
        world->host.defaultYesNo = c.replaceAnswer ? MessageAnswer::Yes : MessageAnswer::No;
    }

    loop.useTrashHere();
    cPNG decoder;
    MatchRun run(loop.host, loop.source, loop.match, decoder);
    run.cmdStart_Click(loop.options(c));

    fast.useTrashHere();
    FastRunOptions fastOptions;
    fastOptions.jobs = 3;
    fastOptions.pixelBudget = c.seed % 2 == 0 ? TextureStore::kDefaultBudgetBytes : 2048; // tiny: evictions
    fastOptions.eventInterval = std::chrono::milliseconds(0); // events at every point: the most interleaving
    fastOptions.releaseMemory = c.seed % 3 != 1; // what a run that keeps its tables to the end does is the same
    fastOptions.decodingBytes = c.seed % 4 == 2 ? 1 : 0; // every decode alone: the waits change nothing
    cPNG fastDecoder;
    MatchRun fastRun(fast.host, fast.source, fast.match, fastDecoder);
    fastRun.useFastRun(fastOptions);
    fastRun.cmdStart_Click(fast.options(c));
    ASSERT_TRUE(contains(fast.host.report, "] >> Process Finished in "));

    EXPECT_EQ(loop.report(), fast.report());
    EXPECT_EQ(World::entries(loop.source), World::entries(fast.source));
    EXPECT_EQ(World::entries(loop.match), World::entries(fast.match));
    EXPECT_EQ(loop.files(), fast.files());
    EXPECT_TRUE(contains(loop.report(), "Successfully matched"));
    EXPECT_EQ(loop.host.messages, fast.host.messages);
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    uint32_t seed = 1;
    for (const int tolerance : {0, 1, 8, 128}) {
        for (const bool multiple : {false, true}) {
            for (const Variant variant : {Variant::Report, Variant::Convert, Variant::ConvertToOutput,
                     Variant::ConvertMirror, Variant::Copy, Variant::Delete}) {
                all.push_back(Case{seed++, tolerance, multiple, true, variant, false});
                all.push_back(Case{seed++, tolerance, multiple, seed % 3 != 0, variant, true});
            }
        }
    }
    // The operations whose files are themselves listed.
    struct Listed
    {
        Variant variant;
        bool sourceNamesInOutput;
        bool replaceAnswer;
    };
    const Listed listed[] = {{Variant::ConvertToOutput, false, true}, {Variant::ConvertToOutput, true, true},
        {Variant::ConvertMirror, false, true}, {Variant::ConvertMirrorToOutput, false, true},
        {Variant::ConvertMirrorToOutput, true, true}, {Variant::Copy, false, true}, {Variant::Copy, true, true},
        {Variant::Copy, true, false}};
    for (const int tolerance : {0, 8}) {
        for (const bool multiple : {false, true}) {
            for (const Listed& l : listed) {
                if (multiple && l.variant == Variant::Copy)
                    continue; // Multiple Matches does not apply to a Copy
                all.push_back(Case{seed++, tolerance, multiple, seed % 2 == 0, l.variant, seed % 3 == 0, true,
                    l.sourceNamesInOutput, l.replaceAnswer});
            }
        }
    }
    // One size group large enough to be keyed, on both lists; from tolerance 40 on, also binned.
    for (const int tolerance : {0, 1, 8, 40, 128}) {
        for (const bool multiple : {false, true}) {
            Case c{seed++, tolerance, multiple, tolerance != 1, multiple ? Variant::Convert : Variant::Report, true};
            c.crowded = true;
            all.push_back(c);
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(SeededCorpora, FastRunDifferential, ::testing::ValuesIn(cases()), caseName);

} // namespace
