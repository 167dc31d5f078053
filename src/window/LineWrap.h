#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A line wider than its room goes on over as many lines as it takes, so that every character stays to be read:
// long texture names (and the hash at their end that tells dumps apart) have no spaces to break at. A line
// breaks after the last separator that leaves at least half the room filled ("/", "\", "_", "-", ".", " ",
// ","), else after the last character that fits; never inside a UTF-8 character. widthOf measures a piece of
// the line (UTF-8) as it is drawn; room is in the same units. A line that fits comes back as it is.
[[nodiscard]] std::vector<std::string> wrapToWidth(
    std::string_view line, int room, const std::function<int(std::string_view)>& widthOf);
