#pragma once

#include <compare>
#include <cstdint>

namespace modFiles {

// Identifies a file or folder across the different paths that reach it (links, "..").
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace modFiles
