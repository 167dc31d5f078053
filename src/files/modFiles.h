#pragma once

#include "files/FileIdentity.h"
#include "files/FileStamp.h"
#include "files/ReplaceQuestion.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Path helpers, existence and attribute tests, folder listing, and the program's only changes to the user's
// files: copy, rename and delete to the trash. Paths are native byte strings, exactly as the file system gives
// them (they need not be valid UTF-8); nothing here keeps state between calls.
namespace modFiles {

// Why a file operation failed, as far as the system tells: the report names it beside its own line.
enum class FailureCause
{
    None,
    NoSpace, // the device or the user's quota is full
    ReadOnly, // the file system is mounted read-only
    OtherFileSystem, // a rename across file systems
    SameFile, // source and destination are one file
    NameTooLong, // a name or a path longer than the file system takes
    Exists, // the name is taken and was not replaced
    Missing, // the file, or a folder on its way, does not exist
    NoPermission,
    Changed, // the file is not the one the operation was to act on (replaced or changed meanwhile)
    Other, // message says what
};

// The cause of an errno value.
[[nodiscard]] FailureCause causeOfErrno(int error);
// A short text for the cause, fit for the report ("no space left on the device"); empty for None and Other.
[[nodiscard]] const char* causeText(FailureCause cause);

// The outcome of an operation that can fail; message says why, in words fit for the report (UTF-8, with the
// paths' own bytes).
struct FileResult
{
    bool ok = false;
    std::string message;
    FailureCause cause = FailureCause::None;
    // A copy's: the file it made, as it stands under its new name.
    std::optional<FileStamp> made = std::nullopt;

