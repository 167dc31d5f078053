// Huge pictures that hold almost nothing: what the fast run's workers hold at once stays within what the
// decodes may take, on any number of jobs, so a run that loads every picture on one job under an address-space
// limit loads them all on several jobs too. Each case runs in a child process, whose limit ends with it.
#include "lists/TextureList.h"
#include "matching/MatchRun.h"
#include "png/cPNG.h"
#include "support/FakeRunHost.h"
#include "support/PngBuilder.h"
#include "support/ShadowMemory.h"
#include "support/TempFolder.h"
#include "support/TextChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "support/MappedBytes.h"
#endif

namespace {

#if defined(__linux__) && !defined(QUILLON_SHADOW_MEMORY)

constexpr int kSide = 4096;
constexpr int kPairs = 8;

// 4096 x 4096 16-bit RGBA whose image stream ends after eight pixels of its first row: 128 MiB to inflate
// into and a surface of 64 MiB, from a file of some hundred bytes. Pair k has pixel k redder than the others'
// (too little for the digests to tell), and its Match picture is its Source picture with each colour a step
// brighter, so that only the pixels tell which pictures match.
std::vector<uint8_t> claim(int k, bool brighter)
{
    std::vector<uint8_t> row{0}; // filter byte
    for (int x = 0; x < 8; ++x) {
        for (int channel = 0; channel < 4; ++channel) {
            auto value = static_cast<uint8_t>(channel == 3 ? 255 : 60 + x * 11 + channel * 23);
            if (channel == 0 && x == k)
                value += 20;
            row.push_back(channel < 3 && brighter ? static_cast<uint8_t>(value + 1) : value);
            row.push_back(0);
        }
    }
    return PngBuilder().ihdr(kSide, kSide, 16, 6).idat(zlibCompress(row)).iend().bytes();
}

// The child's verdict as its exit status: 0 every pair matched with no load failing, 1 otherwise, 3 the limit
// could not be set.
int runUnderLimit(int jobs, std::size_t headroomMiB)
{
#ifdef __GLIBC__
    // One heap for every thread, so that what the limit leaves is not taken by a reserve per worker.
    mallopt(M_ARENA_MAX, 1);
#endif
    TempFolder dir;
    TextureList source{0};
    TextureList match{1};
    for (int k = 0; k < kPairs; ++k) {
        for (const bool matchSide : {false, true}) {
            const auto png = claim(k, matchSide);
            std::string name = "claim";
            name += std::to_string(k);
            name += ".png";
            const std::string path
                = dir.write((matchSide ? "match/" : "source/") + name, std::string(png.begin(), png.end()));
            (matchSide ? match : source).AddEntry(0, EntryKind::Texture, name, path);
        }
    }
    FakeRunHost host;
    host.turbo = true;
    cPNG decoder;
    MatchRun run(host, source, match, decoder);
    FastRunOptions fastOptions;
    fastOptions.jobs = jobs;
    // Room for one such decode at a time.
    fastOptions.decodingBytes = std::size_t{256} << 20;
    run.useFastRun(fastOptions);
    RunOptions options;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = mappedBytes() + (headroomMiB << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    run.cmdStart_Click(options);
    const bool allMatched = contains(host.report, "Textures Matched: " + std::to_string(kPairs))
        && !contains(host.report, "Error loading");
    if (!allMatched)
        std::fputs(host.report.c_str(), stderr); // shown with the failure
    return allMatched ? 0 : 1;
}

struct JobsCase
{
    const char* name;
    int jobs;
};

void PrintTo(const JobsCase& c, std::ostream* os)
{
    *os << c.name;
}

class FastRunUnderLimit : public testing::TestWithParam<JobsCase>
{ };

// Room for one decode (its 128 MiB of rows and its 64 MiB surface) and the workers' stacks, with some to
// spare, but not also for another worker's two surfaces of 64 MiB held outside what the decodes may take.
TEST_P(FastRunUnderLimit, LoadsOnSeveralJobsWhatItLoadsOnOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int jobs = GetParam().jobs;
    EXPECT_EXIT(std::_Exit(runUnderLimit(jobs, 400)), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Jobs, FastRunUnderLimit,
    testing::Values(JobsCase{"OneJob", 1}, JobsCase{"FourJobs", 4}, JobsCase{"EightJobs", 8}),
    [](const testing::TestParamInfo<JobsCase>& info) { return info.param.name; });

#endif

} // namespace
