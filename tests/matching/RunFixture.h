#pragma once

#include "files/modFiles.h"
#include "lists/TextureList.h"
#include "lists/TextureListObserver.h"
#include "matching/DisplayText.h"
#include "matching/MatchRun.h"
#include "png/cPNG.h"
#include "support/FakeRunHost.h"
#include "support/PngBuilder.h"
#include "support/TempFolder.h"
#include "support/TextChecks.h"
#include "support/TrashHome.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// Colours of the test textures, as 0xRRGGBB.
inline constexpr uint32_t kRed = 0xFF0000;
inline constexpr uint32_t kGreen = 0x00FF00;
inline constexpr uint32_t kBlue = 0x0000FF;
inline constexpr uint32_t kGrey = 0x808080;
inline constexpr uint32_t kYellow = 0xFFFF00;

// A report with every elapsed-time text replaced by <elapsed>.
inline std::string withoutElapsed(const std::string& text)
{
    static const std::regex elapsed("\\d\\d+:\\d\\d:\\d\\d, \\d+ ms, \\d+ µs");
    return std::regex_replace(text, elapsed, "<elapsed>");
}

// A native path as the report shows it.
inline std::string shown(const std::string& native)
{
    return displayText(native);
}

// Records every change of an entry's key, as "text:KEY".
class KeyRecorder final : public TextureListObserver
{
public:
    void entryChanged(TextureList& /*list*/, TextureEntry& entry) override
    {
        const std::string line = entry.Text() + ":" + std::string(entry.ImageKeyText());
        if (m_last[&entry] != line) {
            m_last[&entry] = line;
            changes.push_back(line);
        }
    }

    std::vector<std::string> changes;

private:
    std::map<const TextureEntry*, std::string> m_last;
};

// Two lists of real PNG files in a temporary folder, a decoder, a fake window and the run on top of them.
class RunFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Deletes go to a trash inside the test's folder, never the user's.
        if (const char* dataHome = std::getenv("XDG_DATA_HOME"))
            m_dataHome = dataHome;
        setTrashHome(dir.mkdir("xdg-data"));
        host.wallTime = std::chrono::hours(10) + std::chrono::minutes(20) + std::chrono::seconds(30);
    }

    void TearDown() override
    {
        emptyTestTrash();
        if (m_dataHome)
            setTrashHome(m_dataHome->c_str());
        else
            clearTrashHome();
    }

    // A w x h texture of one opaque colour at relative; returns its native path.
    std::string texture(const std::string& relative, uint32_t rgb, int w = 4, int h = 4)
    {
        std::vector<uint8_t> pixels;
        for (int k = 0; k < w * h; ++k) {
            pixels.push_back(static_cast<uint8_t>(rgb >> 16));
            pixels.push_back(static_cast<uint8_t>(rgb >> 8));
            pixels.push_back(static_cast<uint8_t>(rgb));
        }
        const std::vector<uint8_t> png = makeRgb8Png(w, h, pixels);
        return dir.write(relative, std::string(png.begin(), png.end()));
    }

    std::string folder(const std::string& relative) { return dir.mkdir(relative); }

    // A texture entry named after the file's own name, at the top level or under the folder entry at parent.
    TextureEntry* add(TextureList& list, const std::string& path, int32_t parent = 0)
    {
        return list.AddEntry(parent, EntryKind::Texture, modFiles::GetFileName(path), path);
    }

    TextureEntry* addFolder(TextureList& list, const std::string& name, int32_t parent = 0)
    {
        return list.AddEntry(parent, EntryKind::Folder, name, "DIR");
    }

    // The keys of a list in sequence order, joined by ",".
    static std::string keys(const TextureList& list)
    {
        std::string joined;
        list.forEachEntry([&joined](const TextureEntry& entry) {
            if (!joined.empty())
                joined += ",";
            joined += std::string(entry.ImageKeyText());
        });
        return joined;
    }

    bool exists(const std::string& relative) const { return std::filesystem::exists(testPath(dir, relative)); }

    void start() { outcome = run.cmdStart_Click(options); }

    // The report with every elapsed-time text replaced by <elapsed>.
    std::string reportWithoutElapsed() const { return withoutElapsed(host.report); }

    TempFolder dir;
    TextureList source{0};
    TextureList match{1};
    cPNG decoder;
    FakeRunHost host;
    MatchRun run{host, source, match, decoder};
    RunOptions options;
    // What the last start() returned.
    RunOutcome outcome;

private:
    std::optional<std::string> m_dataHome;
};

} // namespace
