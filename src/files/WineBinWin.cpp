#include "files/NativeFsWin.h"
#include "files/PercentEncoding.h"
#include "files/RecycleBinWin.h"

#include "platform/WidePath.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace modFiles::detail {

namespace {

using UnixFileName = char*(CDECL*)(LPCWSTR);

// The host's path of a Windows path, the form Wine's trash records; empty where there is no Wine.
std::string hostName(const std::string& path)
{
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto convert = kernel == nullptr
        ? nullptr
        : reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (convert == nullptr)
        return {};
    char* name = convert(wide(path).c_str());
    if (name == nullptr)
        return {};
    std::string result(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

std::string backslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The trash Wine's Recycle Bin moves files into: that of the host's data folder (passed on as it is by Wine 8,
// under a name of its own by later Wine), or the one under the host's home.
std::string wineTrash()
{
    for (const wchar_t* name : {L"WINE_HOST_XDG_DATA_HOME", L"XDG_DATA_HOME"}) {
        const wchar_t* data = ::_wgetenv(name);
        if (data == nullptr || data[0] != L'/')
            continue;
        std::string trash = "\\\\?\\unix";
        trash += platform::narrow(data);
        return backslashes(trash + "/Trash");
    }
    const wchar_t* home = ::_wgetenv(L"WINEHOMEDIR"); // "\??\Z:\home\name"
    if (home == nullptr || std::wstring_view(home).rfind(L"\\??\\", 0) != 0)
        return {};
    std::string path = platform::narrow(home);
    path[1] = '\\';
    return backslashes(path + "/.local/share/Trash");
}

// The decoded Path= of a trash record; empty when it has none.
std::string recordedPath(const std::string& text)
{
    std::istringstream lines(text);
    bool header = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "[Trash Info]") {
            header = true;
        } else if (header && line.rfind("Path=", 0) == 0) {
            std::string path;
            return percentDecode(line.substr(5), path) ? path : std::string();
        }
    }
    return {};
}

} // namespace

std::vector<BinItem> wineBinItems(const std::string& path)
{
    std::vector<BinItem> items;
    const std::string wanted = hostName(path);
    const std::string trash = wineTrash();
    if (wanted.empty() || trash.empty())
        return items;
    const std::wstring info = platform::widen(trash + "\\info");
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(
        (info + L"\\*.trashinfo").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return items;
    constexpr std::size_t kSuffix = 10; // ".trashinfo"
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name.size() <= kSuffix)
            continue;
        if (recordedPath(smallFileBytes(info + L"\\" + name)) == wanted)
            items.push_back({trash + "\\files\\" + platform::narrow(name.substr(0, name.size() - kSuffix)),
                platform::narrow(info + L"\\" + name), true});
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    return items;
}

} // namespace modFiles::detail
