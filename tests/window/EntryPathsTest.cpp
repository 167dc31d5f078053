#include "window/EntryPaths.h"

#include "lists/TextureList.h"

#include <gtest/gtest.h>

namespace {

// A folder entry stands for the folder of its first texture at any depth, also when its first child is a
// folder that holds only further folders before a texture.
TEST(EntryPaths, AFolderEntryStandsForTheFolderOfItsFirstTexture)
{
    TextureList list(0);
    TextureEntry* top = list.AddEntry(0, EntryKind::Folder, "pack", "DIR");
    TextureEntry* empty = list.AddEntry(top->Index(), EntryKind::Folder, "a", "DIR");
    TextureEntry* deep = list.AddEntry(top->Index(), EntryKind::Folder, "b", "DIR");
    TextureEntry* deeper = list.AddEntry(deep->Index(), EntryKind::Folder, "c", "DIR");
    TextureEntry* texture = list.AddEntry(deeper->Index(), EntryKind::Texture, "t.png", "/p/pack/b/c/t.png");

    EXPECT_EQ(entryPath(*texture), "/p/pack/b/c/t.png");
    // Folders keep their closing separator, as GetParentFolder gives them.
    EXPECT_EQ(entryFolder(*texture), "/p/pack/b/c/");
    EXPECT_EQ(entryPath(*deeper), "/p/pack/b/c/");
    EXPECT_EQ(entryPath(*deep), "/p/pack/b/");
    EXPECT_EQ(entryFolder(*deep), "/p/pack/b/");
    EXPECT_EQ(entryPath(*top), "/p/pack/");
    EXPECT_EQ(entryPath(*empty), "");
    EXPECT_EQ(entryFolder(*empty), "");
}

} // namespace
