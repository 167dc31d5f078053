#include "matching/ResetTextureStates.h"

#include "lists/TextureList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingFeedback final : public ResetFeedback
{
public:
    void setStatusText(std::string_view text) override { calls.push_back("status " + std::string(text)); }
    void setBusyPointer(bool busy) override { calls.push_back(busy ? "busy" : "default pointer"); }
    void appendReport(std::string_view text) override
    {
        calls.push_back("report");
        report += text;
    }

    std::vector<std::string> calls;
    std::string report;
};

struct EntryCase
{
    const char* name;
    bool folder;
    StateKey key;
    bool bold;
    TextColor colour;
    StateKey expectedKey;
    bool expectedBold;
    TextColor expectedColour;
};

class ResetEntry : public testing::TestWithParam<EntryCase>
{ };

TEST_P(ResetEntry, KeyBoldAndColour)
{
    const EntryCase& c = GetParam();
    TextureList list;
    TextureEntry* entry = c.folder ? list.AddEntry(0, EntryKind::Folder, "F", "DIR")
                                   : list.AddEntry(0, EntryKind::Texture, "a.png", "/t/a.png");
    ASSERT_NE(entry, nullptr);
    entry->setImageKey(c.key);
    entry->setBold(c.bold);
    entry->setForeColor(c.colour);
    ResetEntryStates(list);
    EXPECT_EQ(entry->ImageKey(), c.expectedKey);
    EXPECT_EQ(entry->Bold(), c.expectedBold);
    EXPECT_EQ(entry->ForeColor(), c.expectedColour);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetEntry,
    testing::Values(
        // clang-format off
        EntryCase {"MatchBoldRed",       false, StateKey::Match,      true,  kDeletedColor,   StateKey::Img, false, kWindowTextColor},
        EntryCase {"MismatchPlain",      false, StateKey::Mismatch,   false, kWindowTextColor, StateKey::Img, false, kWindowTextColor},
        EntryCase {"MMatchGreen",        false, StateKey::MMatch,     false, kConvertedColor, StateKey::Img, false, kWindowTextColor},
        EntryCase {"ErrorBold",          false, StateKey::Error,      true,  kWindowTextColor, StateKey::Img, false, kWindowTextColor},
        EntryCase {"NextLeftByAbort",    false, StateKey::Next,       false, kWindowTextColor, StateKey::Img, false, kWindowTextColor},
        EntryCase {"NextMatch",          false, StateKey::NextMatch,  true,  kMirrorConvertedColor, StateKey::Img, false, kWindowTextColor},
        EntryCase {"NextMMatch",         false, StateKey::NextMMatch, false, kWindowTextColor, StateKey::Img, false, kWindowTextColor},
        // An entry at "IMG" is not touched, whatever its style.
        EntryCase {"ImgKeepsItsStyle",   false, StateKey::Img,        true,  kDeletedColor,   StateKey::Img, true,  kDeletedColor},
        EntryCase {"FolderKeepsDir",     true,  StateKey::Dir,        true,  kConvertedColor, StateKey::Dir, false, kWindowTextColor}
        // clang-format on
        ),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST(ResetTextureStatesTest, WritesStatusPointerAndOneReportLineEvenForEmptyLists)
{
    TextureList source(0);
    TextureList match(1);
    RecordingFeedback feedback;
    ResetTextureStates(source, match, feedback);
    EXPECT_EQ(feedback.calls,
        (std::vector<std::string>{"status Status: Preparing...", "busy", "report", "report", "default pointer"}));
    EXPECT_EQ(feedback.report, "> Resetting texture states... Done!\r\n");
}

TEST(ResetTextureStatesTest, ResetsBothListsOfDifferentLengths)
{
    TextureList source(0);
    TextureList match(1);
    TextureEntry* folder = source.AddEntry(0, EntryKind::Folder, "F", "DIR");
    for (int i = 0; i < 3; ++i) {
        // Appended: GCC 12 at -O3 gives a false -Wrestrict for a literal + a temporary string.
        const std::string name = std::string("s").append(std::to_string(i));
        TextureEntry* child = source.AddEntry(folder, EntryKind::Texture, name, "/" + name);
        child->setImageKey(StateKey::Mismatch);
        child->setBold(true);
    }
    TextureEntry* matched = match.AddEntry(0, EntryKind::Texture, "m", "/m");
    matched->setImageKey(StateKey::Match);

    RecordingFeedback feedback;
    ResetTextureStates(source, match, feedback);
    for (int32_t p = 1; p <= source.EntryCount(); ++p) {
        EXPECT_EQ(source.EntryAt(p)->ImageKey(), p == 1 ? StateKey::Dir : StateKey::Img) << p;
        EXPECT_FALSE(source.EntryAt(p)->Bold()) << p;
    }
    EXPECT_EQ(matched->ImageKey(), StateKey::Img);

    // Again with the Source list empty.
    source.Clear();
    matched->setImageKey(StateKey::Error);
    ResetTextureStates(source, match, feedback);
    EXPECT_EQ(matched->ImageKey(), StateKey::Img);
}

TEST(ResetTextureStatesTest, LeavesSelectionAndStructureAlone)
{
    TextureList list;
    TextureEntry* a = list.AddEntry(0, EntryKind::Texture, "a", "/a");
    TextureEntry* b = list.AddEntry(0, EntryKind::Texture, "b", "/b");
    b->setImageKey(StateKey::Match);
    a->setSelected(true);
    ResetEntryStates(list);
    EXPECT_EQ(list.SelectedEntry(), a);
    EXPECT_EQ(list.EntryCount(), 2);
    EXPECT_EQ(list.EntryAt(2), b);
}

} // namespace
