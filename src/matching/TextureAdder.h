#pragma once

#include "files/modFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TextureList;

// One folder as an addition sees it: the listing and, per item, whether it starts as a PNG file does
// (folders: false).
struct FolderListing
{
    modFiles::FoundList items;
    std::vector<char> png;
};

// Lists folder for an addition ("*.png", the listing mask) and reads its files' signatures, on jobs threads
// (jobs < 1: one per core) when there are many. Nothing when the folder does not exist.
[[nodiscard]] std::optional<FolderListing> listFolderForAdding(const std::string& folder, bool subfolders, int jobs);

// What an addition has to tell the user.
enum class AddNote
{
    InvalidPng, // a chosen or listed file is not a PNG file, or cannot be read
    NoTextureFiles // a chosen folder has nothing to add
};
// The words of a note: "Invalid PNG File", "No texture files found".
[[nodiscard]] std::string_view addNoteText(AddNote note);

// What an addition shows and where it gets its listings from. The defaults show nothing and list here and
// now, so that an addition nobody watches needs none of it.
class TextureAdderFeedback
{
public:
    virtual ~TextureAdderFeedback() = default;
    // full: the path the note concerns.
    virtual void note(AddNote, const std::string& /*full*/) { }
    // After each added texture, with the list's entry count (the window shows it and lets events run).
    virtual void textureAdded(int32_t /*entryCount*/) { }
    virtual void addProgressMaximum(int /*items*/) { }
    virtual void advanceProgress() { }
    // True when the addition should end early (the window is closing).
    [[nodiscard]] virtual bool shouldStop() { return false; }
    // The folder's listing; touches nothing the user sees, so it may run on another thread.
    [[nodiscard]] virtual std::optional<FolderListing> listing(const std::string& folder, bool subfolders)
    {
        return listFolderForAdding(folder, subfolders, 0);
    }
    // Whether a file chosen by name is a PNG file.
    [[nodiscard]] virtual bool isPng(const std::string& full) { return modFiles::IsPngFile(full); }
};

// Adds files and folders to one texture list, as the Add button does: a file becomes a texture entry, a
// folder a folder entry holding its PNG files and, in subfolder mode, one folder entry per non-empty
// subfolder. A folder reached again through a link inside itself is not descended into a second time.
class TextureAdder final
{
public:
    TextureAdder(TextureList& list, bool searchSubfolders, TextureAdderFeedback& feedback);

    // Adds AddBackslash(path) + fileName under the folder entry at position parentIndex (0: top level).
    void AddTexturesFromPath(const std::string& path, const std::string& fileName, int32_t parentIndex);

private:
    void addFile(const std::string& full, const std::string& fileName, int32_t parentIndex, bool isPng);
    void addFolder(const std::string& full, const std::string& path, const std::string& fileName, int32_t parentIndex);

    TextureList& m_list;
    bool m_searchSubfolders;
    TextureAdderFeedback& m_feedback;
    // The folders being filled, outermost first: a listing never re-enters one of them.
    std::vector<modFiles::FileIdentity> m_openFolders;
};
