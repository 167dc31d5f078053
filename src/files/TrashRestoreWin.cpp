#include "files/NativeFsWin.h"
#include "files/OperationSteps.h"

#include "platform/WidePath.h"

#include <cstdlib>

namespace modFiles {

std::string UserDataFolder(std::string& why)
{
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || local[0] == L'\0') {
        why = "the user's data folder is not known (LOCALAPPDATA is not set)";
        return {};
    }
    return platform::narrow(local);
}

// The shell keeps no record of where a file of its Recycle Bin lies that a program may rely on: the file is
// left there for the user to restore.
FileResult RestoreFromTrash(const std::string& path, const FileStamp& /*stamp*/)
{
    return {false,
        "Cannot restore \"" + detail::display(path) + "\" from the Recycle Bin: restore it from the Recycle Bin",
        FailureCause::Other};
}

} // namespace modFiles
