#pragma once

#include "platform/WidePath.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// File helpers for the Windows forms of the file-service tests, on the wide calls and "\\?\" paths so that
// long paths and any name can be made, read and removed.
namespace wintest {

inline std::wstring w(const std::string& path)
{
    return platform::longPath(path);
}

inline bool writeFile(const std::string& path, const std::string& content)
{
    const HANDLE file
        = ::CreateFileW(w(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    const bool ok = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &put, nullptr) != 0
        && put == content.size();
    return ::CloseHandle(file) != 0 && ok;
}

inline std::optional<std::string> readFile(const std::string& path)
{
    const HANDLE file = ::CreateFileW(
        w(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0)
        content.append(buffer, got);
    ::CloseHandle(file);
    return content;
}

inline bool makeFolder(const std::string& path)
{
    return ::CreateDirectoryW(w(path).c_str(), nullptr) != 0;
}

inline bool exists(const std::string& path)
{
    return ::GetFileAttributesW(w(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline DWORD attributes(const std::string& path)
{
    return ::GetFileAttributesW(w(path).c_str());
}

inline bool setAttributes(const std::string& path, DWORD value)
{
    return ::SetFileAttributesW(w(path).c_str(), value) != 0;
}

// The names in a folder, in the system's order, without "." and "..".
inline std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    const HANDLE search = ::FindFirstFileW(w(folder + "\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = platform::narrow(data.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (::FindNextFileW(search, &data) != 0);
    ::FindClose(search);
    return names;
}

// Removes path and everything below it; links and junctions are removed, never followed.
inline void removeTree(const std::string& path)
{
    const DWORD attrs = attributes(path);
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return;
    // Read-only is the one attribute that stops a removal; a call less per file counts under Wine.
    if ((attrs & FILE_ATTRIBUTE_READONLY) != 0)
        setAttributes(path, FILE_ATTRIBUTE_NORMAL | (attrs & FILE_ATTRIBUTE_DIRECTORY));
    if ((attrs & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::DeleteFileW(w(path).c_str());
        return;
    }
    if ((attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        for (const std::string& name : namesIn(path))
            removeTree(path + "\\" + name);
    }
    ::RemoveDirectoryW(w(path).c_str());
}

// A fresh folder under the user's temporary folder for one test, removed with everything in it afterwards.
class TempDir final
{
public:
    TempDir()
    {
        wchar_t base[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, base);
        for (unsigned n = ::GetTickCount(); m_path.empty(); ++n) {
            const std::string candidate = platform::narrow(base) + "quillon-test-" + std::to_string(n);
            if (makeFolder(candidate))
                m_path = candidate;
            else if (::GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    ~TempDir() { removeTree(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path: a drive path with "\" separators and no trailing "\".
    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] std::string operator/(const std::string& relative) const { return m_path + "\\" + relative; }

private:
    std::string m_path;
};

// True under Wine, which maps the Recycle Bin to the freedesktop.org trash of the Unix user.
inline bool underWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Holds a file open with no sharing at all: the Windows way of a file that nobody else may read or replace.
class LockedFile final
{
public:
    explicit LockedFile(const std::string& path)
        : m_handle(::CreateFileW(w(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    { }
    ~LockedFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    [[nodiscard]] bool locked() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

} // namespace wintest
