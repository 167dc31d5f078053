#pragma once

#include "files/FileIdentity.h"
#include "files/FileStamp.h"
#include "files/modFiles.h"

#include <memory>
#include <optional>
#include <string>

// The few system calls that copy, rename and delete are made of, one set per platform (FilePrimitives.cpp,
// FilePrimitivesWin.cpp). The order and the rules around them live once, in CopyRename.cpp. The calls are
// virtual so that a test can put itself between two of them, as another program racing the run would.
namespace modFiles::detail {

// An errno value, or a Windows error code; 0 is success.
#ifdef _WIN32
using SystemError = unsigned long;
#else
using SystemError = int;
#endif

// The system's text and the report's cause of an error.
std::string systemErrorText(SystemError error);
FailureCause systemErrorCause(SystemError error);
// True when the error says that the name is taken.
bool isExistsError(SystemError error);

// An open file of the platform.
struct NativeFile;
struct NativeFileCloser
{
    void operator()(NativeFile* file) const;
};
using FileHandle = std::unique_ptr<NativeFile, NativeFileCloser>;

struct OpenedFile
{
    FileHandle file;
    SystemError error = 0; // when nothing was opened
    bool notAFile = false; // something was found there, and it is no regular file
};

// What stands under a name, for a copy about to put a file there.
struct NameTaken
{
    bool taken = false; // an entry of that name (a dangling link included)
    bool folder = false; // what it reaches is a folder
    std::optional<FileIdentity> reached; // what it reaches, links followed
    SystemError error = 0; // the name could not be looked at
};

class FilePrimitives
{
public:
    virtual ~FilePrimitives() = default;

    // Opens a regular file for reading (links followed); nothing waits on a FIFO or device in its place.
    virtual OpenedFile openForReading(const std::string& path) = 0;
    // What an open file is now.
    virtual std::optional<FileStamp> stampOf(NativeFile& file) = 0;
    virtual NameTaken nameTaken(const std::string& path) = 0;
    // The entry itself under path (a link is not followed: it is no regular file).
    virtual FoundFile entryAt(const std::string& path) = 0;
    // Creates a new file of ours, for writing only, under path; never opens an existing one.
    virtual OpenedFile createExclusive(const std::string& path) = 0;
    // Every byte from one open file to the other.
    virtual SystemError copyContents(NativeFile& from, NativeFile& to) = 0;
    // The times and permissions of from on to, and to's bytes on the disk.
    virtual SystemError finishCopy(NativeFile& to, NativeFile& from) = 0;
    virtual SystemError close(FileHandle file) = 0;
    // Renames from to to, never replacing an entry there.
    virtual SystemError moveNoReplace(const std::string& from, const std::string& to) = 0;
    // Removes a file of ours for good (a temporary that never became the user's file).
    virtual void removeOwn(const std::string& path) = 0;
    // Moves path to the trash as the file shownAs of the same folder was: the trash records shownAs's name and
    // folder, and its messages name shownAs.
    virtual FileResult trashAs(const std::string& path, const std::string& shownAs) = 0;
    // True when the entry at path is a regular file of this user that no other name shares: what a temporary of
    // ours left by a killed copy is.
    virtual bool isOwnLeftover(const std::string& path) = 0;
};

// The platform's own.
FilePrimitives& nativePrimitives();

// Why Windows would not keep name (see NativeFsWin.h); always empty elsewhere.
std::string nameProblem(const std::string& name);

} // namespace modFiles::detail
