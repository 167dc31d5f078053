#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

// Where the freedesktop.org trash rules put a file that is deleted.
namespace modFiles::detail {

// The user's data folder: $XDG_DATA_HOME when it is absolute (a relative one is ignored, as the base-directory
// rules say), else ~/.local/share. Created when missing (mode 0700), but never the home folder itself. Empty
// with why set when there is none.
std::string readyDataHome(std::string& why);

// The mount that holds path (absolute and resolved; it need not exist): its mount point and its id, from
// /proc/self/mountinfo. Nothing when the table cannot be read.
struct Mount
{
    int id = -1;
    std::string point;
};
std::optional<Mount> mountOf(const std::string& path);

// The trash folder that takes a file of the folder folderReal (resolved) on device: the home trash when it
// is on the same mount, else the trash at the top of the file's own mount ($top/.Trash/$uid or
// $top/.Trash-$uid). Empty when none can be used, with *tried (when given) set to the trash folder that could not be
// made and errno to why: a file that belongs in the home trash never goes elsewhere.
std::string trashFor(
    const std::string& folderReal, dev_t device, const std::string& homeTrash, std::string* tried = nullptr);

// Creates path and its missing parents with mode 0700; true when it is a folder afterwards.
bool ensureFolder(const std::string& path);

// The folder's resolved absolute path, or empty with errno set.
std::string realPath(const std::string& path);

} // namespace modFiles::detail
