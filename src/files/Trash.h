#pragma once

#include "files/modFiles.h"

#include <string>

namespace modFiles::detail {

// Moves path (the entry itself, not what a link points to) into the freedesktop.org trash of the user: the
// home trash under the data folder, or the trash at the top of another mounted file system. Never removes a
// file for good; on failure the file stays where it was. createDataFolder false is test-only: it skips the
// creation of a missing data folder, to show that a move Qt puts outside every trash is undone.
FileResult moveToTrash(const std::string& path, bool createDataFolder = true);

// Percent-encodes a path for the Path= line of a .trashinfo file; "/" and unreserved characters stay.
std::string encodeTrashPath(const std::string& path);

} // namespace modFiles::detail
