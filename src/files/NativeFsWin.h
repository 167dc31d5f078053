#pragma once

#include "files/PathSeparators.h"
#include "files/modFiles.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Small wrappers over the wide-character Windows calls the file services use. Paths stay UTF-8 until a call
// takes them, and always reach it in the "\\?\" form, so long paths and names such as "a." stay reachable.
namespace modFiles::detail {

// Owns one handle from CreateFileW.
class UniqueHandle final
{
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle)
        : m_handle(handle)
    { }
    UniqueHandle(UniqueHandle&& other) noexcept
        : m_handle(other.m_handle)
    {
        other.m_handle = INVALID_HANDLE_VALUE;
    }
    UniqueHandle& operator=(UniqueHandle&&) = delete;
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { close(); }

    [[nodiscard]] HANDLE get() const { return m_handle; }
    [[nodiscard]] bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Closes now and reports whether the close succeeded.
    bool close();

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// The path for a wide call (see platform::longPath).
std::wstring wide(const std::string& path);

// Opens what the path reaches (links and junctions followed) to read its attributes, folders included;
// invalid with the last error set on failure.
UniqueHandle openForInfo(const std::string& path);
// The information of what the path reaches, or nothing (last error set).
std::optional<BY_HANDLE_FILE_INFORMATION> infoOf(const std::string& path);
FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info);
// The stamp of what info describes: volume serial, file index, size and last write time.
FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& info);

// Why Windows would not keep name as it is, or empty when it would: a device name (CON, NUL, COM1, ... with
// or without an extension), a trailing dot or blank, or a character that no Windows name may hold.
std::string reservedNameProblem(std::string_view name);

// The cause of a Windows error code, as causeOfErrno gives it for errno values.
FailureCause causeOf(DWORD error);

// The system's text for a Windows error code, without its closing line break.
std::string errorText(DWORD error);

} // namespace modFiles::detail
