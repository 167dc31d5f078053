// The limits on what the process may have are read from the process itself, each set in a child so that the
// test runner keeps its own.
#include "matching/DecodeMemoryGate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

// Far above what a sanitizer reserves or the tests take, so that the child can still allocate.
constexpr std::size_t kLimit = std::size_t{1} << 46;

#ifdef _WIN32
// A new job with these limits (the smaller counts); null when the system refuses it.
HANDLE jobWithLimits(std::size_t processBytes, std::size_t jobBytes)
{
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_JOB_MEMORY;
    info.ProcessMemoryLimit = processBytes;
    info.JobMemoryLimit = jobBytes;
    if (job != nullptr && !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info)) {
        ::CloseHandle(job);
        return nullptr;
    }
    return job;
}

// Whether the system gives a job's limits back (Wine takes them and answers none).
bool keepsJobLimits()
{
    HANDLE job = jobWithLimits(kLimit, kLimit);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    const bool kept = job != nullptr
        && ::QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info, nullptr)
        && info.ProcessMemoryLimit == kLimit;
    if (job != nullptr)
        ::CloseHandle(job);
    return kept;
}
#endif

} // namespace

TEST(ProcessLimits, KnowsThePhysicalMemory)
{
    const DecodeMemoryGate::MemoryLimits limits = DecodeMemoryGate::processLimits();
    EXPECT_GT(limits.physical, std::size_t{64} << 20);
}

#ifdef _WIN32
TEST(ProcessLimitsDeathTest, SeesTheJobsMemoryLimit)
{
    if (!keepsJobLimits())
        GTEST_SKIP() << "this system keeps no memory limits of jobs";
    for (const auto& [processBytes, jobBytes] : {std::pair{kLimit, 2 * kLimit}, std::pair{2 * kLimit, kLimit}}) {
        EXPECT_EXIT(
            {
                HANDLE job = jobWithLimits(processBytes, jobBytes);
                if (job == nullptr || !::AssignProcessToJobObject(job, ::GetCurrentProcess()))
                    std::_Exit(2);
                std::_Exit(DecodeMemoryGate::processLimits().cgroup == kLimit ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}
#else
TEST(ProcessLimitsDeathTest, SeesTheAddressSpaceLimit)
{
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = kLimit;
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                std::_Exit(2);
            std::_Exit(DecodeMemoryGate::processLimits().addressSpace == kLimit ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

namespace {

// Fewer decode workers where memory is short: a share of kWorkerShare each, one at least, never more than
// asked; where nothing is known, as many as asked.
TEST(ProcessLimits, TheWorkersFitTheMemory)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    struct Case
    {
        int jobs;
        int cores;
        DecodeMemoryGate::MemoryLimits limits;
        int workers;
    };
    for (const Case& c : {Case{15, 15, {0, 1100 * kMiB, 0}, 4}, Case{15, 15, {0, 0, 200 * kMiB}, 1},
             Case{0, 15, {64 * 1024 * kMiB, 0, 0}, 15}, Case{0, 8, {}, 8}, Case{3, 16, {0, 0, 100 * 1024 * kMiB}, 3},
             Case{16, 16, {8 * 1024 * kMiB, 0, 1024 * kMiB}, 4}}) {
        EXPECT_EQ(DecodeMemoryGate::workersFor(c.jobs, c.cores, c.limits), c.workers) << c.jobs << " " << c.cores;
    }
    const PngLimits bounded = DecodeMemoryGate::boundedByMemory(PngLimits{}, {0, 1100 * kMiB, 200 * kMiB});
    EXPECT_EQ(bounded.maxPictureBytes, static_cast<int64_t>(200 * kMiB));
    EXPECT_EQ(DecodeMemoryGate::boundedByMemory(PngLimits{}, {}).maxPictureBytes, 0);
}

} // namespace
