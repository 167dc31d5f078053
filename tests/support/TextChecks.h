#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small checks on the UTF-8 texts the tests read back.
inline bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// How often part occurs in text, overlapping occurrences counted.
inline int64_t occurrences(std::string_view text, std::string_view part)
{
    int64_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

inline std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

inline std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0)
            text += separator;
        text += parts[k];
    }
    return text;
}

// Lists of lines (a fake window's calls, say).
inline bool contains(const std::vector<std::string>& lines, std::string_view line)
{
    for (const std::string& each : lines) {
        if (each == line)
            return true;
    }
    return false;
}

// The position of the first line equal to line, -1 when there is none.
inline int64_t indexOf(const std::vector<std::string>& lines, std::string_view line)
{
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] == line)
            return static_cast<int64_t>(k);
    }
    return -1;
}

// count lines from position from (all the rest when count is negative), as many as there are.
inline std::vector<std::string> slice(const std::vector<std::string>& lines, int64_t from, int64_t count = -1)
{
    std::vector<std::string> part;
    for (int64_t k = std::max<int64_t>(from, 0);
         k < static_cast<int64_t>(lines.size()) && (count < 0 || k < from + count); ++k)
        part.push_back(lines[static_cast<std::size_t>(k)]);
    return part;
}

inline std::vector<std::string> concatenated(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
