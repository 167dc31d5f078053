#include "files/NativeFsWin.h"
#include "files/RecycleBinRecord.h"
#include "files/RecycleBinWin.h"

#include "platform/WidePath.h"

#include <sddl.h>

namespace modFiles::detail {

namespace {

// The current user's SID as text ("S-1-5-21-..."), which names the user's folder of every Recycle Bin.
std::wstring userSid()
{
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0)
        return {};
    DWORD needed = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
    std::string buffer(needed, '\0');
    std::wstring sid;
    wchar_t* text = nullptr;
    if (needed > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed) != 0
        && ::ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &text) != 0) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

bool samePath(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

} // namespace

std::string smallFileBytes(const std::wstring& path)
{
    constexpr DWORD kMost = 70000;
    const UniqueHandle file(
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes(kMost, '\0');
    DWORD got = 0;
    if (!file.valid() || ::ReadFile(file.get(), bytes.data(), kMost, &got, nullptr) == 0 || got == kMost)
        return {};
    bytes.resize(got);
    return bytes;
}

std::string volumeBinFolder(const std::string& path)
{
    const std::wstring full = wide(path);
    std::wstring root(full.size() + 1, L'\0');
    if (full.empty() || ::GetVolumePathNameW(full.c_str(), root.data(), static_cast<DWORD>(root.size())) == 0)
        return {};
    root.resize(root.find(L'\0'));
    const std::wstring sid = userSid();
    if (sid.empty())
        return {};
    if (root.empty() || root.back() != L'\\')
        root += L'\\';
    return platform::narrow(root + L"$Recycle.Bin\\" + sid);
}

std::vector<BinItem> volumeBinItems(const std::string& binFolder, const std::string& path)
{
    std::vector<BinItem> items;
    const std::wstring folder = wide(binFolder);
    const std::wstring wanted = wide(path);
    WIN32_FIND_DATAW found{};
    const HANDLE search
        = ::FindFirstFileExW((folder + L"\\$I*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return items;
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name.size() < 3)
            continue;
        const std::optional<RecycleBinRecord> record = parseRecycleBinRecord(smallFileBytes(folder + L"\\" + name));
        if (!record)
            continue;
        const std::wstring original(record->originalPath.begin(), record->originalPath.end());
        if (samePath(platform::longPath(platform::narrow(original)), wanted))
            items.push_back(
                {platform::narrow(folder + L"\\$R" + name.substr(2)), platform::narrow(folder + L"\\" + name)});
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    return items;
}

} // namespace modFiles::detail
