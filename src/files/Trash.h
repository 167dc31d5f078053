#pragma once

#include "files/modFiles.h"

#include <string>

namespace modFiles::detail {

// Moves path (the entry itself, not what a link points to) into the freedesktop.org trash of the user: the
// home trash under the data folder, or the trash at the top of another mounted file system. Never removes a
// file for good; on failure the file stays where it was. A missing data folder is created (mode 0700).
FileResult moveToTrash(const std::string& path);

// Percent-encodes a path for the Path= line of a .trashinfo file; "/" and unreserved characters stay.
std::string encodeTrashPath(const std::string& path);

} // namespace modFiles::detail
