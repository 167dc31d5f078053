#include "files/modFiles.h"

#include <cerrno>

namespace modFiles {

FailureCause causeOfErrno(int error)
{
    switch (error) {
    case 0:
        return FailureCause::None;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FailureCause::NoSpace;
    case EROFS:
        return FailureCause::ReadOnly;
    case EXDEV:
        return FailureCause::OtherFileSystem;
    case ENAMETOOLONG:
        return FailureCause::NameTooLong;
    case EEXIST:
    case ENOTEMPTY:
        return FailureCause::Exists;
    case ENOENT:
        return FailureCause::Missing;
    case EACCES:
    case EPERM:
        return FailureCause::NoPermission;
    default:
        return FailureCause::Other;
    }
}

const char* causeText(FailureCause cause)
{
    switch (cause) {
    case FailureCause::NoSpace:
        return "no space left on the device";
    case FailureCause::ReadOnly:
        return "the file system is read-only";
    case FailureCause::OtherFileSystem:
        return "the destination is on another file system";
    case FailureCause::SameFile:
        return "source and destination are the same file";
    case FailureCause::NameTooLong:
        return "the name is too long";
    case FailureCause::Exists:
        return "a file of that name already exists";
    case FailureCause::Missing:
        return "the file or its folder does not exist";
    case FailureCause::NoPermission:
        return "permission denied";
    case FailureCause::Changed:
        return "the file was replaced or changed since it was compared";
    case FailureCause::None:
    case FailureCause::Other:
        break;
    }
    return "";
}

} // namespace modFiles
