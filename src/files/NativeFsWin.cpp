#include "files/NativeFsWin.h"

#include "files/FileContents.h"

#include "platform/WidePath.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace modFiles::detail {

bool UniqueHandle::close()
{
    if (!valid())
        return true;
    const HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
}

std::wstring wide(const std::string& path)
{
    return platform::longPath(path);
}

UniqueHandle openForInfo(const std::string& path)
{
    if (path.empty()) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return {};
    }
    // Backup semantics so that folders open too; no access right beyond reading attributes.
    return UniqueHandle(
        ::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<BY_HANDLE_FILE_INFORMATION> infoOf(const std::string& path)
{
    const UniqueHandle handle = openForInfo(path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.valid() || ::GetFileInformationByHandle(handle.get(), &info) == 0)
        return std::nullopt;
    return info;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return FileIdentity{info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | static_cast<std::uint64_t>(info.nFileIndexLow)};
}

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    // FILETIME counts 100 ns from 1601; the stamp counts nanoseconds from 1970.
    constexpr std::int64_t kEpochIn100ns = 116444736000000000;
    const auto written = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    const FileIdentity identity = identityOf(info);
    return FileStamp{identity.device, identity.inode,
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow, (written - kEpochIn100ns) * 100};
}

std::string reservedNameProblem(std::string_view name)
{
    if (name.empty())
        return "an empty name";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return "a name that holds a character Windows does not allow in file names";
    }
    if (name.back() == '.' || name.back() == ' ')
        return "a name that ends with a dot or a blank, which Windows drops";
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (char& c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array<std::string_view, 4> kDevices{"CON", "PRN", "AUX", "NUL"};
    bool device = false;
    for (const std::string_view d : kDevices)
        device = device || stem == d;
    if (stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '1'
        && stem[3] <= '9')
        device = true;
    if (device)
        return "the name \"" + stem + "\" of a Windows device";
    return {};
}

FailureCause causeOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return FailureCause::None;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FailureCause::NoSpace;
    case ERROR_WRITE_PROTECT:
        return FailureCause::ReadOnly;
    case ERROR_NOT_SAME_DEVICE:
        return FailureCause::OtherFileSystem;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return FailureCause::NameTooLong;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
        return FailureCause::Exists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FailureCause::Missing;
    case ERROR_ACCESS_DENIED:
        return FailureCause::NoPermission;
    default:
        return FailureCause::Other;
    }
}

std::string errorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = length == 0 ? std::string() : platform::narrow(std::wstring_view(text, length));
    if (text != nullptr)
        ::LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    if (result.empty())
        result = "Windows error " + std::to_string(error);
    return result;
}

} // namespace modFiles::detail

namespace modFiles {

namespace {

// Reads up to n bytes from the handle's position into out, less only at the end of the file; false on a read
// error.
bool readUpTo(HANDLE file, std::uint8_t* out, std::size_t n, std::size_t& got)
{
    got = 0;
    while (got < n) {
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(n - got, std::size_t{1} << 30));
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

void ReadFileBytesInto(
    FileBytes& result, const std::string& path, std::uint64_t maxBytes, std::span<const std::uint8_t> head)
{
    using Status = FileBytes::Status;
    detail::startReading(result);
    // Looked at before the file is opened for reading: a missing file is told apart from one that is held.
    const auto info = path.empty() ? std::nullopt : detail::infoOf(path);
    if (!info)
        return;
    result.identity = detail::identityOf(*info);
    result.status = Status::CannotOpen;
    if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    const detail::UniqueHandle file(::CreateFileW(detail::wide(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION opened{};
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK
        || ::GetFileInformationByHandle(file.get(), &opened) == 0
        || (opened.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    result.stamp = detail::stampOf(opened);
    detail::readContents(result, result.stamp->size, maxBytes, head,
        [&file](std::uint8_t* out, std::size_t n, std::size_t& got) { return readUpTo(file.get(), out, n, got); });
}

} // namespace modFiles
