#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

// libFuzzer target: two decoded textures (or one and an altered copy) through CompareImage.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = fuzzing::CompareDecoded({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "compare: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
