#pragma once

#include <functional>
#include <string>

#include <sys/stat.h>

// The hidden temporaries the file services make beside their targets: a copy being written, a trash record
// being reserved. Their names carry the process that made them, so that a later process can tell the ones
// left by a process that was killed, and remove them.
namespace modFiles::detail {

// ".quillon-<pid>-<random hex>" followed by suffix. Only ".part" names are ever removed as leftovers: a
// file under another suffix may be the user's own file on its way to a new name.
[[nodiscard]] std::string temporaryName(const char* suffix);

// Calls onStale for each ".part" temporary in the folder whose process has ended and that has not been
// touched for quietSeconds. Each folder (by path) is looked through once per process.
void forStaleTemporaries(int folderFd, const std::string& folderPath, int quietSeconds,
    const std::function<void(const std::string& name, const struct stat& st)>& onStale);

} // namespace modFiles::detail
