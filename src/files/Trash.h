#pragma once

#include "files/modFiles.h"

#include <string>

namespace modFiles::detail {

// Moves path (the entry itself, not what a link points to) into the freedesktop.org trash of the user: the
// home trash under the data folder, or the trash at the top of the file's own mount (a bind mount included).
// Never removes a file for good; on failure the file stays where it was. A missing data folder is created
// (mode 0700), a missing home folder is not. Records that a killed move left without their file are removed
// by the next move into the same trash. The file moved is from, a name in path's folder: the trash records it
// as path, and messages name path (a file taken aside under a private name first).
FileResult moveToTrash(const std::string& path);
#ifndef _WIN32
FileResult moveToTrash(const std::string& from, const std::string& path);
#endif

// The name under which leaf lies in the trash at its n-th try (1, 2, ...): leaf itself, then "leaf.2", ...;
// shortened, keeping the extension, where the record's name "<name>.trashinfo" would pass NAME_MAX.
std::string trashedName(const std::string& leaf, int n);

// Percent-encodes a path for the Path= line of a .trashinfo file; "/" and unreserved characters stay.
std::string encodeTrashPath(const std::string& path);

} // namespace modFiles::detail
