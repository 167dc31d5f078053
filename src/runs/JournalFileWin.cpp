#include "runs/JournalFile.h"

#include "platform/WidePath.h"

#include <windows.h>

namespace runs {

namespace {

std::string errorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? platform::narrow(std::wstring_view(text, length)) : std::string();
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : message;
}

HANDLE openJournal(const std::string& path, DWORD disposition)
{
    return ::CreateFileW(platform::longPath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, disposition,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

void JournalFile::close()
{
    if (m_handle != kNone)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = kNone;
}

JournalFile JournalFile::create(const std::string& path, std::string& why)
{
    const HANDLE handle = openJournal(path, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE) {
        why = errorText(::GetLastError());
        return {};
    }
    return JournalFile(reinterpret_cast<std::intptr_t>(handle));
}

JournalFile JournalFile::openExisting(const std::string& path, std::string& why)
{
    const HANDLE handle = openJournal(path, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) {
        why = errorText(::GetLastError());
        return {};
    }
    return JournalFile(reinterpret_cast<std::intptr_t>(handle));
}

bool JournalFile::append(const std::string& record, std::string& why)
{
    if (!valid()) {
        why = "the journal is not open";
        return false;
    }
    const auto handle = reinterpret_cast<HANDLE>(m_handle);
    std::size_t done = 0;
    while (done < record.size()) {
        DWORD written = 0;
        if (::WriteFile(handle, record.data() + done, static_cast<DWORD>(record.size() - done), &written, nullptr) == 0
            || written == 0) {
            why = errorText(::GetLastError());
            return false;
        }
        done += written;
    }
    if (::FlushFileBuffers(handle) == 0) {
        why = errorText(::GetLastError());
        return false;
    }
    return true;
}

std::string absolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    // The long form is absolute; without its "\\?\" prefix it is the path as the user knows it.
    const std::wstring full = platform::longPath(path);
    if (full.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return "\\\\" + platform::narrow(std::wstring_view(full).substr(8));
    if (full.rfind(L"\\\\?\\", 0) == 0)
        return platform::narrow(std::wstring_view(full).substr(4));
    return platform::narrow(full);
}

bool makeFolders(const std::string& folder, std::string& why)
{
    // Each prefix after the root ("C:\", "\\server\share\"), made when missing.
    std::size_t start = folder.rfind("\\\\", 0) == 0 ? folder.find('\\', folder.find('\\', 2) + 1) : 2;
    for (std::size_t pos = folder.find_first_of("\\/", start + 1);; pos = folder.find_first_of("\\/", pos + 1)) {
        const std::string prefix = pos == std::string::npos ? folder : folder.substr(0, pos);
        if (::CreateDirectoryW(platform::longPath(prefix).c_str(), nullptr) == 0
            && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            why = "cannot create \"" + prefix + "\": " + errorText(::GetLastError());
            return false;
        }
        if (pos == std::string::npos)
            break;
    }
    const DWORD attributes = ::GetFileAttributesW(platform::longPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        why = "\"" + folder + "\" is not a folder";
        return false;
    }
    return true;
}

bool removeJournalFile(const std::string& path, std::string& why)
{
    if (::DeleteFileW(platform::longPath(path).c_str()) != 0)
        return true;
    why = errorText(::GetLastError());
    return false;
}

} // namespace runs
