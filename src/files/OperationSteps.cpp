#include "files/OperationSteps.h"

#include "files/CopyRename.h"

#ifdef _WIN32
#include "files/NativeFsWin.h"
#else
#include "files/NativeFs.h"
#endif

namespace modFiles {

namespace detail {

std::string display(const std::string& path)
{
    return path;
}

FileResult operationFailure(const std::string& action, const std::string& source, const std::string& destination,
    const std::string& why, FailureCause cause)
{
    if (destination.empty())
        return {false, "Cannot " + action + " \"" + display(source) + "\": " + why, cause};
    return {
        false, "Cannot " + action + " \"" + display(source) + "\" to \"" + display(destination) + "\": " + why, cause};
}

} // namespace detail

namespace {

std::string renameDestination(const std::string& path, const std::string& newName)
{
    // A bare name lies in the current folder; GetParentFolder would give the name itself back.
    const bool bare = path.find_first_of(detail::kSeparators) == std::string::npos;
    return bare ? newName : AddBackslash(GetParentFolder(path)) + newName;
}

} // namespace

FileResult ShellFileOperation(FileOperation operation, const std::string& source, const std::string& destination,
    bool ask, bool clearAttributes, ReplaceQuestion* question, const FileExpectation& expected)
{
    const std::string action = operation == FileOperation::Copy ? "copy"
        : operation == FileOperation::Rename                    ? "rename"
                                                                : "delete";
    if (source == destination)
        return detail::operationFailure(
            action, source, {}, "source and destination are the same", FailureCause::SameFile);

    // Remember the attributes a clearing changes, to put them back if the operation fails.
    const auto saved = clearAttributes ? detail::attributesToRestore(source) : std::nullopt;
    if (clearAttributes)
        (void)RemoveAttributes(source, kClearBeforeDelete);

    detail::FilePrimitives& fs = detail::nativePrimitives();
    FileResult result;
    switch (operation) {
    case FileOperation::Copy:
        result = detail::copyFile(fs, source, destination, ask, question, expected);
        break;
    case FileOperation::Rename:
        result = detail::renamePath(fs, source, destination, expected);
        break;
    case FileOperation::Delete:
        result = detail::trashFile(fs, source, expected);
        break;
    }

    // Best effort: the failed operation is what gets reported either way.
    if (!result.ok && saved)
        detail::restoreAttributes(source, *saved);
    return result;
}

FileResult ShellCopyFile(const std::string& source, const std::string& destination, bool overwrite,
    ReplaceQuestion* question, const FileExpectation& expected)
{
    return ShellFileOperation(FileOperation::Copy, source, destination, !overwrite, false, question, expected);
}

FileResult ShellRenameFile(const std::string& path, const std::string& newName, const FileExpectation& expected)
{
    if (newName.empty() || newName == "." || newName == ".."
        || newName.find_first_of(detail::kSeparators) != std::string::npos || newName.find('\0') != std::string::npos)
        return detail::operationFailure("rename", path, newName, "not a valid file name");
    return ShellFileOperation(
        FileOperation::Rename, path, renameDestination(path, newName), false, false, nullptr, expected);
}

FileResult CanRename(const std::string& path, const std::string& newName)
{
    const std::string destination = renameDestination(path, newName);
    if (destination == path)
        return detail::operationFailure(
            "rename", path, {}, "source and destination are the same", FailureCause::SameFile);
    const auto taken = detail::entryIdentity(destination);
    // A file system that ignores letter case sees the file itself under the new spelling.
    if (!taken || taken == detail::entryIdentity(path))
        return {true, {}};
    return detail::operationFailure(
        "rename", path, destination, "a file of that name already exists", FailureCause::Exists);
}

FileResult ShellDeleteFile(const std::string& path, const FileExpectation& expected)
{
    return ShellFileOperation(FileOperation::Delete, path, {}, false, true, nullptr, expected);
}

} // namespace modFiles
