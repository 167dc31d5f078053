#include "files/NativeFsWin.h"
#include "files/OperationSteps.h"
#include "files/modFiles.h"

#include "platform/WidePath.h"

namespace modFiles {

using detail::display;
using detail::errorText;
using detail::UniqueHandle;
using detail::wide;

namespace {

FileResult success()
{
    return {true, {}};
}

} // namespace

FileResult RemoveAttributes(const std::string& path, std::uint32_t mask)
{
    const std::wstring name = wide(path);
    const auto fail = [&path](DWORD error) -> FileResult {
        return {false, "Cannot change the attributes of \"" + display(path) + "\": " + errorText(error),
            detail::causeOf(error)};
    };
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return fail(::GetLastError());
    if ((attributes & mask) == 0)
        return success();
    const DWORD remaining = attributes & ~mask;
    if (::SetFileAttributesW(name.c_str(), remaining != 0 ? remaining : FILE_ATTRIBUTE_NORMAL) == 0)
        return fail(::GetLastError());
    return success();
}

std::optional<detail::SavedAttributes> detail::attributesToRestore(const std::string& path)
{
    const DWORD before = ::GetFileAttributesW(wide(path).c_str());
    const auto identity = fileIdentity(path);
    if (before == INVALID_FILE_ATTRIBUTES || (before & kClearBeforeDelete) == 0 || !identity)
        return std::nullopt;
    return SavedAttributes{before, *identity};
}

void detail::restoreAttributes(const std::string& path, const SavedAttributes& saved)
{
    if (fileIdentity(path) == saved.identity)
        ::SetFileAttributesW(wide(path).c_str(), saved.bits);
}

std::optional<FileIdentity> detail::entryIdentity(const std::string& path)
{
    // Names are case-blind here, and a link is what it reaches.
    return fileIdentity(path);
}

bool IsPngFile(const std::string& path)
{
    const UniqueHandle in(::CreateFileW(wide(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!in.valid() || ::GetFileType(in.get()) != FILE_TYPE_DISK)
        return false;
    unsigned char head[4] = {};
    DWORD got = 0;
    if (::ReadFile(in.get(), head, sizeof head, &got, nullptr) == 0 || got != sizeof head)
        return false;
    return head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
}

} // namespace modFiles
