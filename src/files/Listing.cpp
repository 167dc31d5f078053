#include "files/ListingRules.h"
#include "files/NativeFs.h"
#include "files/modFiles.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace modFiles {

void CollectFiles(
    FoundList& list, const std::string& folder, std::string_view pattern, std::uint32_t mask, bool subfolders)
{
    detail::UniqueFd fd = detail::openFolder(folder);
    if (!fd.valid())
        return;
    DIR* dir = ::fdopendir(fd.get());
    if (dir == nullptr)
        return;
    const int dirFd = fd.release();

    detail::Stat folderStat{};
    if (::fstat(dirFd, &folderStat) != 0) {
        ::closedir(dir);
        return;
    }
    std::vector<detail::Listed> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const unsigned char type = entry->d_type;
        const bool nameMatches = matchesPattern(name, pattern);
        // Only a folder can still be listed, and only in subfolder mode.
        if (!nameMatches && (!subfolders || (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN)))
            continue;
        detail::Listed item;
        item.name.assign(name);
        if (type == DT_REG && (mask & (kAttrNormal | (name[0] == '.' ? kAttrHidden : 0))) != 0) {
            // A plain file that the mask takes whatever its permissions: no stat needed, which is most of the
            // cost of a large folder.
            item.identity
                = FileIdentity{static_cast<std::uint64_t>(folderStat.st_dev), static_cast<std::uint64_t>(entry->d_ino)};
        } else {
            detail::Stat st{};
            if (::fstatat(dirFd, entry->d_name, &st, 0) != 0)
                continue; // a dangling link, or gone since the listing began
            // Sockets, FIFOs and devices are never listed, whatever the mask.
            if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
                continue;
            if ((detail::attributesOf(st, item.name) & mask) == 0)
                continue;
            item.isFolder = S_ISDIR(st.st_mode);
            if (subfolders && !item.isFolder && !nameMatches)
                continue;
            item.identity = detail::identityOf(st);
        }
        item.key = detail::listingKey(item.name);
        found.push_back(std::move(item));
    }
    ::closedir(dir);

    detail::appendSorted(list, found, AddBackslash(folder));
}

} // namespace modFiles
