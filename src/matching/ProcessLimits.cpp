// What a process may have on Linux: the machine's memory, RLIMIT_AS and the memory controller's limits.

#include "matching/DecodeMemoryGate.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

std::size_t physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageBytes <= 0)
        return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageBytes);
}

std::size_t addressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::optional<std::string> readSmallFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The smallest limit that the process's groups (version 2, then the version 1 memory controller) or the
// roots of those hierarchies set; a group's own folder is missing where the root is the container's.
std::size_t cgroupLimit()
{
    std::size_t smallest = 0;
    const auto consider = [&](const std::string& file) {
        if (const auto text = readSmallFile(file)) {
            if (const auto bytes = DecodeMemoryGate::parseCgroupLimit(*text); bytes && *bytes > 0)
                smallest = smallest == 0 ? *bytes : std::min(smallest, *bytes);
        }
    };
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (controllers.empty())
            consider("/sys/fs/cgroup" + group + "/memory.max");
        else if (controllers == "memory")
            consider("/sys/fs/cgroup/memory" + group + "/memory.limit_in_bytes");
    }
    consider("/sys/fs/cgroup/memory.max");
    consider("/sys/fs/cgroup/memory/memory.limit_in_bytes");
    return smallest;
}

} // namespace

DecodeMemoryGate::MemoryLimits DecodeMemoryGate::processLimits()
{
    return {physicalMemory(), addressSpaceLimit(), cgroupLimit()};
}
