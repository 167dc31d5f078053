#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

// libFuzzer target: well-formed PNGs built from the input, through the decode checks and against libpng.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = fuzzing::DecodeBuiltPng({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "built: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
