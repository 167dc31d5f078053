#include "files/NativeFs.h"
#include "files/modFiles.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace modFiles {

namespace {

unsigned char foldCase(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Length of the character that starts at name[i]: a whole UTF-8 sequence when one is there, else one byte.
std::size_t charLength(std::string_view s, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (i + length > s.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// Matches one pattern element at pattern[p] against name[n]. On success stores the lengths consumed.
bool matchOne(std::string_view name, std::size_t n, std::string_view pattern, std::size_t p, std::size_t& nameUsed,
    std::size_t& patternUsed)
{
    const char pc = pattern[p];
    if (pc == '?') {
        nameUsed = charLength(name, n);
        patternUsed = 1;
        return true;
    }
    if (pc == '#') {
        nameUsed = 1;
        patternUsed = 1;
        return name[n] >= '0' && name[n] <= '9';
    }
    if (pc == '[') {
        const std::size_t close = pattern.find(']', p + 1);
        if (close != std::string_view::npos) {
            std::size_t i = p + 1;
            bool negate = false;
            if (i < close && pattern[i] == '!') {
                negate = true;
                ++i;
            }
            const unsigned char c = foldCase(static_cast<unsigned char>(name[n]));
            bool found = false;
            while (i < close) {
                const unsigned char lo = foldCase(static_cast<unsigned char>(pattern[i]));
                if (i + 2 < close && pattern[i + 1] == '-') {
                    const unsigned char hi = foldCase(static_cast<unsigned char>(pattern[i + 2]));
                    found = found || (c >= lo && c <= hi);
                    i += 3;
                } else {
                    found = found || c == lo;
                    ++i;
                }
            }
            nameUsed = 1;
            patternUsed = close - p + 1;
            return found != negate;
        }
        // An unclosed "[" stands for itself.
    }
    nameUsed = 1;
    patternUsed = 1;
    return foldCase(static_cast<unsigned char>(name[n])) == foldCase(static_cast<unsigned char>(pc));
}

// The sort key: the name upper-cased, as UTF-8 so that keys compare code unit by code unit. Plain ASCII and
// names that are not UTF-8 are upper-cased byte by byte, which is also what Qt would do to their ASCII part.
std::string sortKey(const std::string& name)
{
    bool ascii = true;
    for (const char c : name)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) {
        const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        const QByteArray back = text.toUtf8();
        if (back.size() == static_cast<qsizetype>(name.size()) && std::equal(name.begin(), name.end(), back.begin()))
            return text.toUpper().toStdString();
    }
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
    return key;
}

struct Listed
{
    std::string key;
    std::string name;
    bool isFolder = false;
    FileIdentity identity;
};

} // namespace

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    // Greedy matching with one remembered star: linear in practice, never exponential.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        std::size_t nameUsed = 0;
        std::size_t patternUsed = 0;
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
            continue;
        }
        if (p < pattern.size() && matchOne(name, n, pattern, p, nameUsed, patternUsed)) {
            n += nameUsed;
            p += patternUsed;
            continue;
        }
        if (starP == std::string_view::npos)
            return false;
        p = starP + 1;
        starN += charLength(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void CollectFiles(
    FoundList& list, const std::string& folder, std::string_view pattern, std::uint32_t mask, bool subfolders)
{
    detail::UniqueFd fd = detail::openFolder(folder);
    if (!fd.valid())
        return;
    DIR* dir = ::fdopendir(fd.get());
    if (dir == nullptr)
        return;
    const int dirFd = fd.release();

    detail::Stat folderStat{};
    if (::fstat(dirFd, &folderStat) != 0) {
        ::closedir(dir);
        return;
    }
    std::vector<Listed> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const unsigned char type = entry->d_type;
        const bool nameMatches = matchesPattern(name, pattern);
        // Only a folder can still be listed, and only in subfolder mode.
        if (!nameMatches && (!subfolders || (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN)))
            continue;
        Listed item;
        item.name.assign(name);
        if (type == DT_REG && (mask & (kAttrNormal | (name[0] == '.' ? kAttrHidden : 0))) != 0) {
            // A plain file that the mask takes whatever its permissions: no stat needed, which is most of the
            // cost of a large folder.
            item.identity
                = FileIdentity{static_cast<std::uint64_t>(folderStat.st_dev), static_cast<std::uint64_t>(entry->d_ino)};
        } else {
            detail::Stat st{};
            if (::fstatat(dirFd, entry->d_name, &st, 0) != 0)
                continue; // a dangling link, or gone since the listing began
            // Sockets, FIFOs and devices are never listed, whatever the mask.
            if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
                continue;
            if ((detail::attributesOf(st, item.name) & mask) == 0)
                continue;
            item.isFolder = S_ISDIR(st.st_mode);
            if (subfolders && !item.isFolder && !nameMatches)
                continue;
            item.identity = detail::identityOf(st);
        }
        item.key = sortKey(item.name);
        found.push_back(std::move(item));
    }
    ::closedir(dir);

    std::sort(found.begin(), found.end(), [](const Listed& a, const Listed& b) {
        const int byKey = a.key.compare(b.key);
        return byKey != 0 ? byKey < 0 : a.name < b.name;
    });
    list.reserve(list.size() + found.size());
    const std::string prefix = AddBackslash(folder);
    for (Listed& item : found)
        list.push_back(FoundEntry{prefix + item.name, item.isFolder, item.identity});
}

std::optional<FoundList> FindFiles(
    const std::string& folder, std::string_view pattern, std::uint32_t mask, bool subfolders)
{
    if (!FolderExists(folder))
        return std::nullopt;
    FoundList list;
    CollectFiles(list, AddBackslash(folder), pattern, mask, subfolders);
    return list;
}

} // namespace modFiles
