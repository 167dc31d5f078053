#include "files/ListingRules.h"

#include <algorithm>
#include <optional>

namespace modFiles {

namespace detail {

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

// Decodes the well-formed UTF-8 character at s[i] (the shortest form, no surrogates, at most U+10FFFF); its
// length, or 0 when the bytes there are not one.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& c)
{
    const std::size_t length = charLength(s, i);
    const auto lead = static_cast<unsigned char>(s[i]);
    if (length == 1)
        return lead < 0x80 ? (c = lead, 1) : 0;
    c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return length;
}

// The key of a name that is valid UTF-8, or nothing when it is not.
std::optional<std::string> unicodeKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(name, i, c);
        if (length == 0)
            return std::nullopt;
        const std::string_view upper = c < 0x80 ? std::string_view() : upperCaseOf(c);
        if (c < 0x80)
            key += static_cast<char>(foldCase(static_cast<unsigned char>(c)));
        else if (upper.empty())
            key.append(name.substr(i, length));
        else
            key.append(upper);
        i += length;
    }
    return key;
}

} // namespace

std::string listingKey(std::string_view name)
{
    const bool ascii
        = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        if (auto key = unicodeKey(name))
            return std::move(*key);
    }
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
    return key;
}

void appendSorted(FoundList& list, std::vector<Listed>& found, const std::string& prefix)
{
    std::sort(found.begin(), found.end(), [](const Listed& a, const Listed& b) {
        const int byKey = a.key.compare(b.key);
        return byKey != 0 ? byKey < 0 : a.name < b.name;
    });
    list.reserve(list.size() + found.size());
    for (Listed& item : found)
        list.push_back(FoundEntry{prefix + item.name, item.isFolder, item.identity});
}

} // namespace detail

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
        if (p < pattern.size() && detail::matchOne(name, n, pattern, p, nameUsed, patternUsed)) {
            n += nameUsed;
            p += patternUsed;
            continue;
        }
        if (starP == std::string_view::npos)
            return false;
        p = starP + 1;
        starN += detail::charLength(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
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
