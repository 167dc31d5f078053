#include "files/Leftovers.h"
#include "files/NativeFs.h"
#include "files/OperationSteps.h"
#include "files/Trash.h"
#include "files/modFiles.h"

#include <array>
#include <cerrno>
#include <vector>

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

UniqueFd createTemporary(int folderFd, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = detail::temporaryName(".part");
        const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return UniqueFd(fd);
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

// Copies every byte from one descriptor to the other; 0 or an errno value.
int copyContents(int from, int to)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (put == 0)
                return EIO;
            done += put;
        }
    }
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && !((x ^ y) == 0x20 && ((x | 0x20) >= 'a' && (x | 0x20) <= 'z')))
            return false;
    }
    return true;
}

} // namespace

FileResult detail::copyFile(
    const std::string& source, const std::string& destination, bool ask, ReplaceQuestion* question)
{
    const std::string action = "copy";
    auto fail = [&](const std::string& why, FailureCause cause = FailureCause::Other) {
        return detail::operationFailure(action, source, destination, why, cause);
    };
    auto failErrno = [&](int error) { return fail(errorText(error), causeOfErrno(error)); };

    const auto from = detail::atPath(source);
    if (!from)
        return failErrno(errno);
    detail::Stat sourceStat{};
    const UniqueFd in = detail::openRegularFile(*from, sourceStat);
    if (!in.valid() && sourceStat.st_mode != 0) // something was opened, and it is no regular file
        return fail("the source is not a file");
    if (!in.valid())
        return failErrno(errno);
    detail::makeBlocking(in.get());

    if (destination.empty())
        return fail("no destination");
    std::string target = destination;
    detail::Stat destinationStat{};
    if (detail::statPath(destination, destinationStat, true) && S_ISDIR(destinationStat.st_mode))
        target = AddBackslash(destination) + detail::lastComponent(source);
    else if (!destination.empty() && destination.back() == '/')
        return fail("the destination folder does not exist", FailureCause::Missing);
    if (target == source)
        return fail("source and destination are the same file", FailureCause::SameFile);

    const std::string leaf = detail::lastComponent(target);
    UniqueFd folder = detail::openFolder(detail::parentOf(target));
    if (!folder.valid()) {
        const int error = errno;
        return fail("cannot open the destination folder: " + errorText(error), causeOfErrno(error));
    }

    // What a killed copy left in this folder goes first (at once: at worst another machine's copy into a shared
    // folder fails and says so).
    detail::forStaleTemporaries(folder.get(), detail::parentOf(target), 0,
        [&folder](const std::string& name, const struct stat&) { ::unlinkat(folder.get(), name.c_str(), 0); });

    detail::Stat existing{};
    const bool exists = ::fstatat(folder.get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return failErrno(errno);
    if (exists) {
        detail::Stat reached{};
        if (::fstatat(folder.get(), leaf.c_str(), &reached, 0) == 0) {
            if (S_ISDIR(reached.st_mode))
                return fail("a folder of that name is in the way", FailureCause::Exists);
            if (sameFile(reached, sourceStat))
                return fail("source and destination are the same file", FailureCause::SameFile);
        }
        // Appended: GCC 12 at -O3 gives a false -Wrestrict for a literal + a temporary string.
        if (ask && (question == nullptr || !question->confirmReplace(source, target)))
            return fail(std::string(1, '"').append(display(target)).append("\" already exists and was not replaced"),
                FailureCause::Exists);
    }

    std::string temporary;
    UniqueFd out = createTemporary(folder.get(), temporary);
    if (!out.valid())
        return failErrno(errno);
    int error = copyContents(in.get(), out.get());
    if (error == 0 && ::fchmod(out.get(), sourceStat.st_mode & 0777) != 0)
        error = errno;
    const std::array<timespec, 2> times{sourceStat.st_atim, sourceStat.st_mtim};
    if (error == 0 && ::futimens(out.get(), times.data()) != 0)
        error = errno;
    // On disk before it takes the target's name: a crash must not leave an empty file in its place.
    if (error == 0 && ::fsync(out.get()) != 0)
        error = errno;
    if (!out.close() && error == 0)
        error = errno;
    // The file replaced goes to the trash, not away for good; what takes its name meanwhile is not replaced.
    if (error == 0 && exists) {
        FileResult trashed = detail::moveToTrash(target);
        if (!trashed.ok) {
            ::unlinkat(folder.get(), temporary.c_str(), 0);
            return trashed;
        }
    }
    if (error == 0)
        error = detail::renameNoReplace(folder.get(), temporary.c_str(), folder.get(), leaf.c_str());
    if (error != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        if (error == EEXIST)
            return fail(
                std::string(1, '"').append(display(target)).append("\" appeared meanwhile and was not replaced"),
                FailureCause::Exists);
        return failErrno(error);
    }
    return success();
}

FileResult detail::renamePath(const std::string& source, const std::string& destination)
{
    const std::string action = "rename";
    auto fail = [&](const std::string& why, FailureCause cause = FailureCause::Other) {
        return detail::operationFailure(action, source, destination, why, cause);
    };
    auto failErrno = [&](int error) { return fail(errorText(error), causeOfErrno(error)); };

    const std::string fromLeaf = detail::lastComponent(source);
    const std::string toLeaf = detail::lastComponent(destination);
    UniqueFd fromFolder = detail::openFolder(detail::parentOf(source));
    if (!fromFolder.valid())
        return failErrno(errno);
    UniqueFd toFolder = detail::openFolder(detail::parentOf(destination));
    if (!toFolder.valid())
        return failErrno(errno);
    detail::Stat sourceStat{};
    if (::fstatat(fromFolder.get(), fromLeaf.c_str(), &sourceStat, AT_SYMLINK_NOFOLLOW) != 0)
        return failErrno(errno);

    int error = detail::renameNoReplace(fromFolder.get(), fromLeaf.c_str(), toFolder.get(), toLeaf.c_str());
    detail::Stat targetStat{};
    if (error == EEXIST && equalIgnoringCase(fromLeaf, toLeaf)
        && ::fstatat(toFolder.get(), toLeaf.c_str(), &targetStat, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(sourceStat, targetStat)) {
        // A file system that ignores letter case sees the new spelling as taken by the file itself: go through
        // a temporary name, and come back if the new name is really someone else's.
        const std::string temporary = detail::temporaryName(".rename");
        error = detail::renameNoReplace(fromFolder.get(), fromLeaf.c_str(), fromFolder.get(), temporary.c_str());
        if (error == 0) {
            error = detail::renameNoReplace(fromFolder.get(), temporary.c_str(), toFolder.get(), toLeaf.c_str());
            if (error != 0)
                detail::renameNoReplace(fromFolder.get(), temporary.c_str(), fromFolder.get(), fromLeaf.c_str());
        }
    }
    if (error == EEXIST)
        return fail("a file of that name already exists", FailureCause::Exists);
    if (error != 0)
        return failErrno(error);
    return success();
}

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
