#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a file or folder chooser shows of one folder: the entries the texture listing takes (hidden ones
// included), in its order, each with its size and time; and why a folder cannot be shown. Paths and names are
// native bytes, exactly as the file system gives them.
namespace modFiles {

struct BrowsedEntry
{
    std::string path; // the folder, ending with a separator, followed by name
    std::string name;
    bool isFolder = false; // links followed
    std::uint64_t size = 0; // of a file
    std::int64_t modifiedNs = 0; // since the epoch
};

struct BrowsedFolder
{
    enum class Status
    {
        Listed,
        Missing, // nothing at the path
        NotAFolder,
        Unreadable, // there, but its entries cannot be read (why says what the system said)
    };
    Status status = Status::Missing;
    std::string why;
    std::vector<BrowsedEntry> entries; // the listing's order
};

[[nodiscard]] BrowsedFolder BrowseFolder(const std::string& folder);

// Whether the folder can be listed (Listed), or why not; entries stay empty.
[[nodiscard]] BrowsedFolder FolderAccess(const std::string& folder);

// Where browsing starts from the top: the drives ("C:\") on Windows, "/" elsewhere.
[[nodiscard]] std::vector<std::string> FileSystemRoots();

} // namespace modFiles
