#include "tools/quillon-match/CliTextureAdder.h"

#include "lists/TextureList.h"

#include <algorithm>
#include <fstream>

std::string absoluteFrom(const std::string& path, const std::string& base)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return modFiles::AddBackslash(base) + path;
}

CliTextureAdder::CliTextureAdder(TextureList& list, bool recursive, std::function<void(const std::string&)> note)
    : m_list(list)
    , m_recursive(recursive)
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
        AddTexturesFromPath(path, std::string(), 0);
        return;
    }
    AddTexturesFromPath(modFiles::GetParentFolder(path), modFiles::GetFileName(path), 0);
}

void CliTextureAdder::AddTexturesFromPath(const std::string& path, const std::string& fileName, int32_t parentIndex)
{
    const std::string full = modFiles::AddBackslash(path) + fileName;
    if (!modFiles::IsFolder(full)) {
        if (!modFiles::IsPngFile(full))
            m_note("Invalid PNG File: " + full);
        else
            (void)m_list.AddEntry(parentIndex, EntryKind::Texture, fileName, full);
        return;
    }
    const auto identity = modFiles::fileIdentity(full);
    if (identity && std::find(m_openFolders.begin(), m_openFolders.end(), *identity) != m_openFolders.end())
        return;
    const auto items = modFiles::FindFiles(full, "*.png", modFiles::kListingMask, m_recursive);
    if (!items || items->empty()) {
        if (parentIndex == 0)
            m_note("No texture files found: " + full);
        return;
    }
    const std::string text = parentIndex != 0 ? fileName : modFiles::GetFileName(path);
    TextureEntry* folder = m_list.AddEntry(parentIndex, EntryKind::Folder, text, "DIR");
    if (!folder)
        return;
    folder->setExpanded(true);
    if (identity)
        m_openFolders.push_back(*identity);
    const std::string base = modFiles::GetParentFolder(items->front().path);
    const int32_t folderIndex = folder->Index();
    for (const modFiles::FoundEntry& item : *items)
        AddTexturesFromPath(base, modFiles::GetFileName(item.path), folderIndex);
    if (identity)
        m_openFolders.pop_back();
}
