#include "files/FileContents.h"

#include <algorithm>
#include <memory>

namespace modFiles::detail {

namespace {

// Files up to this size are read in one call and their head looked at afterwards: reading a small file of
// another kind in whole costs less than a second read.
constexpr std::uint64_t kWholeAtOnceBytes = std::uint64_t{1} << 20;

} // namespace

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
    result.data = std::make_unique_for_overwrite<std::uint8_t[]>(want);
    if (!readUpTo(result.data.get(), want, result.size))
        return;
    const bool headAsAsked = result.size >= head.size() && std::equal(head.begin(), head.end(), result.data.get());
    if (!headAsAsked) {
        result.size = std::min(result.size, head.size());
    } else if (headFirst && length > result.size) {
        want = static_cast<std::size_t>(length);
        auto whole = std::make_unique_for_overwrite<std::uint8_t[]>(want);
        std::copy_n(result.data.get(), result.size, whole.get());
        result.data = std::move(whole);
        std::size_t rest = 0;
        if (!readUpTo(result.data.get() + result.size, want - result.size, rest))
            return;
        result.size += rest;
    }
    result.status = FileBytes::Status::Read;
}

} // namespace modFiles::detail
