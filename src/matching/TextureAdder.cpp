#include "matching/TextureAdder.h"

#include "lists/TextureList.h"
#include "matching/DecodePool.h"

#include <algorithm>

namespace {

// Folders with more files than this have their signatures read on several threads.
constexpr std::size_t kParallelCheckFrom = 256;

} // namespace

std::optional<FolderListing> listFolderForAdding(const std::string& folder, bool subfolders, int jobs)
{
    auto items = modFiles::FindFiles(folder, "*.png", modFiles::kListingMask, subfolders);
    if (!items)
        return std::nullopt;
    FolderListing listing{std::move(*items), {}};
    listing.png.assign(listing.items.size(), 0);
    const std::function<void(std::size_t, int)> check = [&listing](std::size_t k, int) {
        if (!listing.items[k].isFolder)
            listing.png[k] = modFiles::IsPngFile(listing.items[k].path) ? 1 : 0;
    };
    if (listing.items.size() < kParallelCheckFrom) {
        for (std::size_t k = 0; k < listing.items.size(); ++k)
            check(k, 0);
        return listing;
    }
    DecodePool pool(jobs);
    (void)pool.forEach(listing.items.size(), check, {}, std::chrono::milliseconds(50));
    return listing;
}

std::string_view addNoteText(AddNote note)
{
    switch (note) {
    case AddNote::InvalidPng:
        return "Invalid PNG File";
    case AddNote::NoTextureFiles:
        return "No texture files found";
    }
    return {};
}

TextureAdder::TextureAdder(TextureList& list, bool searchSubfolders, TextureAdderFeedback& feedback)
    : m_list(list)
    , m_searchSubfolders(searchSubfolders)
    , m_feedback(feedback)
{ }

void TextureAdder::AddTexturesFromPath(const std::string& path, const std::string& fileName, int32_t parentIndex)
{
    if (m_feedback.shouldStop())
        return;
    const std::string full = modFiles::AddBackslash(path) + fileName;
    if (!modFiles::IsFolder(full))
        addFile(full, fileName, parentIndex, m_feedback.isPng(full));
    else
        addFolder(full, path, fileName, parentIndex);
    m_feedback.advanceProgress();
}

void TextureAdder::addFile(const std::string& full, const std::string& fileName, int32_t parentIndex, bool isPng)
{
    if (!isPng)
        m_feedback.note(AddNote::InvalidPng, full);
    else if (m_list.AddEntry(parentIndex, EntryKind::Texture, fileName, full))
        m_feedback.textureAdded(m_list.EntryCount());
}

void TextureAdder::addFolder(
    const std::string& full, const std::string& path, const std::string& fileName, int32_t parentIndex)
{
    const auto identity = modFiles::fileIdentity(full);
    if (identity && std::find(m_openFolders.begin(), m_openFolders.end(), *identity) != m_openFolders.end())
        return; // a link back to a folder being filled: its contents are already on their way
    const std::optional<FolderListing> listing = m_feedback.listing(full, m_searchSubfolders);
    if (!listing || listing->items.empty()) {
        if (parentIndex == 0)
            m_feedback.note(AddNote::NoTextureFiles, full);
        return;
    }
    const modFiles::FoundList& items = listing->items;
    const std::string text = parentIndex != 0 ? fileName : modFiles::GetFileName(path);
    TextureEntry* folder = m_list.AddEntry(parentIndex, EntryKind::Folder, text, "DIR");
    if (!folder)
        return;
    folder->setExpanded(true);
    m_feedback.addProgressMaximum(static_cast<int>(std::min<std::size_t>(items.size(), INT32_MAX)));

    if (identity)
        m_openFolders.push_back(*identity);
    const std::string base = modFiles::GetParentFolder(items.front().path);
    // The folder entry's position is stable: an addition only appends.
    const int32_t folderIndex = folder->Index();
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (m_feedback.shouldStop())
            break;
        // The listing has looked at each entry already: only folders need a second look.
        const std::string name = modFiles::GetFileName(items[k].path);
        if (items[k].isFolder) {
            AddTexturesFromPath(base, name, folderIndex);
        } else {
            addFile(base + name, name, folderIndex, listing->png[k] != 0);
            m_feedback.advanceProgress();
        }
    }
    if (identity)
        m_openFolders.pop_back();
}
