#include "files/NativeFs.h"
#include "files/PathSeparators.h"
#include "files/modFiles.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

namespace modFiles {

namespace {

bool isBareRoot(const std::string& path)
{
    return !path.empty() && path.find_first_not_of('/') == std::string::npos;
}

} // namespace

std::size_t detail::rootLength(const std::string& path)
{
    return !path.empty() && path[0] == '/' ? 1 : 0;
}

// A bare root ("/", "//") has no parent part.
std::size_t detail::parentSeparator(const std::string& path)
{
    if (path.empty() || isBareRoot(path))
        return std::string::npos;
    std::size_t start = path.size() - 1;
    if (path.back() == '/') {
        if (start == 0)
            return std::string::npos;
        --start;
    }
    return path.rfind('/', start);
}

std::string ResolvedFolder(const std::string& path)
{
    char* resolved = path.empty() ? nullptr : ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string AddBackslash(const std::string& path)
{
    if (!path.empty() && path.back() == '/')
        return path;
    return path + '/';
}

namespace detail {

std::uint32_t attributesOf(const struct stat& st, const std::string& name)
{
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        return kAttrDevice;
    std::uint32_t attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrNormal;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= kAttrReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attributes |= kAttrHidden;
    return attributes;
}

} // namespace detail

std::uint32_t PathAttributes(const std::string& path)
{
    const std::string trimmed = detail::withoutTrailingSeparator(path);
    detail::Stat st{};
    if (!detail::statPath(trimmed, st, true))
        return 0;
    return detail::attributesOf(st, detail::lastComponent(trimmed));
}

bool PathExists(const std::string& path)
{
    detail::Stat st{};
    return detail::statPath(detail::withoutTrailingSeparator(path), st, true);
}

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    detail::Stat st{};
    if (!detail::statPath(detail::withoutTrailingSeparator(path), st, true))
        return std::nullopt;
    return detail::identityOf(st);
}

} // namespace modFiles
