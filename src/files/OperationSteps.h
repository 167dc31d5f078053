#pragma once

#include "files/FileIdentity.h"
#include "files/PathSeparators.h"
#include "files/modFiles.h"

#include <cstdint>
#include <optional>
#include <string>

// What ShellFileOperation and its callers (OperationSteps.cpp) take from each platform's file services
// (FileOperations.cpp, FileOperationsWin.cpp): the steps that are system calls, nothing of the order or the
// rules around them.
namespace modFiles::detail {

// A path for messages, as its bytes; the window converts messages for display.
std::string display(const std::string& path);

// "Cannot <action> "<source>"[ to "<destination>"]: <why>".
FileResult operationFailure(const std::string& action, const std::string& source, const std::string& destination,
    const std::string& why, FailureCause cause = FailureCause::Other);

// The attributes that clearing kClearBeforeDelete is about to take from a file, with the file they belong to.
struct SavedAttributes
{
    std::uint32_t bits = 0;
    FileIdentity identity;
};
// What clearing would change at path, or nothing when it would change nothing.
std::optional<SavedAttributes> attributesToRestore(const std::string& path);
// Puts saved back when path still is the file they were taken from (best effort).
void restoreAttributes(const std::string& path, const SavedAttributes& saved);

// The identity of the entry at path as a rename sees it, or nothing when no entry has that name.
std::optional<FileIdentity> entryIdentity(const std::string& path);

} // namespace modFiles::detail
