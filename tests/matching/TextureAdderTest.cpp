// Adding files and folders to a texture list: the entries, the counter, the progress and what the user is
// told, in the order a one-by-one add tells it.
#include "matching/TextureAdder.h"
#include "lists/TextureList.h"

#include "support/PngBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records what an addition shows.
struct RecordingFeedback final : TextureAdderFeedback
{
    std::vector<std::pair<AddNote, std::string>> notes;
    int32_t count = 0;
    int textures = 0;
    int maximum = 0;
    int position = 0;
    void note(AddNote note, const std::string& full) override { notes.emplace_back(note, full); }
    void textureAdded(int32_t entryCount) override
    {
        count = entryCount;
        ++textures;
    }
    void addProgressMaximum(int items) override { maximum += items; }
    void advanceProgress() override { ++position; }
};

std::string pngBytes()
{
    const std::vector<uint8_t> png = makeRgb8Png(1, 1, std::vector<uint8_t>{1, 2, 3});
    return {png.begin(), png.end()};
}

TEST(TextureAdder, FillsFoldersCountsAndReports)
{
    TempFolder dir;
    dir.write("t/B.png", pngBytes());
    dir.write("t/a.PNG", pngBytes());
    dir.write("t/s/c.png", pngBytes());
    dir.write("t/x.txt", pngBytes());
    TextureList list(0);
    RecordingFeedback feedback;
    TextureAdder adder(list, true, feedback);
    adder.AddTexturesFromPath(dir.filePath("t"), "", 0);
    ASSERT_EQ(list.EntryCount(), 5);
    EXPECT_EQ(list.EntryAt(1)->Text(), "t");
    EXPECT_EQ(list.EntryAt(2)->Text(), "a.PNG");
    EXPECT_EQ(list.EntryAt(3)->Text(), "B.png");
    EXPECT_EQ(list.EntryAt(4)->Text(), "s");
    EXPECT_EQ(list.EntryAt(5)->parent(), list.EntryAt(4));
    EXPECT_EQ(feedback.count, 5);
    EXPECT_EQ(feedback.textures, 3);
    EXPECT_EQ(feedback.maximum, 4); // a.PNG, B.png, s; then c.png
    EXPECT_EQ(feedback.position, 5); // the folder, its three items, and c.png
    EXPECT_TRUE(feedback.notes.empty());

    TextureAdder plain(list, false, feedback);
    plain.AddTexturesFromPath(dir.path(), "x.txt", 0);
    plain.AddTexturesFromPath(dir.filePath("t/s") + "/", "none", 0);
    EXPECT_EQ(list.EntryCount(), 5);
    ASSERT_EQ(feedback.notes.size(), 2u);
    EXPECT_EQ(feedback.notes[0], std::pair(AddNote::InvalidPng, dir.filePath("x.txt")));
    EXPECT_EQ(feedback.notes[1].first, AddNote::InvalidPng);
}

// Each note comes when the add reaches its file or folder, whatever kind it is; an empty subfolder says
// nothing, an empty chosen folder does.
TEST(TextureAdder, NotesComeInTheOrderOfTheAdd)
{
    TempFolder dir;
    dir.write("bad.png", "not a picture");
    dir.mkdir("empty");
    dir.write("f/bad2.png", "not a picture");
    dir.write("f/good.png", pngBytes());
    dir.mkdir("f/sub");
    TextureList list(0);
    RecordingFeedback feedback;
    TextureAdder adder(list, true, feedback);
    for (const char* name : {"bad.png", "empty", "f"})
        adder.AddTexturesFromPath(dir.path(), name, 0);
    const std::vector<std::pair<AddNote, std::string>> expected{
        {AddNote::InvalidPng, dir.filePath("bad.png")},
        {AddNote::NoTextureFiles, dir.filePath("empty")},
        {AddNote::InvalidPng, dir.filePath("f/bad2.png")},
    };
    EXPECT_EQ(feedback.notes, expected);
    ASSERT_EQ(list.EntryCount(), 2); // f and its one picture
    EXPECT_EQ(list.EntryAt(2)->Text(), "good.png");
    EXPECT_EQ(addNoteText(AddNote::InvalidPng), "Invalid PNG File");
    EXPECT_EQ(addNoteText(AddNote::NoTextureFiles), "No texture files found");
}

// A folder of many files has its signatures read on several threads; each still lands on its own file.
TEST(TextureAdder, ListingOfManyFilesKeepsEachSignatureWithItsFile)
{
    TempFolder dir;
    for (int k = 0; k < 300; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "many/%03d.png", k);
        dir.write(name, k % 7 == 3 ? std::string("not a picture") : pngBytes());
    }
    const auto listing = listFolderForAdding(dir.filePath("many"), false, 4);
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->items.size(), 300u);
    ASSERT_EQ(listing->png.size(), 300u);
    for (std::size_t k = 0; k < 300; ++k)
        EXPECT_EQ(listing->png[k] != 0, k % 7 != 3) << listing->items[k].path;
    EXPECT_FALSE(listFolderForAdding(dir.filePath("none"), false, 4).has_value());
}

} // namespace
