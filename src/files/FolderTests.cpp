#include "files/modFiles.h"

// The folder tests over each platform's PathAttributes and PathExists.
namespace modFiles {

bool IsFolder(const std::string& path)
{
    return (PathAttributes(path) & kAttrDirectory) != 0;
}

bool FolderExists(const std::string& path)
{
    return PathExists(path) && IsFolder(path);
}

} // namespace modFiles
