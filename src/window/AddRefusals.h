#pragma once

#include "matching/TextureAdder.h"

#include <chrono>
#include <string>
#include <vector>

// What an addition refused (a file that is not a PNG file, a folder with nothing to add), and how the window
// names it: a pick that adds some files and refuses others says which it refused.
struct AddRefusal
{
    AddNote note;
    std::string path; // native, as the addition met it
};

// At most this many refused paths are named in the report; a line counts the rest.
inline constexpr std::size_t kRefusalsNamed = 100;

// The status after a pick that added entries and refused these (not empty): the first refused name, and how
// many more the report names.
[[nodiscard]] std::string refusalsStatus(const std::vector<AddRefusal>& refused);

// The report's lines, time-stamped: one per refused path, up to kRefusalsNamed.
[[nodiscard]] std::string refusalsReport(const std::vector<AddRefusal>& refused, std::chrono::seconds time);
