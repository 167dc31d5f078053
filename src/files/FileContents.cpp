#include "files/FileContents.h"

#include <algorithm>
#include <memory>

namespace modFiles::detail {

namespace {

// Files up to this size are read in one call and their head looked at afterwards: reading a small file of
// another kind in whole costs less than a second read.
constexpr std::uint64_t kWholeAtOnceBytes = std::uint64_t{1} << 20;

// Room for bytes in result's buffer; what it held before is kept (up to keep bytes) when it grows.
void makeRoom(FileBytes& result, std::size_t bytes, std::size_t keep)
{
    if (result.capacity >= bytes)
        return;
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    std::copy_n(result.data.get(), std::min(keep, result.capacity), grown.get());
    result.data = std::move(grown);
    result.capacity = bytes;
}

} // namespace

void startReading(FileBytes& result)
{
    result.status = FileBytes::Status::Missing;
    result.identity.reset();
    result.stamp.reset();
    result.size = 0;
}

void readContents(FileBytes& result, std::uint64_t length, std::uint64_t maxBytes, std::span<const std::uint8_t> head,
    const ReadUpTo& readUpTo)
{
    if (length > maxBytes) {
        result.status = FileBytes::Status::TooLarge;
        return;
    }
    // The head alone first, then the whole file once the head is as asked; a small file in one go, and then
    // no more than its head kept when that is not as asked.
    const bool headFirst = !head.empty() && length > kWholeAtOnceBytes;
    std::size_t want = headFirst ? head.size() : std::max(static_cast<std::size_t>(length), head.size());
    makeRoom(result, want, 0);
    if (!readUpTo(result.data.get(), want, result.size))
        return;
    const bool headAsAsked = result.size >= head.size() && std::equal(head.begin(), head.end(), result.data.get());
    if (!headAsAsked) {
        result.size = std::min(result.size, head.size());
    } else if (headFirst && length > result.size) {
        want = static_cast<std::size_t>(length);
        makeRoom(result, want, result.size);
        std::size_t rest = 0;
        if (!readUpTo(result.data.get() + result.size, want - result.size, rest))
            return;
        result.size += rest;
    }
    result.status = FileBytes::Status::Read;
}

} // namespace modFiles::detail

namespace modFiles {

FileBytes ReadFileBytes(const std::string& path, std::uint64_t maxBytes, std::span<const std::uint8_t> head)
{
    FileBytes result;
    ReadFileBytesInto(result, path, maxBytes, head);
    return result;
}

} // namespace modFiles
