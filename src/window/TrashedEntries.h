#pragma once

#include "lists/TextureList.h"

#include <cstdint>
#include <string>
#include <vector>

// The entries a list lost because their files went to the trash (a run's Delete, an undo's trashed copies),
// kept so that an undo which brings a file back brings its entries back: each into the very place it left
// while the list has not changed since; else as an addition of the file would put it, last under the folder
// entry that shows the file's folder, or at the end when no entry does.
class TrashedEntries final
{
public:
    // Removes every entry of the file at path and each folder entry that this leaves empty, and keeps them.
    // Whether the selected entry was among them.
    bool remove(TextureList& list, const std::string& path);
    // The file at path is back from the trash: its kept entries come back at the next putBack.
    void restored(const std::string& path);
    // A file that came back moved on from one path to another: its entries, once back, follow it.
    void renamed(const std::string& from, const std::string& to);
    // Puts back the entries of the files restored since the last call; how many came back.
    int32_t putBack(TextureList& list);

private:
    struct Kept
    {
        int32_t position = 0; // in the sequence, when it was removed
        int32_t parentPosition = 0; // 0: top level
        int row = 0;
        EntryKind kind = EntryKind::Texture;
        std::string text;
        std::string tag;
        bool expanded = false;
        bool back = false; // its file is back
    };

    void take(TextureList& list, TextureEntry& entry);
    void takeWithEmptiedFolders(TextureList& list, TextureEntry& entry);
    int32_t putBackInPlace(TextureList& list);
    int32_t putBackAsAdded(TextureList& list);

    std::vector<Kept> m_kept; // in the order removed
    uint64_t m_version = 0; // the list's structure version after the last removal
};
