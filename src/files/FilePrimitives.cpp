#include "files/FilePrimitives.h"

#include "files/NativeFs.h"
#include "files/TemporaryNames.h"
#include "files/Trash.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modFiles::detail {

struct NativeFile
{
    UniqueFd fd;
};

void NativeFileCloser::operator()(NativeFile* file) const
{
    delete file;
}

std::string systemErrorText(SystemError error)
{
    return errorText(error);
}

FailureCause systemErrorCause(SystemError error)
{
    return causeOfErrno(error);
}

bool isExistsError(SystemError error)
{
    return error == EEXIST;
}

std::string nameProblem(const std::string& /*name*/)
{
    return {};
}

std::uint64_t currentProcessId()
{
    return static_cast<std::uint64_t>(::getpid());
}

bool processEnded(std::uint64_t pid)
{
    return pid != currentProcessId() && pid <= static_cast<std::uint64_t>(INT32_MAX)
        && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

namespace {

OpenedFile opened(int fd)
{
    OpenedFile result;
    if (fd < 0)
        result.error = errno;
    else
        result.file.reset(new NativeFile{UniqueFd(fd)});
    return result;
}

class PosixPrimitives final : public FilePrimitives
{
public:
    OpenedFile openForReading(const std::string& path) override
    {
        const auto at = atPath(path);
        if (!at)
            return opened(-1);
        Stat st{};
        UniqueFd fd = openRegularFile(*at, st);
        if (!fd.valid()) {
            OpenedFile result = opened(-1);
            result.notAFile = st.st_mode != 0; // something was opened, and it is no regular file
            return result;
        }
        makeBlocking(fd.get());
        return opened(fd.release());
    }

    std::optional<FileStamp> stampOf(NativeFile& file) override
    {
        Stat st{};
        if (::fstat(file.fd.get(), &st) != 0)
            return std::nullopt;
        return modFiles::stampOf(st);
    }

    NameTaken nameTaken(const std::string& path) override
    {
        NameTaken result;
        Stat st{};
        result.taken = statPath(path, st, false);
        if (!result.taken) {
            result.error = errno == ENOENT ? 0 : errno;
            return result;
        }
        if (statPath(path, st, true)) {
            result.folder = S_ISDIR(st.st_mode);
            result.reached = identityOf(st);
        }
        return result;
    }

    FoundFile entryAt(const std::string& path) override
    {
        Stat st{};
        if (!statPath(path, st, false))
            return {};
        return {S_ISREG(st.st_mode) ? FoundFile::Kind::Regular : FoundFile::Kind::Other, modFiles::stampOf(st)};
    }

    OpenedFile createExclusive(const std::string& path) override
    {
        const auto at = atPath(path);
        if (!at)
            return opened(-1);
        return opened(::openat(at->dirFd, at->name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    }

    SystemError copyContents(NativeFile& from, NativeFile& to) override
    {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t got = ::read(from.fd.get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got < 0 ? errno : 0;
            ssize_t done = 0;
            while (done < got) {
                const ssize_t put = ::write(to.fd.get(), buffer.data() + done, static_cast<std::size_t>(got - done));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    return put < 0 ? errno : EIO;
                done += put;
            }
        }
    }

    SystemError finishCopy(NativeFile& to, NativeFile& from) override
    {
        Stat st{};
        if (::fstat(from.fd.get(), &st) != 0 || ::fchmod(to.fd.get(), st.st_mode & 0777) != 0)
            return errno;
        const std::array<timespec, 2> times{st.st_atim, st.st_mtim};
        if (::futimens(to.fd.get(), times.data()) != 0)
            return errno;
        // On disk before it takes the target's name: a crash must not leave an empty file in its place.
        return ::fsync(to.fd.get()) == 0 ? 0 : errno;
    }

    SystemError close(FileHandle file) override { return file->fd.close() ? 0 : errno; }

    SystemError moveNoReplace(const std::string& from, const std::string& to) override
    {
        const auto atFrom = atPath(from);
        if (!atFrom)
            return errno;
        const auto atTo = atPath(to);
        if (!atTo)
            return errno;
        return renameNoReplace(atFrom->dirFd, atFrom->name.c_str(), atTo->dirFd, atTo->name.c_str());
    }

    void removeOwn(const std::string& path) override
    {
        if (const auto at = atPath(path))
            ::unlinkat(at->dirFd, at->name.c_str(), 0);
    }

    FileResult trashAs(const std::string& path, const std::string& shownAs) override
    {
        return moveToTrash(path, shownAs);
    }

    bool isOwnLeftover(const std::string& path) override
    {
        Stat st{};
        return statPath(path, st, false) && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && st.st_nlink == 1;
    }
};

} // namespace

FilePrimitives& nativePrimitives()
{
    static PosixPrimitives primitives;
    return primitives;
}

} // namespace modFiles::detail
