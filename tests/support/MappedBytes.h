#pragma once

#include <cstddef>
#include <cstdio>

#include <unistd.h>

// What the process has mapped now, from /proc/self/statm (Linux): the base an address-space limit is set above.
inline std::size_t mappedBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f != nullptr) {
        if (std::fscanf(f, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
