#include "files/Leftovers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace modFiles::detail {

namespace {

constexpr const char* kPrefix = ".quillon-";
constexpr const char* kStaleSuffix = ".part";

// The process id in a temporary's name, or 0 when the name is not one of ours.
pid_t makerOf(const std::string& name)
{
    const std::string prefix = kPrefix;
    const std::string suffix = kStaleSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || end == nullptr || *end != '-')
        return 0;
    return static_cast<pid_t>(pid);
}

bool processEnded(pid_t pid)
{
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// True the first time this process asks about folderPath.
bool firstLookAt(const std::string& folderPath)
{
    static std::mutex lock;
    static std::set<std::string> seen;
    const std::lock_guard<std::mutex> guard(lock);
    return seen.insert(folderPath).second;
}

} // namespace

std::string temporaryName(const char* suffix)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[64];
    std::snprintf(text, sizeof text, "%s%ld-%016llx%s", kPrefix, static_cast<long>(::getpid()),
        static_cast<unsigned long long>(random()), suffix);
    return text;
}

void forStaleTemporaries(int folderFd, const std::string& folderPath, int quietSeconds,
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
        if (makerOf(entry->d_name) != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        struct stat st
        { };
        if (!processEnded(makerOf(name)) || ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(st.st_mode) || now - st.st_mtime < quietSeconds)
            continue;
        onStale(name, st);
    }
}

} // namespace modFiles::detail
