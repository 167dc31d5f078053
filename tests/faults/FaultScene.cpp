#include "FaultScene.h"

#include "matching/DisplayText.h"
#include "support/PngBuilder.h"
#include "support/TextChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string asString(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A picture of noise, so that no two of them match at any usual tolerance.
std::vector<uint8_t> noise(int w, int h, uint32_t seed)
{
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (uint8_t& v : rgb) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint8_t>(seed >> 16);
    }
    return rgb;
}

const std::map<std::string, std::string>& allContents()
{
    static const std::map<std::string, std::string> contents = [] {
        PngEncodeOptions interlaced;
        interlaced.interlaced = true;
        const std::vector<uint8_t> a = noise(32, 32, 1);
        const std::vector<uint8_t> c = noise(32, 32, 2);
        std::map<std::string, std::string> m;
        m["A"] = asString(makeRgb8Png(32, 32, a));
        m["B"] = asString(makeRgb8Png(32, 32, a, interlaced));
        m["C"] = asString(makeRgb8Png(32, 32, c));
        m["D"] = asString(makeRgb8Png(32, 32, c, interlaced));
        m["MA"] = asString(makeRgb8Png(64, 64, noise(64, 64, 3)));
        m["MC"] = asString(makeRgb8Png(64, 64, noise(64, 64, 4)));
        m["X"] = "the user's own file, not to be replaced";
        m["Y"] = "another file of the user's, not to be replaced";
        return m;
    }();
    return contents;
}

std::string labelOf(const std::string& bytes)
{
    for (const auto& [label, contents] : allContents()) {
        if (contents == bytes)
            return label;
    }
    return "?" + std::to_string(bytes.size());
}

std::string readAll(int fd)
{
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return out;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

// Walks a folder through descriptors, so that paths longer than PATH_MAX are walked too.
void walk(int folderFd, const std::string& prefix, std::vector<std::string>& out, bool skipXdg)
{
    const int dupFd = ::dup(folderFd);
    DIR* dir = ::fdopendir(dupFd);
    if (dir == nullptr) {
        ::close(dupFd);
        out.push_back(prefix + "<unreadable folder>");
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        if (skipXdg && prefix.empty() && name == "xdg")
            continue;
        const std::string rel = prefix + name;
        struct stat st
        { };
        if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            out.push_back(rel + "<gone>");
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlinkat(folderFd, name.c_str(), target, sizeof target);
            out.push_back(rel + "->" + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0));
        } else if (S_ISDIR(st.st_mode)) {
            out.push_back(rel + "/");
            const int sub = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub >= 0) {
                walk(sub, rel + "/", out, skipXdg);
                ::close(sub);
            } else {
                out.push_back(rel + "/<unreadable folder>");
            }
        } else if (S_ISREG(st.st_mode)) {
            const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC);
            out.push_back(rel + "=" + (fd >= 0 ? labelOf(readAll(fd)) : std::string("<unreadable>")));
            if (fd >= 0)
                ::close(fd);
        } else if (S_ISFIFO(st.st_mode)) {
            out.push_back(rel + "=<fifo>");
        } else {
            out.push_back(rel + "=<special>");
        }
    }
}

// Opens a path of any length one component at a time.
int openDeep(const std::string& path)
{
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t pos = 1;
    while (fd >= 0 && pos < path.size()) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        const std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Removes name under folderFd and everything in it, at any depth (the temporary folder's own removal goes by
// full paths and stops at PATH_MAX).
void removeTree(int folderFd, const std::string& name)
{
    struct stat st
    { };
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        ::fchmodat(folderFd, name.c_str(), 0700, 0);
        const int sub = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (sub >= 0) {
            std::vector<std::string> names;
            const int dupFd = ::dup(sub);
            if (DIR* dir = ::fdopendir(dupFd)) {
                while (const dirent* e = ::readdir(dir)) {
                    const std::string entry = e->d_name;
                    if (entry != "." && entry != "..")
                        names.push_back(entry);
                }
                ::closedir(dir);
            } else {
                ::close(dupFd);
            }
            for (const std::string& entry : names)
                removeTree(sub, entry);
            ::close(sub);
        }
        ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
    } else {
        ::unlinkat(folderFd, name.c_str(), 0);
    }
}

} // namespace

FaultScene::FaultScene()
    : m_root(m_dir.path())
{
    makeFolder("xdg");
}

