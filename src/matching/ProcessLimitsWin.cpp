// What a process may have on Windows: the machine's memory, the process's virtual address space, and the
// memory limits of the job object it runs in, if any.

#include "matching/DecodeMemoryGate.h"

#include <windows.h>

#include <algorithm>

namespace {

// The smallest of the job's limits on one process and on all its processes; 0 outside a job or with none.
std::size_t jobLimit()
{
    BOOL inJob = FALSE;
    if (!::IsProcessInJob(::GetCurrentProcess(), nullptr, &inJob) || !inJob)
        return 0;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    if (!::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &info, sizeof info, nullptr))
        return 0;
    std::size_t smallest = 0;
    const auto consider = [&](DWORD flag, SIZE_T bytes) {
        if ((info.BasicLimitInformation.LimitFlags & flag) != 0 && bytes > 0)
            smallest = smallest == 0 ? bytes : std::min<std::size_t>(smallest, bytes);
    };
    consider(JOB_OBJECT_LIMIT_PROCESS_MEMORY, info.ProcessMemoryLimit);
    consider(JOB_OBJECT_LIMIT_JOB_MEMORY, info.JobMemoryLimit);
    return smallest;
}

} // namespace

DecodeMemoryGate::MemoryLimits DecodeMemoryGate::processLimits()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return {0, 0, jobLimit()};
    return {
        static_cast<std::size_t>(status.ullTotalPhys), static_cast<std::size_t>(status.ullTotalVirtual), jobLimit()};
}
