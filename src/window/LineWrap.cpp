#include "window/LineWrap.h"

#include <algorithm>

namespace {

bool isBreakAfter(char c)
{
    return c == '/' || c == '\\' || c == '_' || c == '-' || c == '.' || c == ' ' || c == ',';
}

bool startsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
}

// The byte offsets where a character of rest ends, in order (the last is rest's size).
std::vector<std::size_t> characterEnds(std::string_view rest)
{
    std::vector<std::size_t> ends;
    for (std::size_t k = 1; k <= rest.size(); ++k) {
        if (k == rest.size() || startsCharacter(rest[k]))
            ends.push_back(k);
    }
    return ends;
}

// How many bytes of rest the next line takes: the longest run of whole characters that fits, one at least,
// shortened to its last separator when that keeps half of it.
std::size_t nextLineLength(std::string_view rest, int room, const std::function<int(std::string_view)>& widthOf)
{
    const std::vector<std::size_t> ends = characterEnds(rest);
    // Widths grow with the length: the last end that fits, by halving.
    const auto fits = std::partition_point(
        ends.begin(), ends.end(), [&](std::size_t end) { return widthOf(rest.substr(0, end)) <= room; });
    const std::size_t longest = fits == ends.begin() ? ends.front() : *(fits - 1);
    if (longest == rest.size())
        return longest;
    for (std::size_t k = longest; 2 * k >= longest; --k) {
        if (isBreakAfter(rest[k - 1]))
            return k;
    }
    return longest;
}

} // namespace

std::vector<std::string> wrapToWidth(
    std::string_view line, int room, const std::function<int(std::string_view)>& widthOf)
{
    std::vector<std::string> lines;
    do {
        const std::size_t length = line.empty() ? 0 : nextLineLength(line, room, widthOf);
        lines.emplace_back(line.substr(0, length));
        line.remove_prefix(length);
    } while (!line.empty());
    return lines;
}
