// The Windows form of the test folders: under the user's temporary folder, "\" between names, made, read and
// removed through the wide calls so that any name and any length can be used.
#include "support/TempFolder.h"

#include "support/FixturePaths.h"
#include "support/WinTestHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string windowsForm(std::string_view relative)
{
    std::string path(relative);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Makes the folders above path that are missing.
void makeParents(const std::string& path)
{
    const std::size_t last = path.find_last_of('\\');
    if (last == std::string::npos || last < 3 || wintest::exists(path.substr(0, last)))
        return;
    makeParents(path.substr(0, last));
    (void)wintest::makeFolder(path.substr(0, last));
}

// The data folder the test program was started with, before any test points XDG_DATA_HOME elsewhere: the
// Recycle Bin reads it once, as the program starts.
const std::string kStartDataHome = [] {
    const char* data = std::getenv("XDG_DATA_HOME");
    return std::string(data != nullptr ? data : "");
}();

// The Recycle Bin's folder of that trash as a Windows path ("files" or "info"); empty when unknown.
std::string wineTrash(std::string_view part)
{
    if (kStartDataHome.empty() || !wintest::underWine())
        return {};
    return "Z:" + windowsForm(kStartDataHome + "/Trash/" + std::string(part));
}

} // namespace

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH + 1] = {};
    if (::GetTempPathW(MAX_PATH + 1, base) == 0)
        return;
    for (unsigned n = ::GetTickCount() ^ ::GetCurrentProcessId(); m_path.empty(); ++n) {
        const std::string candidate = platform::narrow(base) + "quillon-test-" + std::to_string(n);
        if (wintest::makeFolder(candidate))
            m_path = candidate;
        else if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
}

TempFolder::~TempFolder()
{
    if (!m_path.empty())
        wintest::removeTree(m_path);
}

std::string TempFolder::filePath(std::string_view relative) const
{
    return m_path + "\\" + windowsForm(relative);
}

std::string TempFolder::write(std::string_view relative, std::string_view bytes) const
{
    const std::string full = filePath(relative);
    makeParents(full);
    (void)wintest::writeFile(full, std::string(bytes));
    return full;
}

std::string TempFolder::mkdir(std::string_view relative) const
{
    const std::string full = filePath(relative);
    makeParents(full + "\\.");
    (void)wintest::makeFolder(full);
    return full;
}

bool TempFolder::exists(std::string_view relative) const
{
    return wintest::exists(filePath(relative));
}

std::string testPath(const TempFolder& dir, std::string_view relative)
{
    constexpr std::string_view kTrash = "xdg-data/Trash/";
    if (!relative.starts_with(kTrash))
        return dir.filePath(relative);
    const std::string_view inside = relative.substr(kTrash.size());
    const std::size_t slash = inside.find('/');
    const std::string trash = wineTrash(inside.substr(0, slash));
    if (trash.empty() || slash == std::string_view::npos)
        return dir.filePath(relative);
    return trash + "\\" + windowsForm(inside.substr(slash + 1));
}

void emptyTestTrash()
{
    for (const char* part : {"files", "info"}) {
        const std::string folder = wineTrash(part);
        if (folder.empty())
            continue;
        for (const std::string& name : wintest::namesIn(folder))
            wintest::removeTree(folder + "\\" + name);
    }
}

bool moveOver(const std::string& from, const std::string& to)
{
    return ::MoveFileExW(wintest::w(from).c_str(), wintest::w(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string readFileBytes(const std::string& path)
{
    return wintest::readFile(path).value_or(std::string());
}

std::string fixtureFile(std::string_view relative)
{
    const char* fromEnv = std::getenv("QUILLON_FIXTURES");
    const std::string root = fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : QUILLON_FIXTURES_DIR;
    return root + "\\" + windowsForm(relative);
}
