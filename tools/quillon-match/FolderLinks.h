#pragma once

#include "files/modFiles.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Which folder links a recursive addition follows: only those whose folder lies inside one of the folders the
// user named for the list (or every one, when asked), so that a link such as "up -> .." or "elsewhere ->
// ../outside" cannot bring files from outside those folders into the list, to be trashed or renamed.
class FolderLinks final
{
public:
    // note gets each skipped link once, with its path.
    FolderLinks(bool followAll, std::function<void(const std::string&)> note);

    // The folders named for the list (absolute); a name that cannot be resolved stands for itself.
    void setNamedFolders(const std::vector<std::string>& folders);
    // Takes the folder entries that are links leading out of the named folders out of items (and the entry
    // of the same place out of each parallel vector in alongside, when given). Safe on several threads.
    void dropLinksOut(modFiles::FoundList& items, std::vector<char>* alongside = nullptr);

private:
    [[nodiscard]] bool leadsOut(const std::string& folder) const;

    bool m_followAll;
    std::function<void(const std::string&)> m_note;
    std::vector<std::string> m_named; // resolved, each ending with "/"
    std::mutex m_mutex;
    std::set<std::string> m_noted;
};
