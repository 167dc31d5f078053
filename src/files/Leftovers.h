#pragma once

#include <functional>
#include <string>

#include <sys/stat.h>

// What a killed process of ours left in a folder it writes to: found by the exact names TemporaryNames.h
// gives, never by a name a user could have chosen.
namespace modFiles::detail {

// Calls onStale for each temporary in the folder, with suffix, whose process has ended, whatever its age. Each
// folder (by path) is looked through once per process.
void forStaleTemporaries(int folderFd, const std::string& folderPath, std::string_view suffix,
    const std::function<void(const std::string& name, const struct stat& st)>& onStale);

} // namespace modFiles::detail
