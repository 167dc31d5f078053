#include "files/NativeFs.h"
#include "files/OperationSteps.h"
#include "files/modFiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modFiles {

using detail::display;
using detail::errorText;
using detail::UniqueFd;

namespace {

FileResult success()
{
    return {true, {}};
}

} // namespace

FileResult RemoveAttributes(const std::string& path, std::uint32_t mask)
{
    const auto fail = [&path](int error) -> FileResult {
        return {false, "Cannot change the attributes of \"" + display(path) + "\": " + errorText(error),
            causeOfErrno(error)};
    };
    detail::Stat st{};
    if (!detail::statPath(path, st, false))
        return fail(errno);
    // A link has no permissions of its own, and the file it points to is not the one asked about.
    if (S_ISLNK(st.st_mode) || (mask & kAttrReadOnly) == 0 || (st.st_mode & S_IWUSR) != 0)
        return success();
    const auto at = detail::atPath(path);
    if (!at || ::fchmodat(at->dirFd, at->name.c_str(), (st.st_mode & 07777) | S_IWUSR, 0) != 0)
        return fail(errno);
    return success();
}

std::optional<detail::SavedAttributes> detail::attributesToRestore(const std::string& path)
{
    // Only the write permission is ever cleared, and a link has no permissions of its own.
    Stat st{};
    if (!statPath(path, st, false) || S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR) != 0)
        return std::nullopt;
    return SavedAttributes{static_cast<std::uint32_t>(st.st_mode & 07777), identityOf(st)};
}

void detail::restoreAttributes(const std::string& path, const SavedAttributes& saved)
{
    Stat now{};
    if (!statPath(path, now, false) || identityOf(now) != saved.identity)
        return;
    if (const auto at = atPath(path)) {
        [[maybe_unused]] const int restored = ::fchmodat(at->dirFd, at->name.c_str(), saved.bits, 0);
    }
}

std::optional<FileIdentity> detail::entryIdentity(const std::string& path)
{
    Stat st{};
    if (!statPath(path, st, false))
        return std::nullopt;
    return identityOf(st);
}

bool IsPngFile(const std::string& path)
{
    const auto at = detail::atPath(path);
    if (!at)
        return false;
    detail::Stat st{};
    // Four bytes of a regular file: the non-blocking mode changes nothing for them.
    const UniqueFd fd = detail::openRegularFile(*at, st);
    std::uint8_t head[4] = {};
    std::size_t got = 0;
    if (!fd.valid() || !detail::readUpTo(fd.get(), head, sizeof head, got) || got < sizeof head)
        return false;
    return head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
}

} // namespace modFiles
