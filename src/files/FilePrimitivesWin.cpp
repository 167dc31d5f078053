#include "files/FilePrimitives.h"

#include "files/NativeFsWin.h"
#include "files/OperationSteps.h"
#include "files/TemporaryNames.h"
#include "files/Trash.h"

#include <vector>

namespace modFiles::detail {

struct NativeFile
{
    explicit NativeFile(HANDLE h)
        : handle(h)
    { }
    UniqueHandle handle;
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
    return causeOf(error);
}

bool isExistsError(SystemError error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

std::string nameProblem(const std::string& name)
{
    return reservedNameProblem(name);
}

std::uint64_t currentProcessId()
{
    return ::GetCurrentProcessId();
}

bool processEnded(std::uint64_t pid)
{
    if (pid == currentProcessId() || pid > 0xFFFFFFFFULL)
        return false;
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

namespace {

OpenedFile opened(HANDLE handle)
{
    OpenedFile result;
    if (handle == INVALID_HANDLE_VALUE)
        result.error = ::GetLastError();
    else
        result.file.reset(new NativeFile(handle));
    return result;
}

// The source's times and attributes on the copy (the hidden mark of the temporary file goes).
DWORD copyMetadata(HANDLE to, const BY_HANDLE_FILE_INFORMATION& source)
{
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = source.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(source.ftCreationTime.dwHighDateTime);
    basic.LastAccessTime.LowPart = source.ftLastAccessTime.dwLowDateTime;
    basic.LastAccessTime.HighPart = static_cast<LONG>(source.ftLastAccessTime.dwHighDateTime);
    basic.LastWriteTime.LowPart = source.ftLastWriteTime.dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(source.ftLastWriteTime.dwHighDateTime);
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    basic.FileAttributes
        = (source.dwFileAttributes & kept) != 0 ? source.dwFileAttributes & kept : FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(to, FileBasicInfo, &basic, sizeof basic) != 0 ? 0 : ::GetLastError();
}

class WindowsPrimitives final : public FilePrimitives
{
public:
    OpenedFile openForReading(const std::string& path) override
    {
        // A folder cannot be opened as a file: say so rather than "access denied".
        if (const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            OpenedFile result;
            result.notAFile = true;
            return result;
        }
        OpenedFile result = opened(::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (result.file
            && (::GetFileType(result.file->handle.get()) != FILE_TYPE_DISK
                || (::GetFileInformationByHandle(result.file->handle.get(), &info) != 0
                    && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0))) {
            result.file.reset();
            result.notAFile = true;
        }
        return result;
    }

    std::optional<FileStamp> stampOf(NativeFile& file) override
    {
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(file.handle.get(), &info) == 0)
            return std::nullopt;
        return detail::stampOf(info);
    }

    NameTaken nameTaken(const std::string& path) override
    {
        NameTaken result;
        const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
        result.taken = attributes != INVALID_FILE_ATTRIBUTES;
        if (!result.taken) {
            const DWORD error = ::GetLastError();
            result.error = error == ERROR_FILE_NOT_FOUND ? 0 : error;
            return result;
        }
        result.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        result.reached = fileIdentity(path);
        return result;
    }

    FoundFile entryAt(const std::string& path) override
    {
        // The entry itself: a link or junction is not followed, and is no regular file.
        const UniqueHandle handle(::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!handle.valid() || ::GetFileInformationByHandle(handle.get(), &info) == 0)
            return {};
        const bool regular = (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0
            && ::GetFileType(handle.get()) == FILE_TYPE_DISK;
        return {regular ? FoundFile::Kind::Regular : FoundFile::Kind::Other, detail::stampOf(info)};
    }

    OpenedFile createExclusive(const std::string& path) override
    {
        // Hidden while it is written.
        return opened(::CreateFileW(wide(path).c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN, nullptr));
    }

    SystemError copyContents(NativeFile& from, NativeFile& to) override
    {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            DWORD got = 0;
            if (::ReadFile(from.handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) == 0)
                return ::GetLastError();
            if (got == 0)
                return 0;
            DWORD done = 0;
            while (done < got) {
                DWORD put = 0;
                if (::WriteFile(to.handle.get(), buffer.data() + done, got - done, &put, nullptr) == 0)
                    return ::GetLastError();
                if (put == 0)
                    return ERROR_WRITE_FAULT;
                done += put;
            }
        }
    }

    SystemError finishCopy(NativeFile& to, NativeFile& from) override
    {
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(from.handle.get(), &info) == 0)
            return ::GetLastError();
        if (const DWORD error = copyMetadata(to.handle.get(), info); error != 0)
            return error;
        // On disk before it takes the target's name: a crash must not leave an empty file in its place.
        return ::FlushFileBuffers(to.handle.get()) != 0 ? 0 : ::GetLastError();
    }

    SystemError close(FileHandle file) override { return file->handle.close() ? 0 : ::GetLastError(); }

    SystemError moveNoReplace(const std::string& from, const std::string& to) override
    {
        // Without MOVEFILE_REPLACE_EXISTING: an existing file is never replaced. Without MOVEFILE_WRITE_THROUGH
        // too: Wine then gives the file a new last write time, so it would no longer be the file stamped.
        return ::MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0) != 0 ? 0 : ::GetLastError();
    }

    void removeOwn(const std::string& path) override
    {
        ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(wide(path).c_str());
    }

    FileResult trashAs(const std::string& path, const std::string& shownAs) override
    {
        if (path == shownAs)
            return moveToTrash(path);
        // The shell records the name a file had when it was deleted, and takes it by name: back under its own
        // name, looked at once more, then to the Recycle Bin.
        const FoundFile aside = entryAt(path);
        if (const DWORD error = moveNoReplace(path, shownAs); error != 0)
            return operationFailure("delete", shownAs, {}, errorText(error), causeOf(error));
        const FoundFile back = entryAt(shownAs);
        if (back.kind != aside.kind || back.stamp != aside.stamp)
            return operationFailure(
                "delete", shownAs, {}, "it was replaced or changed since it was compared", FailureCause::Changed);
        return moveToTrash(shownAs);
    }

    bool isOwnLeftover(const std::string& path) override
    {
        const FoundFile found = entryAt(path);
        const auto info = infoOf(path);
        return found.kind == FoundFile::Kind::Regular && info && info->nNumberOfLinks == 1;
    }
};

} // namespace

FilePrimitives& nativePrimitives()
{
    static WindowsPrimitives primitives;
    return primitives;
}

} // namespace modFiles::detail
