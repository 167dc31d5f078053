#include "files/FileStamp.h"

#include "files/NativeFsWin.h"

namespace modFiles {

FoundFile findFile(const std::string& path)
{
    // Links and junctions are followed, as the Linux form follows symbolic links.
    const detail::UniqueHandle handle = detail::openForInfo(path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.valid() || ::GetFileInformationByHandle(handle.get(), &info) == 0)
        return {};
    const bool regular
        = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && ::GetFileType(handle.get()) == FILE_TYPE_DISK;
    return {regular ? FoundFile::Kind::Regular : FoundFile::Kind::Other, detail::stampOf(info)};
}

} // namespace modFiles
