#include "files/Leftovers.h"

#include "files/TemporaryNames.h"

#include <mutex>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace modFiles::detail {

namespace {

// True the first time this process asks about folderPath.
bool firstLookAt(const std::string& folderPath)
{
    static std::mutex lock;
    static std::set<std::string> seen;
    const std::lock_guard<std::mutex> guard(lock);
    return seen.insert(folderPath).second;
}

} // namespace

void forStaleTemporaries(int folderFd, const std::string& folderPath, std::string_view suffix,
    const std::function<void(const std::string& name, const struct stat& st)>& onStale)
{
    if (!firstLookAt(folderPath))
        return;
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (folder == nullptr) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const auto maker = makerOf(entry->d_name, suffix);
        if (maker && processEnded(*maker))
            names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    for (const std::string& name : names) {
        struct stat st
        { };
        if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            onStale(name, st);
    }
}

} // namespace modFiles::detail
