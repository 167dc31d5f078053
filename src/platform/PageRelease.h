#pragma once

#include <cstddef>

namespace platform {

// Gives the whole pages of [p, p + bytes) back to the system now, their contents gone (they read as zeros if
// touched again), for a buffer about to be freed by a program that ends soon: the allocator keeps freed
// memory mapped, and the system then takes it back page by page, on one thread, as the process ends.
// Threads that each give back their own buffers do that work side by side. Nothing where the system has no
// such call.
void discardPages(void* p, std::size_t bytes) noexcept;

} // namespace platform
