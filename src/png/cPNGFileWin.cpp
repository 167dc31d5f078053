#include "png/cPNG.h"

#include "platform/WidePath.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

// The Windows form of the file reading: the wide-character calls on the "\\?\" form of the path, so that
// every name and every length of path is reached.
namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

struct ClosesHandle
{
    HANDLE handle;
    ~ClosesHandle() { ::CloseHandle(handle); }
};

// Reads up to n bytes into out; false on a read error.
bool readUpTo(HANDLE file, uint8_t* out, std::size_t n, std::size_t& got)
{
    got = 0;
    while (got < n) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(n - got, 1u << 30));
        DWORD read = 0;
        if (::ReadFile(file, out + got, ask, &read, nullptr) == 0)
            return false;
        if (read == 0)
            break;
        got += read;
    }
    return true;
}

} // namespace

int cPNG::LoadPNGFile(const std::string& FileName)
{
    auto fail = [this](PngError error) {
        m_lastError = error;
        return pngResultCode(m_lastError);
    };
    m_lastFileId.reset();
    const std::wstring path = platform::longPath(FileName);
    if (path.empty() || ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return fail(PngError::FileMissing);
    // Backup semantics so that a folder opens too and is told apart from a file that cannot be read.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return fail(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PngError::FileMissing
                                                                                   : PngError::CannotOpen);
    }
    const ClosesHandle closer{file};
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0)
        return fail(PngError::CannotOpen);
    m_lastFileId = FileId{info.dwVolumeSerialNumber,
        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | static_cast<uint64_t>(info.nFileIndexLow)};
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || ::GetFileType(file) != FILE_TYPE_DISK)
        return fail(PngError::CannotOpen);
    const auto length = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (length > static_cast<std::uintmax_t>(m_limits.maxFileBytes))
        return fail(PngError::FileTooLarge);

    // The signature first, so that a large file of another kind is not read in whole.
    uint8_t head[sizeof kPngSignature] = {};
    std::size_t got = 0;
    if (!readUpTo(file, head, sizeof head, got))
        return fail(PngError::CannotOpen);
    std::vector<uint8_t> bytes(head, head + got);
    if (got == sizeof head && std::equal(std::begin(kPngSignature), std::end(kPngSignature), head)
        && length > sizeof head) {
        bytes.resize(static_cast<std::size_t>(length));
        std::size_t rest = 0;
        if (!readUpTo(file, bytes.data() + got, bytes.size() - got, rest))
            return fail(PngError::CannotOpen);
        got += rest;
    }
    bytes.resize(got);
    return LoadPNGData(bytes);
}
