#include "platform/LargeBlock.h"

#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {

#ifdef __linux__
namespace {

constexpr std::size_t kPage = 4096;

std::size_t mappedBytes(std::size_t bytes)
{
    return (bytes + kPage - 1) / kPage * kPage;
}

} // namespace

void* allocateLarge(std::size_t bytes) noexcept
{
    if (bytes < kHugeBytes)
        return ::operator new(bytes, std::nothrow);
    // Mapped with room to start on a huge-page boundary; what lies before it and past the block goes back.
    const std::size_t length = mappedBytes(bytes);
    void* const mapped
        = ::mmap(nullptr, length + kHugeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (at + kHugeBytes - 1) & ~(std::uintptr_t{kHugeBytes} - 1);
    if (start > at)
        ::munmap(mapped, start - at);
    if (const std::size_t after = (at + length + kHugeBytes) - (start + length); after > 0)
        ::munmap(reinterpret_cast<void*>(start + length), after);
    // Only advice: where the system has huge pages off, or none free, the block has ordinary pages.
    (void)::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void freeLarge(void* p, std::size_t bytes) noexcept
{
    if (p == nullptr)
        return;
    if (bytes < kHugeBytes)
        ::operator delete(p);
    else
        ::munmap(p, mappedBytes(bytes));
}
#else
void* allocateLarge(std::size_t bytes) noexcept
{
    return ::operator new(bytes, std::nothrow);
}

void freeLarge(void* p, std::size_t) noexcept
{
    ::operator delete(p);
}
#endif

} // namespace platform
