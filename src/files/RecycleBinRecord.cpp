#include "files/RecycleBinRecord.h"

#include <utility>

namespace modFiles {

namespace {

// The record's header: version, size, deletion time (a FILETIME), each eight bytes, little-endian.
constexpr std::size_t kHeader = 24;
constexpr std::size_t kVersion1Chars = 260;
// A path longer than the longest path Windows takes is no record of it.
constexpr std::uint32_t kMostChars = 32768;

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The UTF-16 characters of a path field up to its first NUL; nothing when the field holds no NUL.
std::optional<std::u16string> pathField(std::string_view bytes, std::size_t at, std::size_t chars)
{
    std::u16string path;
    for (std::size_t i = 0; i < chars; ++i) {
        const auto c = static_cast<char16_t>(littleEndian(bytes, at + 2 * i, 2));
        if (c == u'\0')
            return path;
        path += c;
    }
    return std::nullopt;
}

} // namespace

std::optional<RecycleBinRecord> parseRecycleBinRecord(std::string_view bytes)
{
    if (bytes.size() < kHeader)
        return std::nullopt;
    const std::uint64_t version = littleEndian(bytes, 0, 8);
    std::size_t at = kHeader;
    std::size_t chars = kVersion1Chars;
    if (version == 2) {
        if (bytes.size() < kHeader + 4)
            return std::nullopt;
        const auto length = static_cast<std::uint32_t>(littleEndian(bytes, kHeader, 4));
        if (length == 0 || length > kMostChars)
            return std::nullopt;
        at += 4;
        chars = length;
    } else if (version != 1) {
        return std::nullopt;
    }
    if (bytes.size() < at + 2 * chars)
        return std::nullopt;
    std::optional<std::u16string> path = pathField(bytes, at, chars);
    if (!path || path->empty())
        return std::nullopt;
    // FILETIME counts 100 ns from 1601.
    constexpr std::int64_t kEpochIn100ns = 116444736000000000;
    const auto deleted = static_cast<std::int64_t>(littleEndian(bytes, 16, 8));
    return RecycleBinRecord{std::move(*path), littleEndian(bytes, 8, 8), (deleted - kEpochIn100ns) * 100};
}

} // namespace modFiles
