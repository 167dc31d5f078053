#include "files/PathSeparators.h"
#include "files/modFiles.h"

namespace modFiles {

std::string GetFileName(const std::string& path)
{
    const std::size_t p = detail::parentSeparator(path);
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string GetParentFolder(const std::string& path)
{
    const std::size_t p = detail::parentSeparator(path);
    return p == std::string::npos ? path : path.substr(0, p + 1);
}

} // namespace modFiles
