#include "app/TextureAdder.h"

#include "lists/TextureList.h"
#include "matching/DecodePool.h"

#include <algorithm>

TextureAdder::TextureAdder(TextureList& list, bool searchSubfolders, TextureAdderFeedback& feedback)
    : m_list(list)
    , m_searchSubfolders(searchSubfolders)
    , m_feedback(feedback)
{ }

namespace {

// Folders with more files than this have their signatures read on all cores.
constexpr std::size_t kParallelCheckFrom = 256;

// Whether each listed file starts as a PNG file does (folders: false), read ahead of the addition.
std::vector<char> pngSignatures(const modFiles::FoundList& items)
{
    std::vector<char> png(items.size(), 0);
    const std::function<void(std::size_t, int)> check = [&](std::size_t k, int) {
        if (!items[k].isFolder)
            png[k] = modFiles::IsPngFile(items[k].path) ? 1 : 0;
    };
    if (items.size() < kParallelCheckFrom) {
        for (std::size_t k = 0; k < items.size(); ++k)
            check(k, 0);
        return png;
    }
    DecodePool pool(0);
    (void)pool.forEach(items.size(), check, {}, std::chrono::milliseconds(50));
    return png;
}

} // namespace

void TextureAdder::AddTexturesFromPath(const std::string& path, const std::string& fileName, int32_t parentIndex)
{
    if (m_feedback.shouldStop())
        return;
    const std::string full = modFiles::AddBackslash(path) + fileName;
    if (!modFiles::IsFolder(full))
        addFile(full, fileName, parentIndex, modFiles::IsPngFile(full));
    else
        addFolder(full, path, fileName, parentIndex);
    m_feedback.advanceProgress();
}

void TextureAdder::addFile(const std::string& full, const std::string& fileName, int32_t parentIndex, bool isPng)
{
    if (!isPng) {
        m_feedback.setStatusText(QStringLiteral("Status: Invalid PNG File."));
    } else if (m_list.AddEntry(parentIndex, EntryKind::Texture, fileName, full)) {
        m_feedback.setCountText(QString::number(m_list.EntryCount()) + QStringLiteral(" Items"));
        m_feedback.letEventsRun();
    }
}

void TextureAdder::addFolder(
    const std::string& full, const std::string& path, const std::string& fileName, int32_t parentIndex)
{
    const auto identity = modFiles::fileIdentity(full);
    if (identity && std::find(m_openFolders.begin(), m_openFolders.end(), *identity) != m_openFolders.end())
        return; // a link back to a folder being filled: its contents are already on their way
    std::optional<modFiles::FoundList> items;
    std::vector<char> png;
    m_feedback.runListing([&]() {
        items = modFiles::FindFiles(full, "*.png", modFiles::kListingMask, m_searchSubfolders);
        if (items)
            png = pngSignatures(*items);
    });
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
    for (std::size_t k = 0; k < items->size(); ++k) {
        if (m_feedback.shouldStop())
            break;
        // The listing has looked at each entry already: only folders need a second look.
        const modFiles::FoundEntry& item = (*items)[k];
        const std::string name = modFiles::GetFileName(item.path);
        if (item.isFolder) {
            AddTexturesFromPath(base, name, folderIndex);
        } else {
            addFile(base + name, name, folderIndex, png[k] != 0);
            m_feedback.advanceProgress();
        }
    }
    if (identity)
        m_openFolders.pop_back();
}
