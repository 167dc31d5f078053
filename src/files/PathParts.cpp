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

namespace detail {

std::string withoutTrailingSeparator(const std::string& path)
{
    if (path.size() > 1 && path.size() > rootLength(path) && isSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string lastComponent(const std::string& path)
{
    const std::string trimmed = withoutTrailingSeparator(path);
    const std::size_t separator = trimmed.find_last_of(kSeparators);
    if (separator == std::string::npos || separator + 1 == trimmed.size())
        return trimmed;
    return trimmed.substr(separator + 1);
}

std::string parentOf(const std::string& path)
{
    const std::string trimmed = withoutTrailingSeparator(path);
    const std::size_t separator = trimmed.find_last_of(kSeparators);
    if (separator == std::string::npos)
        return ".";
    const std::size_t root = rootLength(trimmed);
    if (separator < root)
        return trimmed.substr(0, root);
    return trimmed.substr(0, separator);
}

} // namespace detail

} // namespace modFiles
