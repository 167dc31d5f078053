#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Memory for the largest buffers of a decode (a picture's pixels, its inflated rows). From kHugeBytes on, on
// Linux, a block is mapped on its own and offered to the system's huge pages: a 1024 x 1024 texture then
// costs two page faults instead of a thousand, and giving it back (or the process ending) frees two pages,
// not a thousand. Smaller blocks, and every block elsewhere, come from the allocator.
namespace platform {

inline constexpr std::size_t kHugeBytes = std::size_t{2} << 20;

// Null when the memory cannot be had.
[[nodiscard]] void* allocateLarge(std::size_t bytes) noexcept;
// p from allocateLarge(bytes), with the same bytes; null is ignored.
void freeLarge(void* p, std::size_t bytes) noexcept;

// A block of bytes from allocateLarge, given back with its size.
struct LargeFree
{
    std::size_t bytes = 0;
    void operator()(std::uint8_t* p) const noexcept { freeLarge(p, bytes); }
};
using LargeBytes = std::unique_ptr<std::uint8_t[], LargeFree>;
// Left uninitialised; null when the memory cannot be had.
[[nodiscard]] inline LargeBytes allocateLargeBytes(std::size_t bytes) noexcept
{
    return LargeBytes(static_cast<std::uint8_t*>(allocateLarge(bytes)), LargeFree{bytes});
}

} // namespace platform
