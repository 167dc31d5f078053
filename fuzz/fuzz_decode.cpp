#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

// libFuzzer target: bytes to a decoded, drawn texture.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = fuzzing::DecodeAndDraw({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "decode: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
