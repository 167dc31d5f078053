#include "tools/quillon-match/CliTextureAdder.h"

#include "lists/TextureList.h"
#include "matching/DecodePool.h"

#include <algorithm>

std::string absoluteFrom(const std::string& path, const std::string& base)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return modFiles::AddBackslash(base) + path;
}

CliTextureAdder::CliTextureAdder(
    TextureList& list, bool recursive, int jobs, std::function<void(const std::string&)> note)
    : m_list(list)
    , m_recursive(recursive)
    , m_jobs(jobs)
    , m_note(std::move(note))
{ }

void CliTextureAdder::addPath(const std::string& full)
{
    std::string path = full;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (modFiles::IsFolder(path)) {
        // The open dialog's "<Entire Folder>": the folder itself, no file name.
        listAhead(modFiles::AddBackslash(path));
        AddTexturesFromPath(path, std::string(), -1);
        return;
    }
    AddTexturesFromPath(modFiles::GetParentFolder(path), modFiles::GetFileName(path), -1);
}

void CliTextureAdder::AddTexturesFromPath(const std::string& path, const std::string& fileName, int parent)
{
    const std::string full = modFiles::AddBackslash(path) + fileName;
    if (!modFiles::IsFolder(full)) {
        m_plan.push_back(Planned{false, parent, fileName, full, false});
        return;
    }
    const auto identity = modFiles::fileIdentity(full);
    if (identity && std::find(m_openFolders.begin(), m_openFolders.end(), *identity) != m_openFolders.end())
        return; // a link back to a folder being filled
    const auto items = listing(full);
    if (!items || items->empty()) {
        if (parent < 0)
            m_note("No texture files found: " + full);
        return;
    }
    const std::string text = parent >= 0 ? fileName : modFiles::GetFileName(path);
    const int folder = static_cast<int>(m_plan.size());
    m_plan.push_back(Planned{true, parent, text, full, false});
    if (identity)
        m_openFolders.push_back(*identity);
    const std::string base = modFiles::GetParentFolder(items->front().path);
    for (const modFiles::FoundEntry& item : *items) {
        // The listing has looked at each entry already: only folders need a second look.
        if (item.isFolder)
            AddTexturesFromPath(base, modFiles::GetFileName(item.path), folder);
        else
            m_plan.push_back(Planned{
                false, folder, modFiles::GetFileName(item.path), base + modFiles::GetFileName(item.path), false});
    }
    if (identity)
        m_openFolders.pop_back();
}

void CliTextureAdder::listAhead(const std::string& folder)
{
    DecodePool pool(m_jobs);
    std::vector<modFiles::FileIdentity> seen;
    std::vector<std::string> level{folder};
    while (!level.empty()) {
        std::vector<std::optional<modFiles::FoundList>> found(level.size());
        const std::function<void(std::size_t, int)> list = [&](std::size_t k, int) {
            found[k] = modFiles::FindFiles(level[k], "*.png", modFiles::kListingMask, m_recursive);
        };
        (void)pool.forEach(level.size(), list, {}, std::chrono::milliseconds(50));
        std::vector<std::string> next;
        for (std::size_t k = 0; k < level.size(); ++k) {
            if (m_recursive && found[k]) {
                for (const modFiles::FoundEntry& item : *found[k]) {
                    // A folder reached a second time (through a link) is listed when the add gets there.
                    if (item.isFolder && std::find(seen.begin(), seen.end(), item.identity) == seen.end()) {
                        seen.push_back(item.identity);
                        next.push_back(item.path); // as the add will spell it: folder "/" name
                    }
                }
            }
            m_listings[level[k]] = std::move(found[k]);
        }
        level = std::move(next);
    }
}

std::optional<modFiles::FoundList> CliTextureAdder::listing(const std::string& full)
{
    auto node = m_listings.extract(full);
    if (node.empty())
        return modFiles::FindFiles(full, "*.png", modFiles::kListingMask, m_recursive);
    return std::move(node.mapped());
}

void CliTextureAdder::finish()
{
    {
        DecodePool pool(m_jobs);
        const std::function<void(std::size_t, int)> check = [this](std::size_t k, int) {
            if (!m_plan[k].folder)
                m_plan[k].png = modFiles::IsPngFile(m_plan[k].full);
        };
        (void)pool.forEach(m_plan.size(), check, {}, std::chrono::milliseconds(50));
    }
    std::vector<int32_t> indexOf(m_plan.size(), 0);
    for (std::size_t k = 0; k < m_plan.size(); ++k) {
        const Planned& item = m_plan[k];
        const int32_t parentIndex = item.parent < 0 ? 0 : indexOf[static_cast<std::size_t>(item.parent)];
        if (item.folder) {
            TextureEntry* folder = m_list.AddEntry(parentIndex, EntryKind::Folder, item.text, "DIR");
            if (folder) {
                folder->setExpanded(true);
                indexOf[k] = folder->Index();
            }
        } else if (!item.png) {
            m_note("Invalid PNG File: " + item.full);
        } else {
            (void)m_list.AddEntry(parentIndex, EntryKind::Texture, item.text, item.full);
        }
    }
    m_plan.clear();
}
