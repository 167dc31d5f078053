#include "window/TrashedEntries.h"

#include "files/modFiles.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Each folder shown by a folder entry: the file's folder to the parent of the first entry of a file in it.
std::unordered_map<std::string, TextureEntry*> folderEntries(const TextureList& list)
{
    std::unordered_map<std::string, TextureEntry*> shown;
    list.forEachEntry([&](TextureEntry& entry) {
        if (!entry.isFolder() && entry.parent())
            shown.emplace(modFiles::GetParentFolder(entry.Tag()), entry.parent());
    });
    return shown;
}

} // namespace

bool TrashedEntries::remove(TextureList& list, const std::string& path)
{
    // Places kept from before a change of the list by other hands are no places any more.
    if (list.structureVersion() != m_version) {
        m_kept.clear();
        m_version = list.structureVersion();
    }
    bool selectedGone = false;
    while (TextureEntry* entry = list.findByTag(path)) {
        selectedGone = selectedGone || entry->Selected();
        takeWithEmptiedFolders(list, *entry);
    }
    return selectedGone;
}

void TrashedEntries::takeWithEmptiedFolders(TextureList& list, TextureEntry& entry)
{
    TextureEntry* parent = entry.parent();
    take(list, entry);
    // A folder entry left empty goes too: it would stand for nothing.
    while (parent && parent->childCount() == 0) {
        TextureEntry* above = parent->parent();
        take(list, *parent);
        parent = above;
    }
}

void TrashedEntries::take(TextureList& list, TextureEntry& entry)
{
    m_kept.push_back(Kept{entry.Index(), entry.parent() ? entry.parent()->Index() : 0, entry.row(), entry.kind(),
        entry.Text(), entry.Tag(), entry.Expanded(), false});
    (void)list.RemoveEntry(&entry);
    m_version = list.structureVersion();
}

void TrashedEntries::restored(const std::string& path)
{
    for (Kept& kept : m_kept) {
        if (kept.kind == EntryKind::Texture && kept.tag == path)
            kept.back = true;
    }
}

void TrashedEntries::renamed(const std::string& from, const std::string& to)
{
    for (Kept& kept : m_kept) {
        if (kept.back && kept.tag == from) {
            kept.tag = to;
            kept.text = modFiles::GetFileName(to);
        }
    }
}

int32_t TrashedEntries::putBack(TextureList& list)
{
    if (std::none_of(m_kept.begin(), m_kept.end(), [](const Kept& kept) { return kept.back; }))
        return 0;
    return list.structureVersion() == m_version ? putBackInPlace(list) : putBackAsAdded(list);
}

int32_t TrashedEntries::putBackInPlace(TextureList& list)
{
    // Last removed first back, each into the list as it stood just after its removal; the entries whose files
    // stay in the trash then leave again (and are kept again).
    std::vector<Kept> kept = std::move(m_kept);
    m_kept.clear();
    std::vector<TextureEntry*> staying;
    int32_t count = 0;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        TextureEntry* entry = list.InsertEntry(it->parentPosition == 0 ? nullptr : list.EntryAt(it->parentPosition),
            it->row, it->position, it->kind, it->text, it->tag);
        if (!entry)
            continue;
        if (it->kind == EntryKind::Folder)
            entry->setExpanded(it->expanded);
        if (it->kind == EntryKind::Texture && !it->back)
            staying.push_back(entry);
        else if (it->kind == EntryKind::Texture)
            ++count;
    }
    m_version = list.structureVersion();
    for (TextureEntry* entry : staying)
        takeWithEmptiedFolders(list, *entry);
    return count;
}

int32_t TrashedEntries::putBackAsAdded(TextureList& list)
{
    const std::unordered_map<std::string, TextureEntry*> folders = folderEntries(list);
    int32_t count = 0;
    for (const Kept& kept : m_kept) {
        // One entry for a file, as one addition gives; one shown already (a file put back earlier) is enough.
        if (!kept.back || list.findByTag(kept.tag))
            continue;
        const auto found = folders.find(modFiles::GetParentFolder(kept.tag));
        TextureEntry* folder = found == folders.end() ? nullptr : found->second;
        // Last in its folder, also in the sequence, so that a run comes to it where the list shows it.
        const TextureEntry* last = folder;
        while (last && last->childCount() > 0)
            last = last->childAt(last->childCount() - 1);
        const int32_t position = last ? last->Index() + 1 : list.EntryCount() + 1;
        if (list.InsertEntry(folder, folder ? folder->childCount() : list.topLevelCount(), position, EntryKind::Texture,
                kept.text, kept.tag))
            ++count;
    }
    std::erase_if(m_kept, [](const Kept& kept) { return kept.back || kept.kind == EntryKind::Folder; });
    return count;
}
