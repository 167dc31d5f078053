#include "files/NativeFsWin.h"
#include "files/OperationSteps.h"
#include "files/Trash.h"

#include "platform/WidePath.h"

#include <shellapi.h>

namespace modFiles::detail {

namespace {

FileResult trashFailure(const std::string& path, const std::string& why, FailureCause cause = FailureCause::Other)
{
    return {false, "Cannot move \"" + display(path) + "\" to the Recycle Bin: " + why, cause};
}

// The full path the shell takes (it knows no "\\?\" form), or empty when it does not fit its limit.
std::wstring shellPath(const std::string& path)
{
    std::wstring full = platform::longPath(path);
    if (full.rfind(L"\\\\?\\UNC\\", 0) == 0)
        full = L"\\\\" + full.substr(8);
    else if (full.rfind(L"\\\\?\\", 0) == 0)
        full = full.substr(4);
    return full.size() < MAX_PATH ? full : std::wstring();
}

// The root ("C:\" or "\\server\share\") of a full path.
std::wstring rootOf(const std::wstring& full)
{
    std::size_t end = 3;
    if (full.rfind(L"\\\\", 0) == 0) {
        end = full.find(L'\\', full.find(L'\\', 2) + 1);
        end = end == std::wstring::npos ? full.size() : end + 1;
    }
    return full.substr(0, end);
}

} // namespace

// The shell's own delete with undo. It would remove a file for good, without a word, where the drive has no
// Recycle Bin or the file is too large for it: the bin is asked first, and the warning before a removal for
// good stays on, so that the user can still say no.
FileResult moveToTrash(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return trashFailure(path, errorText(error), causeOf(error));
    }
    if (const std::string problem = reservedNameProblem(lastComponent(path)); !problem.empty())
        return trashFailure(path, problem);
    const std::wstring full = shellPath(path);
    if (full.empty())
        return trashFailure(path, "the path is too long for the shell", FailureCause::NameTooLong);
    SHQUERYRBINFO bin{};
    bin.cbSize = sizeof bin;
    if (FAILED(::SHQueryRecycleBinW(rootOf(full).c_str(), &bin)))
        return trashFailure(path, "the drive has no Recycle Bin");

    std::wstring from = full;
    from.push_back(L'\0'); // the list ends with two NULs; the string's own terminator is the second
    SHFILEOPSTRUCTW request{};
    request.wFunc = FO_DELETE;
    request.pFrom = from.c_str();
    request.fFlags
        = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI | FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;
    const int result = ::SHFileOperationW(&request);
    if (result != 0)
        return trashFailure(path, "the shell reports error " + std::to_string(result));
    if (request.fAnyOperationsAborted != 0)
        return trashFailure(path, "the delete was cancelled");
    if (::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return trashFailure(path, "the file is still there");
    return {true, {}};
}

} // namespace modFiles::detail