FaultScene::~FaultScene()
{
    for (const std::string& relative : m_immutable) {
        const int fd = ::open(path(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    // Empty the folder here: some of what a test makes lies deeper than the temporary folder's removal reaches.
    const int fd = openDeep(m_root);
    if (fd >= 0) {
        std::vector<std::string> names;
        const int dupFd = ::dup(fd);
        if (DIR* dir = ::fdopendir(dupFd)) {
            while (const dirent* e = ::readdir(dir)) {
                const std::string entry = e->d_name;
                if (entry != "." && entry != "..")
                    names.push_back(entry);
            }
            ::closedir(dir);
        } else {
            ::close(dupFd);
        }
        for (const std::string& entry : names)
            removeTree(fd, entry);
        ::close(fd);
    }
}

std::string FaultScene::path(const std::string& relative) const
{
    return m_root + "/" + relative;
}

const std::string& FaultScene::contents(const std::string& label)
{
    return allContents().at(label);
}

void FaultScene::put(const std::string& relative, const std::string& label) const
{
    const std::size_t slash = relative.find_last_of('/');
    if (slash != std::string::npos)
        makeFolder(relative.substr(0, slash));
    const std::string folder = slash == std::string::npos ? m_root : path(relative.substr(0, slash));
    const int dirFd = openDeep(folder);
    ASSERT_GE(dirFd, 0) << relative;
    const std::string name = relative.substr(slash + 1);
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::close(dirFd);
    ASSERT_GE(fd, 0) << relative << ": " << std::strerror(errno);
    const std::string& bytes = contents(label);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void FaultScene::makeFolder(const std::string& relative) const
{
    // One component at a time, so that any depth can be made.
    int fd = openDeep(m_root);
    std::size_t pos = 0;
    while (fd >= 0 && pos < relative.size()) {
        const std::size_t end = std::min(relative.find('/', pos), relative.size());
        const std::string part = relative.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        ::mkdirat(fd, part.c_str(), 0755);
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0)
        ::close(fd);
}

std::string FaultScene::makeDeepFolder(const std::string& under, std::size_t fullLength) const
{
    std::string relative = under;
    std::size_t length = path(relative).size();
    for (char letter = 'a'; length + 1 < fullLength; ++letter) {
        const std::size_t part = std::min<std::size_t>(200, fullLength - length - 1);
        relative += '/';
        relative.append(part, letter);
        length += part + 1;
    }
    makeFolder(relative);
    return relative;
}

void FaultScene::makeFifo(const std::string& relative) const
{
    ASSERT_EQ(::mkfifo(path(relative).c_str(), 0644), 0) << relative << ": " << std::strerror(errno);
}

void FaultScene::makeLink(const std::string& relative, const std::string& target) const
{
    std::error_code ec;
    std::filesystem::create_symlink(target, path(relative), ec);
    ASSERT_FALSE(ec) << relative << ": " << ec.message();
}

void FaultScene::remove(const std::string& relative) const
{
    const std::size_t slash = relative.find_last_of('/');
    const int fd = openDeep(slash == std::string::npos ? m_root : path(relative.substr(0, slash)));
    if (fd < 0)
        return;
    removeTree(fd, relative.substr(slash + 1));
    ::close(fd);
}

void FaultScene::populate(bool mirror, bool output) const
{
    put("src/a.png", "A");
    put("src/c.png", "C");
    put("match/b.png", "B");
    put("match/d.png", "D");
    if (mirror) {
        put("mirror/a.png", "MA");
        put("mirror/c.png", "MC");
    }
    if (output)
        makeFolder("out");
}

bool FaultScene::makeImmutable(const std::string& relative)
{
    const int fd = ::open(path(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags |= FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    if (ok)
        m_immutable.push_back(relative);
    return ok;
}

std::vector<std::string> FaultScene::snapshot() const
{
    std::vector<std::string> out;
    const int fd = openDeep(m_root);
    if (fd < 0)
        return {"<root unreadable>"};
    walk(fd, "", out, true);
    ::close(fd);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> FaultScene::trash() const
{
    std::vector<std::string> out;
    const std::string files = path("xdg/Trash/files");
    const std::string info = path("xdg/Trash/info");
    std::error_code ec;
    for (std::filesystem::directory_iterator it(files, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string token;
        if (it->is_symlink(ec)) {
            token = "->" + std::filesystem::read_symlink(it->path(), ec).string();
        } else if (it->is_fifo(ec)) {
            token = "<fifo>";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            token = labelOf(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        if (!std::filesystem::exists(info + "/" + name + ".trashinfo"))
            token += "!info";
        out.push_back(token);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void RunRig::add(TextureList& list, const std::string& root, const std::string& name, bool subfolders)
{
    TextureAdderFeedback feedback;
    TextureAdder adder(list, subfolders, feedback);
    adder.AddTexturesFromPath(root, name, 0);
}

std::string textureKeys(const TextureList& list)
{
    std::string joined;
    list.forEachEntry([&joined](const TextureEntry& entry) {
        if (entry.isFolder())
            return;
        if (!joined.empty())
            joined += ",";
        joined += entry.Text() + ":" + std::string(entry.ImageKeyText());
    });
    return joined;
}

std::string shownPath(const std::string& native)
{
    return displayText(native);
}

std::vector<std::string> eventLines(const std::string& report, const std::string& root)
{
    std::vector<std::string> out;
    const std::string shownRoot = shownPath(root);
    std::size_t from = 0;
    while (from <= report.size()) {
        std::size_t end = report.find("\r\n", from);
        if (end == std::string::npos)
            end = report.size();
        std::string line = report.substr(from, end - from);
        from = end + 2;
        if (line.size() > 11 && line.starts_with('[') && line[9] == ']')
            line = line.substr(11);
        if (line.starts_with("\t   > "))
            line = line.substr(6);
        if (line.empty() || line.starts_with(">> Starting operation") || line.starts_with("Items to ")
            || line.starts_with("Flags") || line.starts_with(">> Process Finished") || line.starts_with("=====")
            || line.starts_with("-----"))
            continue;
        out.push_back(replaceAll(line, shownRoot, "<R>"));
    }
    return out;
}

std::vector<std::string> applyDelta(std::vector<std::string> tokens, const std::vector<std::string>& delta)
{
    auto pathOf = [](const std::string& token) {
        const std::size_t cut = std::min({token.find('='), token.find("->"), token.size()});
        std::string p = token.substr(0, cut);
        if (!p.empty() && p.back() == '/')
            p.pop_back();
        return p;
    };
    for (const std::string& change : delta) {
        if (change.empty())
            continue;
        if (change[0] == '-') {
            const std::string gone = pathOf(change.substr(1));
            std::erase_if(tokens, [&](const std::string& t) {
                const std::string p = pathOf(t);
                return p == gone || p.rfind(gone + "/", 0) == 0;
            });
        } else if (change[0] == '+') {
            const std::string added = change.substr(1);
            std::erase_if(tokens, [&](const std::string& t) { return pathOf(t) == pathOf(added); });
            tokens.push_back(added);
        }
    }
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}
