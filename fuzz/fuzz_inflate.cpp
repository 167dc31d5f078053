#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

// libFuzzer target: one zlib stream through both inflaters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = fuzzing::InflateBothWays({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "inflate: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
