#include "files/NativeFsWin.h"
#include "files/PathSeparators.h"
#include "files/modFiles.h"

#include "platform/WidePath.h"

namespace modFiles {

std::size_t detail::rootLength(const std::string& path)
{
    if (path.size() >= 3 && path[1] == ':' && isSeparator(path[2]))
        return 3;
    return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

// Paths shorter than 4 characters (a drive root such as "C:\") have no parent part. "/" counts as "\", as it
// does for Windows.
std::size_t detail::parentSeparator(const std::string& path)
{
    if (path.size() < 4)
        return std::string::npos;
    const std::size_t start = path.size() - (isSeparator(path.back()) ? 2 : 1);
    return path.find_last_of(kSeparators, start);
}

std::string ResolvedFolder(const std::string& path)
{
    const std::wstring wide = platform::widen(path);
    DWORD size = path.empty() ? 0 : ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size())
        return path;
    full.resize(size);
    return platform::narrow(full);
}

std::string AddBackslash(const std::string& path)
{
    // A lone drive letter is the drive's root.
    std::string result = path.size() == 1 ? path + ':' : path;
    if (result.empty() || !detail::isSeparator(result.back()))
        result += '\\';
    return result;
}

std::uint32_t PathAttributes(const std::string& path)
{
    const std::string trimmed = detail::withoutTrailingSeparator(path);
    if (trimmed.empty())
        return 0;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(detail::wide(trimmed).c_str(), GetFileExInfoStandard, &data) == 0)
        return 0;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return data.dwFileAttributes;
    // A link or junction: the attributes of what it reaches, nothing when that is gone.
    const auto info = detail::infoOf(trimmed);
    return info ? info->dwFileAttributes : 0;
}

bool PathExists(const std::string& path)
{
    return PathAttributes(path) != 0;
}

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    const auto info = detail::infoOf(detail::withoutTrailingSeparator(path));
    if (!info)
        return std::nullopt;
    return detail::identityOf(*info);
}

} // namespace modFiles
