#include "files/ListingRules.h"
#include "files/NativeFsWin.h"
#include "files/modFiles.h"

#include "platform/WidePath.h"

namespace modFiles {

namespace {

// Closes a directory search.
struct SearchHandle
{
    HANDLE handle;
    ~SearchHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::FindClose(handle);
    }
};

// The entry as the listing sees it: a link or junction by what it reaches (nothing when that is gone), and a
// folder with its identity, so that a caller descending into folders never loops through a link.
// attributes becomes that of what the entry reaches.
std::optional<detail::Listed> examine(const std::string& full, const std::string& name, DWORD& attributes)
{
    detail::Listed item;
    item.name = name;
    std::optional<BY_HANDLE_FILE_INFORMATION> info;
    if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        info = detail::infoOf(full);
        if (!info)
            return std::nullopt;
        attributes = info->dwFileAttributes;
    }
    item.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (info)
        item.identity = detail::identityOf(*info);
    return item;
}

} // namespace

void CollectFiles(
    FoundList& list, const std::string& folder, std::string_view pattern, std::uint32_t mask, bool subfolders)
{
    const std::string prefix = AddBackslash(folder);
    WIN32_FIND_DATAW data{};
    // The pattern is matched here rather than by the system, whose wildcards also take the short 8.3 names.
    const SearchHandle search{::FindFirstFileExW(detail::wide(prefix + "*").c_str(), FindExInfoBasic, &data,
        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)};
    if (search.handle == INVALID_HANDLE_VALUE)
        return;
    std::vector<detail::Listed> found;
    do {
        const std::string name = platform::narrow(data.cFileName);
        if (name == "." || name == "..")
            continue;
        DWORD attributes = data.dwFileAttributes;
        const bool nameMatches = matchesPattern(name, pattern);
        const bool mayBeFolder = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0;
        if (!nameMatches && !(subfolders && mayBeFolder))
            continue;
        auto item = examine(prefix + name, name, attributes);
        if (!item)
            continue; // a dangling link, or gone since the listing began
        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0 || (attributes & mask) == 0)
            continue;
        if (subfolders && !item->isFolder && !nameMatches)
            continue;
        item->key = detail::listingKey(name);
        found.push_back(std::move(*item));
    } while (::FindNextFileW(search.handle, &data) != 0);
    detail::appendSorted(list, found, prefix);
}

} // namespace modFiles
