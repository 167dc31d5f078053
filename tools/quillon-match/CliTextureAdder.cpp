#include "tools/quillon-match/CliTextureAdder.h"

#include "lists/TextureList.h"
#include "matching/DecodePool.h"

#include <algorithm>
#include <fstream>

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

bool CliTextureAdder::addArgument(const std::string& argument, const std::string& base)
{
    if (argument.size() > 1 && argument.front() == '@') {
        const std::string listFile = absoluteFrom(argument.substr(1), base);
        std::ifstream in(listFile, std::ios::binary);
        if (!in)
            return false;
        const std::string listFolder = modFiles::GetParentFolder(listFile);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            addPath(absoluteFrom(line, listFolder));
        }
        return true;
    }
    addPath(absoluteFrom(argument, base));
    return true;
}

void CliTextureAdder::addPath(const std::string& full)
{
    std::string path = full;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (modFiles::IsFolder(path)) {
        // The open dialog's "<Entire Folder>": the folder itself, no file name.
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
    const auto items = modFiles::FindFiles(full, "*.png", modFiles::kListingMask, m_recursive);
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
