#pragma once

#include <cstdint>
#include <string>

namespace modFiles {

// What a file was when it was read: a file replaced under its name, or rewritten, differs in one of these.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // since the epoch

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a struct stat (a template, so that the header needs no system header).
template <class Stat> [[nodiscard]] FileStamp stampOf(const Stat& st)
{
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
        static_cast<std::uint64_t>(st.st_size),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// What stands at a path now (links followed).
struct FoundFile
{
    enum class Kind
    {
        Missing, // nothing, a dangling link included
        Regular,
        Other, // a folder, socket, FIFO or device
    };
    Kind kind = Kind::Missing;
    FileStamp stamp; // for Regular and Other
};

[[nodiscard]] FoundFile findFile(const std::string& path);

} // namespace modFiles
