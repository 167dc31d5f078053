#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The state of an entry in the current or last run; it doubles as the key of the entry's icon.
// The order is the order of the icons in the image list.
enum class StateKey : uint8_t
{
    Dir, // "DIR": folder entry, never compared
    Img, // "IMG": not examined yet (new or reset)
    Match, // "MATCH"
    Mismatch, // "MISMATCH"
    Next, // "NEXT": Source texture being matched, no match yet
    NextMatch, // "NEXTMATCH": being matched with Multiple Matches on, one match so far
    NextMMatch, // "NEXT_M_MATCH": being matched with Multiple Matches on, two or more so far
    MMatch, // "M_MATCH": matched two or more Match textures
    Error, // "ERROR"
};

inline constexpr int kStateKeyCount = 9;

// The key's text ("DIR", "IMG", ...).
[[nodiscard]] std::string_view stateKeyText(StateKey key);

// The key whose text is exactly text (case matters); nullopt for anything else.
[[nodiscard]] std::optional<StateKey> stateKeyFromText(std::string_view text);
