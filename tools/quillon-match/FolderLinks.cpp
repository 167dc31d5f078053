#include "tools/quillon-match/FolderLinks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Paths are UTF-8 on every system.
std::filesystem::path fsPath(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// The folder with every link resolved, ending with the separator; empty when it cannot be resolved.
std::string resolved(const std::string& folder)
{
    std::error_code failed;
    const std::filesystem::path real = std::filesystem::canonical(fsPath(folder), failed);
    if (failed)
        return {};
    const std::u8string text = real.u8string();
    return modFiles::AddBackslash(std::string(text.begin(), text.end()));
}

} // namespace

FolderLinks::FolderLinks(bool followAll, std::function<void(const std::string&)> note)
    : m_followAll(followAll)
    , m_note(std::move(note))
{ }

void FolderLinks::setNamedFolders(const std::vector<std::string>& folders)
{
    m_named.clear();
    for (const std::string& folder : folders) {
        const std::string real = resolved(folder);
        m_named.push_back(real.empty() ? modFiles::AddBackslash(folder) : real);
    }
}

bool FolderLinks::leadsOut(const std::string& folder) const
{
    std::error_code failed;
    // Only a link can lead out: a plain subfolder lies inside its parent, which was followed. A path that
    // cannot be looked at (past the longest path the system resolves) is taken as it was listed.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(fsPath(folder), failed)))
        return false;
    const std::string real = resolved(folder);
    if (real.empty())
        return true;
    return std::none_of(
        m_named.begin(), m_named.end(), [&](const std::string& named) { return real.starts_with(named); });
}

void FolderLinks::dropLinksOut(modFiles::FoundList& items, std::vector<char>* alongside)
{
    if (m_followAll)
        return;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].isFolder && leadsOut(items[k].path)) {
            std::lock_guard lock(m_mutex);
            if (m_noted.insert(items[k].path).second)
                m_note(items[k].path);
            continue;
        }
        if (kept != k) {
            items[kept] = std::move(items[k]);
            if (alongside != nullptr)
                (*alongside)[kept] = (*alongside)[k];
        }
        ++kept;
    }
    items.resize(kept);
    if (alongside != nullptr)
        alongside->resize(kept);
}
