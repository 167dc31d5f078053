#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

// libFuzzer target: our decoder against libpng on every file both accept.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = fuzzing::DecodeAgainstLibpng({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "libpng: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
