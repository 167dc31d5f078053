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
