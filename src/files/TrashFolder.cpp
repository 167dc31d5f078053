#include "files/TrashFolder.h"

#include "files/NativeFs.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modFiles::detail {

namespace {

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    return home != nullptr && home[0] == '/' ? std::string(home) : std::string();
}

bool isUnder(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// A mount point as mountinfo writes it: space, tab, newline and backslash as \ooo.
std::string unescapeMountPoint(const std::string& text)
{
    std::string plain;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\\' && k + 3 < text.size() && text[k + 1] >= '0' && text[k + 1] <= '3') {
            plain += static_cast<char>((text[k + 1] - '0') * 64 + (text[k + 2] - '0') * 8 + (text[k + 3] - '0'));
            k += 3;
        } else {
            plain += text[k];
        }
    }
    return plain;
}

std::string uidText()
{
    return std::to_string(static_cast<unsigned long>(::getuid()));
}

// The top folder of the file system that holds folder, found by walking up while the device stays: for
// systems without a mount table.
std::string deviceTop(const std::string& folder, dev_t device)
{
    std::string current = folder;
    while (current != "/") {
        const std::string up = parentOf(current);
        Stat st{};
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device)
            break;
        current = up;
    }
    return current;
}

// A folder of our own under a top directory, or empty with errno set (EPERM: it is someone else's).
std::string ownFolder(const std::string& path)
{
    Stat st{};
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        return path;
    errno = EPERM;
    return {};
}

std::string topTrash(const std::string& top, std::string& tried)
{
    const std::string base = top == "/" ? std::string() : top;
    const std::string shared = base + "/.Trash";
    Stat st{};
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
        if (std::string own = ownFolder(shared + "/" + uidText()); !own.empty())
            return own;
    }
    tried = base + "/.Trash-" + uidText();
    return ownFolder(tried);
}

} // namespace

std::string realPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool ensureFolder(const std::string& path)
{
    Stat st{};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (std::size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        const std::string prefix = pos == std::string::npos ? path : path.substr(0, pos);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            break;
    }
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readyDataHome(std::string& why)
{
    const std::string home = homeFolder();
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        data = xdg;
    else if (!home.empty())
        data = home + "/.local/share";
    if (data.empty()) {
        why = "the user's data folder is not known";
        return {};
    }
    Stat st{};
    if (!home.empty() && isUnder(data, home) && (::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        why = "the home folder \"" + home + "\" does not exist";
        return {};
    }
    if (!ensureFolder(data)) {
        why = "cannot create the data folder \"" + data + "\"";
        return {};
    }
    return data;
}

std::optional<Mount> mountOf(const std::string& path)
{
    std::ifstream table("/proc/self/mountinfo");
    if (!table)
        return std::nullopt;
    std::optional<Mount> best;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        Mount mount;
        std::string parent;
        std::string numbers;
        std::string root;
        std::string point;
        if (!(fields >> mount.id >> parent >> numbers >> root >> point))
            continue;
        mount.point = unescapeMountPoint(point);
        // The longest mount point above path wins; of equal ones the later, which is mounted over the others.
        if (isUnder(path, mount.point) && (!best || mount.point.size() >= best->point.size()))
            best = std::move(mount);
    }
    return best;
}

std::string trashFor(const std::string& folderReal, dev_t device, const std::string& homeTrash, std::string* tried)
{
    std::string unused;
    std::string& attempted = tried != nullptr ? *tried : unused;
    attempted = homeTrash;
    const std::string dataReal = realPath(parentOf(homeTrash));
    if (dataReal.empty())
        return {};
    const auto fileMount = mountOf(folderReal);
    const auto homeMount = mountOf(dataReal + "/Trash");
    bool sameMount = false;
    std::string top;
    if (fileMount && homeMount) {
        // A bind mount shares its device with the folder it shows, yet nothing can be renamed across it.
        sameMount = fileMount->id == homeMount->id;
        top = fileMount->point;
    } else {
        Stat st{};
        sameMount = ::stat(dataReal.c_str(), &st) == 0 && st.st_dev == device;
        top = deviceTop(folderReal, device);
    }
    if (sameMount)
        return ensureFolder(homeTrash) ? homeTrash : std::string();
    return topTrash(top, attempted);
}

} // namespace modFiles::detail
