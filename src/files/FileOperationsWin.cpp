#include "files/NativeFsWin.h"
#include "files/OperationSteps.h"
#include "files/Trash.h"
#include "files/modFiles.h"

#include "platform/WidePath.h"

#include <cstdio>
#include <random>
#include <vector>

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

// A name for a temporary file beside the target: short (so a long target name still fits) and unlikely to
// meet anything the user keeps; the file is also marked hidden while it is written.
std::string temporaryName()
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[40];
    std::snprintf(text, sizeof text, ".quillon-%016llx.part", static_cast<unsigned long long>(random()));
    return text;
}

UniqueHandle createTemporary(const std::string& folder, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = AddBackslash(folder) + temporaryName();
        UniqueHandle handle(::CreateFileW(wide(path).c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr,
            CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (handle.valid() || ::GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return {};
}

// Copies every byte from one handle to the other; 0 or a Windows error code.
DWORD copyContents(HANDLE from, HANDLE to)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) == 0)
            return ::GetLastError();
        if (got == 0)
            return 0;
        DWORD done = 0;
        while (done < got) {
            DWORD put = 0;
            if (::WriteFile(to, buffer.data() + done, got - done, &put, nullptr) == 0)
                return ::GetLastError();
            if (put == 0)
                return ERROR_WRITE_FAULT;
            done += put;
        }
    }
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

void removeTemporary(const std::string& path)
{
    ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(wide(path).c_str());
}

bool alreadyExists(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

} // namespace

FileResult detail::copyFile(
    const std::string& source, const std::string& destination, bool ask, ReplaceQuestion* question)
{
    auto fail = [&](const std::string& why, FailureCause cause = FailureCause::Other) {
        return detail::operationFailure("copy", source, destination, why, cause);
    };
    auto failError = [&](DWORD error) { return fail(errorText(error), detail::causeOf(error)); };

    // A folder cannot be opened as a file: say so rather than "access denied".
    if (const DWORD attributes = ::GetFileAttributesW(wide(source).c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return fail("the source is not a file");
    const UniqueHandle in(::CreateFileW(wide(source).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.valid())
        return failError(::GetLastError());
    BY_HANDLE_FILE_INFORMATION sourceInfo{};
    if (::GetFileInformationByHandle(in.get(), &sourceInfo) == 0)
        return failError(::GetLastError());
    if (::GetFileType(in.get()) != FILE_TYPE_DISK || (sourceInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return fail("the source is not a file");

    if (destination.empty())
        return fail("no destination");
    std::string target = destination;
    if (IsFolder(destination))
        target = AddBackslash(destination) + detail::lastComponent(source);
    else if (detail::isSeparator(destination.back()))
        return fail("the destination folder does not exist", FailureCause::Missing);
    if (target == source)
        return fail("source and destination are the same file", FailureCause::SameFile);
    const std::string leaf = detail::lastComponent(target);
    if (const std::string problem = detail::reservedNameProblem(leaf); !problem.empty())
        return fail(problem);

    const DWORD existing = ::GetFileAttributesW(wide(target).c_str());
    const bool exists = existing != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return failError(::GetLastError());
    if (exists) {
        if ((existing & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return fail("a folder of that name is in the way", FailureCause::Exists);
        if (fileIdentity(target) == detail::identityOf(sourceInfo))
            return fail("source and destination are the same file", FailureCause::SameFile);
        // Appended: GCC 12 at -O3 gives a false -Wrestrict for a literal + a temporary string.
        if (ask && (question == nullptr || !question->confirmReplace(source, target)))
            return fail(std::string(1, '"').append(display(target)).append("\" already exists and was not replaced"),
                FailureCause::Exists);
    }

    const std::string folder = detail::parentOf(target);
    std::string temporary;
    UniqueHandle out = createTemporary(folder, temporary);
    if (!out.valid()) {
        const DWORD error = ::GetLastError();
        return fail("cannot write in the destination folder: " + errorText(error), detail::causeOf(error));
    }
    DWORD error = copyContents(in.get(), out.get());
    if (error == 0)
        error = copyMetadata(out.get(), sourceInfo);
    // On disk before it takes the target's name: a crash must not leave an empty file in its place.
    if (error == 0 && ::FlushFileBuffers(out.get()) == 0)
        error = ::GetLastError();
    if (!out.close() && error == 0)
        error = ::GetLastError();
    // The file replaced goes to the Recycle Bin, not away for good; what takes its name meanwhile is not replaced.
    if (error == 0 && exists) {
        FileResult trashed = detail::moveToTrash(target);
        if (!trashed.ok) {
            removeTemporary(temporary);
            return trashed;
        }
    }
    if (error == 0)
        error = ::MoveFileExW(wide(temporary).c_str(), wide(target).c_str(), MOVEFILE_WRITE_THROUGH) != 0
            ? 0
            : ::GetLastError();
    if (error != 0) {
        removeTemporary(temporary);
        if (alreadyExists(error))
            return fail(
                std::string(1, '"').append(display(target)).append("\" appeared meanwhile and was not replaced"),
                FailureCause::Exists);
        return failError(error);
    }
    return success();
}

namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return CompareStringOrdinal(platform::widen(a).c_str(), -1, platform::widen(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

DWORD moveNoReplace(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING: an existing file is never replaced.
    return ::MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0) != 0 ? 0 : ::GetLastError();
}

} // namespace

FileResult detail::renamePath(const std::string& source, const std::string& destination)
{
    auto fail = [&](const std::string& why, FailureCause cause = FailureCause::Other) {
        return detail::operationFailure("rename", source, destination, why, cause);
    };
    auto failError = [&](DWORD error) { return fail(errorText(error), detail::causeOf(error)); };
    const std::string fromLeaf = detail::lastComponent(source);
    const std::string toLeaf = detail::lastComponent(destination);
    if (const std::string problem = detail::reservedNameProblem(toLeaf); !problem.empty())
        return fail(problem);
    DWORD error = 0;
    if (equalIgnoringCase(fromLeaf, toLeaf) && detail::parentOf(source) == detail::parentOf(destination)) {
        // A change of letter case only: a system that finds names whatever their case (Wine on a Unix file
        // system) reports the move onto the file itself as done without doing it, so go through a temporary
        // name, and come back if the new name is really someone else's.
        const std::string temporary = AddBackslash(detail::parentOf(source)) + temporaryName();
        error = moveNoReplace(source, temporary);
        if (error == 0) {
            error = moveNoReplace(temporary, destination);
            if (error != 0)
                moveNoReplace(temporary, source);
        }
    } else {
        error = moveNoReplace(source, destination);
    }
    if (error != 0)
        return alreadyExists(error) ? fail("a file of that name already exists", FailureCause::Exists)
                                    : failError(error);
    return success();
}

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
