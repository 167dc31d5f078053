#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modFiles {

// What the Recycle Bin of a Windows volume keeps of one deleted file, in its "$I" file beside the file itself
// (the "$R" file of the same suffix): where the file stood, its size and when it was deleted.
struct RecycleBinRecord
{
    std::u16string originalPath; // the full path, as the shell wrote it
    std::uint64_t size = 0;
    std::int64_t deletedNs = 0; // since the epoch
};

// Reads the bytes of a "$I" file: version 1 (a 260-character path field) and version 2 (the path's length,
// then the path); nothing for any other version or for a record cut short.
[[nodiscard]] std::optional<RecycleBinRecord> parseRecycleBinRecord(std::string_view bytes);

} // namespace modFiles