    explicit operator bool() const { return ok; }
};

// What the file an operation acts on must be, looked at where the operation holds it (the copy: the file it
// reads; rename and delete: the file under a private name in its folder). The operation acts on that file or
// not at all. Nothing asked by default.
struct FileExpectation
{
    bool mustBeFile = false; // a regular file, not a folder, link or device
    std::optional<FileStamp> stamp; // that very file, unchanged since it was stamped
};

// Attribute bits, with the values of the original attribute table so that listing masks keep their meaning.
// On Linux they are derived from stat (links followed): see PathAttributes.
inline constexpr std::uint32_t kAttrReadOnly = 1; // the owner may not write
inline constexpr std::uint32_t kAttrHidden = 2; // the name starts with "."
inline constexpr std::uint32_t kAttrSystem = 4; // never set on Linux
inline constexpr std::uint32_t kAttrDirectory = 16; // a folder
inline constexpr std::uint32_t kAttrArchive = 32; // never set on Linux
inline constexpr std::uint32_t kAttrDevice = 64; // socket, FIFO or device: outside every listing mask
inline constexpr std::uint32_t kAttrNormal = 128; // a regular file (set on every regular file)
// Read-only, hidden, system, directory, archive and normal: what the texture lists pass.
inline constexpr std::uint32_t kListingMask = 183;
// Read-only, hidden and system: what a delete clears first.
inline constexpr std::uint32_t kClearBeforeDelete = 7;

// --- Paths ------------------------------------------------------------------------------------------------

// Despite its name, appends the native separator "/" when the path does not already end with one; the empty
// path becomes "/". There is no drive-letter rule on Linux.
[[nodiscard]] std::string AddBackslash(const std::string& path);
// The last component; a trailing "/" is skipped in the search and stays part of the result ("/tex/sub/" gives
// "sub/"). A path without "/" and a bare root ("/") come back unchanged.
[[nodiscard]] std::string GetFileName(const std::string& path);
// The path up to and including its last "/" (one trailing "/" skipped: "/tex/sub/" gives "/tex/", "/a" gives
// "/"). A path without "/" and a bare root come back unchanged.
[[nodiscard]] std::string GetParentFolder(const std::string& path);

// The folder as the file system reaches it, for acting on: absolute, with ".", ".." and links resolved (on
// Windows "." and ".." only). The path itself when it cannot be resolved (it does not exist, or is too long).
[[nodiscard]] std::string ResolvedFolder(const std::string& path);

// --- Existence and attributes -----------------------------------------------------------------------------

// The attribute bits above for the file or folder (one trailing "/" ignored, links followed), 0 when nothing
// is found there (a dangling link included). Sockets, FIFOs and devices give kAttrDevice alone.
[[nodiscard]] std::uint32_t PathAttributes(const std::string& path);
// True when the path names an existing folder (links followed).
[[nodiscard]] bool IsFolder(const std::string& path);
// True when something exists at the path (one trailing "/" ignored, links followed).
[[nodiscard]] bool PathExists(const std::string& path);
// True when the path exists and is a folder.
[[nodiscard]] bool FolderExists(const std::string& path);

// The identity of what the path reaches (links followed), or nothing when it does not exist.
[[nodiscard]] std::optional<FileIdentity> fileIdentity(const std::string& path);

// --- Listing ----------------------------------------------------------------------------------------------

// One listed entry of a folder.
struct FoundEntry
{
    std::string path; // the listed folder, ending with "/", followed by the entry's name; no trailing "/"
    bool isFolder = false; // links followed
    FileIdentity identity; // of what the entry reaches: a caller that descends into listed folders keeps the
                           // identities it has visited and so never loops through a link back to an ancestor
};

using FoundList = std::vector<FoundEntry>;

// The entries of one folder, or nothing when the folder does not exist. The pattern ("*", "?", "#" for a digit,
// "[a-c]" and "[!a-c]" lists) ignores letter case in both modes. Outside subfolder mode: entries whose name
// matches the pattern. In subfolder mode: every subfolder (once, even when its name matches the pattern) and
// the files whose name matches. Only entries whose attributes share a bit with mask; never "." or "..", never
// sockets, FIFOs or devices. Sorted by the upper-cased name, ties by the exact name; folders and files share
// the order. Subfolders are listed, not descended into. An unreadable folder gives an empty list.
[[nodiscard]] std::optional<FoundList> FindFiles(
    const std::string& folder, std::string_view pattern, std::uint32_t mask, bool subfolders);
// The worker of FindFiles: appends the entries of folder (a missing final "/" is supplied) to list, sorted among
// themselves.
void CollectFiles(
    FoundList& list, const std::string& folder, std::string_view pattern, std::uint32_t mask, bool subfolders);

// True when name matches pattern under the listing's rules (letter case ignored).
[[nodiscard]] bool matchesPattern(std::string_view name, std::string_view pattern);

// --- File operations --------------------------------------------------------------------------------------

enum class FileOperation
{
    Copy,
    Rename,
    Delete
};

// The one request behind copy, rename and delete. Fails without touching anything when source and destination
// are equal byte for byte.
// - Copy: source is a file; destination an existing folder (the copy keeps the source's name) or a file path.
//   The copy is written to a temporary file in the target's folder and renamed into place, keeping the
//   modification time and permissions, so a failed copy leaves neither half a file nor a damaged target. An
//   existing target is replaced only when ask is false, or when question answers yes; no question, no
//   replacement. The file replaced goes to the trash first; a copy whose target cannot be trashed fails.
// - Rename: destination is the full new path; an existing file there is never replaced.
// - Delete: destination is unused; the file goes to the freedesktop.org trash, never away for good.
// With clearAttributes, RemoveAttributes(source, kClearBeforeDelete) runs first (its result is not looked at;
// the old permissions come back when the operation fails).
// With expected, the operation acts on the file expected or fails with FailureCause::Changed (or, for what is
// no file, Other), leaving everything as it was.
[[nodiscard]] FileResult ShellFileOperation(FileOperation operation, const std::string& source,
    const std::string& destination, bool ask, bool clearAttributes, ReplaceQuestion* question = nullptr,
    const FileExpectation& expected = {});
// Copies source into destination (see ShellFileOperation); with overwrite false an existing file is replaced
// only when question answers yes. The result's made is the copy.
[[nodiscard]] FileResult ShellCopyFile(const std::string& source, const std::string& destination, bool overwrite,
    ReplaceQuestion* question = nullptr, const FileExpectation& expected = {});
// Renames path to newName within its own folder; newName is a bare name (no "/", not "." or ".."). Renaming to
// the same name fails without touching the file; a change of letter case only is carried out.
[[nodiscard]] FileResult ShellRenameFile(
    const std::string& path, const std::string& newName, const FileExpectation& expected = {});
// Whether ShellRenameFile(path, newName) can succeed as the folder stands: not when newName is the file's own
// name or is taken by another entry. The path itself need not exist yet.
[[nodiscard]] FileResult CanRename(const std::string& path, const std::string& newName);
// Moves path to the trash (the read-only bit cleared first). Fails, leaving the file where it was, when the
// trash cannot take it.
[[nodiscard]] FileResult ShellDeleteFile(const std::string& path, const FileExpectation& expected = {});
// Clears mask's bits in the path's attributes. On Linux only read-only can be cleared (the owner gets write
// permission); hidden and system have nothing to clear. Fails when nothing exists at the path.
[[nodiscard]] FileResult RemoveAttributes(const std::string& path, std::uint32_t mask);

// --- Taking a run's changes back ---------------------------------------------------------------------------

// The user's data folder, created when missing: $XDG_DATA_HOME when absolute, else ~/.local/share (as the
// trash finds it); on Windows %LOCALAPPDATA%. Empty with why set when there is none.
[[nodiscard]] std::string UserDataFolder(std::string& why);
// Puts back at path the file that a delete or a replacing copy moved from there to the trash, found by what
// it was when it went (its stamp: the move keeps device, inode, size and time); its trash record goes too.
// Never replaces a file at path. Fails, touching nothing, when the trash holds no such file. On Windows the
// Recycle Bin of the path's volume is searched for an item deleted from path that is the file (see
// RecycleBinWin.h).
[[nodiscard]] FileResult RestoreFromTrash(const std::string& path, const FileStamp& stamp);
// Whether RestoreFromTrash(path, stamp) would find the file: the same answer, with nothing moved.
[[nodiscard]] FileResult FindInTrash(const std::string& path, const FileStamp& stamp);
// Sends the half-written copies that a killed copy left in folder to the trash (what the next copy into it
// does; once per folder in a process).
void RemoveCopyLeftovers(const std::string& folder);

// True when the path is a regular file whose first four bytes are 0x89 'P' 'N' 'G'; false on every failure.
[[nodiscard]] bool IsPngFile(const std::string& path);

// --- Reading ----------------------------------------------------------------------------------------------

// A file's bytes as ReadFileBytes found them.
struct FileBytes
{
    enum class Status
    {
        Read,
        Missing, // nothing found at the path
        CannotOpen, // no regular file, not to be opened, or a read failed
        TooLarge // larger than the caller takes; nothing read
    };
    Status status = Status::Missing;
    // What the path reached (links followed), whatever the status; empty when nothing was found there.
    std::optional<FileIdentity> identity;
    // What was opened, taken from the open file; empty when nothing was opened.
    std::optional<FileStamp> stamp;
    // What was read; left uninitialised by the allocation, as every byte is read over.
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0; // of data: ReadFileBytesInto reads into it when it is large enough

    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data.get(), size}; }
};

// Reads the regular file at path (links followed) as it is now: a file that changed size since it was
// measured gives at most its measured size. Nothing waits on a FIFO or device put in the file's place. When
// head is given, the first head.size() bytes are read first and the rest only when they equal head, so
// that a large file of another kind is not read in whole.
[[nodiscard]] FileBytes ReadFileBytes(
    const std::string& path, std::uint64_t maxBytes, std::span<const std::uint8_t> head = {});
// The same into into, whose buffer is reused when it is large enough (for a caller that reads file after
// file); everything else of it is replaced.
void ReadFileBytesInto(
    FileBytes& into, const std::string& path, std::uint64_t maxBytes, std::span<const std::uint8_t> head = {});

} // namespace modFiles
