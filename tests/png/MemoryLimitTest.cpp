// A picture that cannot get its memory is refused like any other file: under a lowered address-space limit
// the load gives 3 with its reason, the process goes on, and the same decoder then loads a small picture as
// usual. Each case runs in a child process, whose limit ends with it; setrlimit needs no privilege.
#include "platform/Surface.h"
#include "png/cPNG.h"
#include "support/PngBuilder.h"
#include "support/ShadowMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/MappedBytes.h"
#endif

namespace {

enum class Expect
{
    Refused, // 3, for want of memory
    Loaded,
};

struct LimitCase
{
    const char* name;
    std::size_t headroomMiB; // address space allowed beyond what the process has mapped
    bool interlaced;
    bool draws; // the load that draws straight onto a surface
    Expect expect;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

#if defined(__linux__) && !defined(QUILLON_SHADOW_MEMORY)
// 4096 x 4096 RGBA, its image data a stream that ends after a few rows: 64 MiB to inflate into and 64 MiB of
// bitmap or surface, from a file of some hundred bytes.
std::vector<uint8_t> largePicture(bool interlaced)
{
    const std::vector<uint8_t> rows(3 * (4096 * 4 + 1), 0x40);
    return PngBuilder().ihdr(4096, 4096, 8, 6, interlaced ? 1 : 0).idat(zlibCompress(rows)).iend().bytes();
}

// The child's verdict as its exit status: 0 as expected, 1 wrong outcome of the large picture, 2 the small one
// did not load after it, 3 the limit could not be set.
int loadUnderLimit(const LimitCase& c, const std::vector<uint8_t>& large, const std::vector<uint8_t>& small)
{
    cPNG png;
    Surface surface;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlimit before = limit;
    limit.rlim_cur = mappedBytes() + (c.headroomMiB << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    const int code = c.draws ? png.LoadPNGDataOverWhite(large, surface) : png.LoadPNGData(large);
    const bool asExpected
        = c.expect == Expect::Loaded ? code == 0 : code == 3 && png.lastError() == PngError::OutOfMemory;
    setrlimit(RLIMIT_AS, &before);
    if (!asExpected)
        return 1;
    const int smallCode = c.draws ? png.LoadPNGDataOverWhite(small, surface) : png.LoadPNGData(small);
    return smallCode == 0 && png.Width() == 3 ? 0 : 2;
}
#endif

class MemoryLimit : public testing::TestWithParam<LimitCase>
{ };

TEST_P(MemoryLimit, APictureThatCannotGetItsMemoryIsRefused)
{
#if !defined(__linux__) || defined(QUILLON_SHADOW_MEMORY)
    GTEST_SKIP() << "needs fork and an address-space limit that the build's own allocator does not fill";
#else
    const LimitCase c = GetParam();
    const std::vector<uint8_t> large = largePicture(c.interlaced);
    const std::vector<uint8_t> small
        = PngBuilder().ihdr(3, 2, 8, 6).idat(zlibCompress(std::vector<uint8_t>(2 * 13, 0x80))).iend().bytes();
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nothing may leave the child but its exit status: not even an exception, which the test framework
        // would catch and then run the other tests in this copy of the process.
        int verdict = 4;
        try {
            verdict = loadUnderLimit(c, large, small);
        } catch (...) { }
        _exit(verdict);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": the process ended on signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << " (1: wrong outcome, 2: the next load failed, 3: no limit)";
#endif
}

// Too little for the inflate buffer; enough for it but not for what is made beside it (the bitmap or the
// surface, whose throwing allocations once ended the process, or the deinterlaced image); and enough for all.
INSTANTIATE_TEST_SUITE_P(Decoder, MemoryLimit,
    testing::Values(LimitCase{"NoRoomToInflate", 16, false, false, Expect::Refused},
        LimitCase{"NoRoomForTheBitmap", 100, false, false, Expect::Refused},
        LimitCase{"NoRoomForTheSurface", 100, false, true, Expect::Refused},
        LimitCase{"InterlacedNoRoomForThePlainImage", 100, true, false, Expect::Refused},
        LimitCase{"RoomForAll", 400, false, false, Expect::Loaded},
        LimitCase{"RoomForAllDrawn", 400, false, true, Expect::Loaded},
        LimitCase{"InterlacedRoomForAll", 400, true, false, Expect::Loaded}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A picture whose decode would take more than the process may have is refused before anything is allocated
// for it, with a reason of its own; one that fits the bound loads.
TEST(PictureBound, APictureLargerThanTheMemoryAvailableIsRefusedBeforeItsAllocations)
{
    const std::vector<uint8_t> rows(3 * (64 * 4 + 1), 0x40);
    const std::vector<uint8_t> file = PngBuilder().ihdr(64, 64, 8, 6).idat(zlibCompress(rows)).iend().bytes();
    const uint64_t needs = pictureBytes(64 * (64 * 4 + 1), 64 * 64);
    for (const auto& [bound, loads] :
        {std::pair{needs - 1, false}, std::pair{needs, true}, std::pair{uint64_t{0}, true}}) {
        cPNG png;
        PngLimits limits;
        limits.maxPictureBytes = static_cast<int64_t>(bound);
        png.setLimits(limits);
        Surface surface;
        EXPECT_EQ(png.LoadPNGDataOverWhite(file, surface) == 0, loads) << bound;
        EXPECT_EQ(png.LoadPNGData(file) == 0, loads) << bound;
        if (!loads) {
            EXPECT_EQ(png.lastError(), PngError::TooLargeForMemory);
            EXPECT_EQ(pngErrorText(png.lastError()), "too large for the memory available");
        }
    }
}

} // namespace
