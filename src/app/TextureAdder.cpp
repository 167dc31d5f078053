#include "app/TextureAdder.h"

#include "lists/TextureList.h"

#include <algorithm>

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
    if (!modFiles::IsFolder(full)) {
        if (!modFiles::IsPngFile(full)) {
            m_feedback.setStatusText(QStringLiteral("Status: Invalid PNG File."));
        } else if (m_list.AddEntry(parentIndex, EntryKind::Texture, fileName, full)) {
            m_feedback.setCountText(QString::number(m_list.EntryCount()) + QStringLiteral(" Items"));
            m_feedback.letEventsRun();
        }
    } else {
        addFolder(full, path, fileName, parentIndex);
    }
    m_feedback.advanceProgress();
}

void TextureAdder::addFolder(
    const std::string& full, const std::string& path, const std::string& fileName, int32_t parentIndex)
{
    const auto identity = modFiles::fileIdentity(full);
    if (identity && std::find(m_openFolders.begin(), m_openFolders.end(), *identity) != m_openFolders.end())
        return; // a link back to a folder being filled: its contents are already on their way
    std::optional<modFiles::FoundList> items;
    m_feedback.runListing(
        [&]() { items = modFiles::FindFiles(full, "*.png", modFiles::kListingMask, m_searchSubfolders); });
    if (!items || items->empty()) {
        if (parentIndex == 0)
            m_feedback.setStatusText(QStringLiteral("Status: No texture files found."));
        return;
    }
    const std::string text = parentIndex != 0 ? fileName : modFiles::GetFileName(path);
    TextureEntry* folder = m_list.AddEntry(parentIndex, EntryKind::Folder, text, "DIR");
    if (!folder)
        return;
    folder->setExpanded(true);
    m_feedback.addProgressMaximum(static_cast<int>(std::min<std::size_t>(items->size(), INT32_MAX)));

    if (identity)
        m_openFolders.push_back(*identity);
    const std::string base = modFiles::GetParentFolder(items->front().path);
    // The folder entry's position is stable: an addition only appends.
    const int32_t folderIndex = folder->Index();
    for (const modFiles::FoundEntry& item : *items) {
        if (m_feedback.shouldStop())
            break;
        AddTexturesFromPath(base, modFiles::GetFileName(item.path), folderIndex);
    }
    if (identity)
        m_openFolders.pop_back();
}
