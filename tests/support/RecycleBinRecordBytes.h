#pragma once

#include <cstdint>
#include <string>

// The bytes of a Recycle Bin "$I" record as the shell writes them: version 1 with its 260-character path field,
// version 2 with the path's length (its closing NUL counted) before the path.
inline std::string recycleBinRecordBytes(
    std::uint64_t version, std::uint64_t size, std::uint64_t deletedFiletime, const std::u16string& path)
{
    std::string bytes;
    const auto put = [&bytes](std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(version, 8);
    put(size, 8);
    put(deletedFiletime, 8);
    std::u16string field = path + u'\0';
    if (version == 2)
        put(field.size(), 4);
    else
        field.resize(260, u'\0');
    for (const char16_t c : field)
        put(c, 2);
    return bytes;
}
