#include "matching/DecodePool.h"

#include <algorithm>
#include <system_error>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

// ThreadSanitizer keeps one record per descriptor number for the whole process: with a file table per
// worker, two workers that each open and close their own file under the same number look to it like a race
// on that number. Under it the workers share the process's table, which changes no result.
#if defined(__SANITIZE_THREAD__)
#define QUILLON_SHARED_FILE_TABLE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILLON_SHARED_FILE_TABLE 1
#endif
#endif

DecodePool::DecodePool(int jobs)
{
    if (jobs < 1)
        jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    m_workers.reserve(static_cast<std::size_t>(jobs));
    for (int w = 0; w < jobs; ++w) {
        // A thread the system cannot start (memory or its thread limit): the pool runs with the ones it has;
        // with none, the caller hears why.
        try {
            m_workers.emplace_back([this, w] { workerLoop(w); });
        } catch (const std::system_error&) {
            if (m_workers.empty())
                throw;
            break;
        }
    }
}

DecodePool::~DecodePool()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void DecodePool::workerLoop(int worker)
{
    // Every open and close takes a lock on the process's table of open files; with a table of its own, a
    // worker that opens thousands of files does not queue behind the others. Its tasks open and close their
    // files themselves, so nothing they open is needed elsewhere. Without it (refused, or not Linux: Windows
    // has no such table to split), they share as before.
#if defined(__linux__) && !defined(QUILLON_SHARED_FILE_TABLE)
    (void)unshare(CLONE_FILES);
#endif
    unsigned seen = 0;
    for (;;) {
        const std::function<void(std::size_t, int)>* task = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_quit || m_batch != seen; });
            if (m_quit)
                return;
            seen = m_batch;
            task = m_task;
            ++m_busy;
            ++m_joined;
        }
        for (;;) {
            if (m_cancelled.load(std::memory_order_relaxed))
                break;
            const std::size_t index = m_next.fetch_add(1, std::memory_order_relaxed);
            if (index >= m_count)
                break;
            // A task that throws (memory it cannot have) cancels the batch; forEach gives the caller the
            // exception, instead of the process ending in this thread.
            try {
                (*task)(index, worker);
            } catch (...) {
                std::lock_guard lock(m_mutex);
                if (!m_failure)
                    m_failure = std::current_exception();
                m_cancelled.store(true);
            }
        }
        {
            std::lock_guard lock(m_mutex);
            --m_busy;
        }
        m_done.notify_all();
    }
}

bool DecodePool::forEach(std::size_t count, const std::function<void(std::size_t, int)>& task,
    const std::function<bool()>& poll, std::chrono::milliseconds interval, const std::function<bool()>& sideWork)
{
    if (count == 0)
        return !poll || poll();
    {
        std::lock_guard lock(m_mutex);
        m_task = &task;
        m_count = count;
        m_next.store(0);
        m_cancelled.store(false);
        m_joined = 0;
        ++m_batch;
    }
    m_wake.notify_all();

    // How long the calling thread sleeps when its side work has nothing to do for now.
    constexpr auto kSideWorkPause = std::chrono::microseconds(500);
    bool completed = true;
    bool sideWorkDid = false;
    auto nextPoll = std::chrono::steady_clock::now() + interval;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Every worker must have joined this batch and left it again, so that none still holds the task
        // when the caller's function goes away.
        if (m_joined == jobs() && m_busy == 0)
            break;
        if (sideWork && completed) {
            if (!sideWorkDid)
                m_done.wait_for(lock, std::min<std::chrono::steady_clock::duration>(kSideWorkPause, interval));
        } else {
            m_done.wait_for(lock, interval);
        }
        const auto now = std::chrono::steady_clock::now();
        const bool pollDue = !sideWork || now >= nextPoll;
        if ((poll && completed && pollDue) || (sideWork && completed)) {
            lock.unlock();
            bool goOn = true;
            if (poll && pollDue) {
                goOn = poll();
                nextPoll = std::chrono::steady_clock::now() + interval;
            }
            sideWorkDid = goOn && sideWork && sideWork();
            lock.lock();
            if (!goOn) { // once stopped, the caller's events are not run again
                m_cancelled.store(true);
                completed = false;
            }
        }
    }
    m_task = nullptr;
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return completed && m_next.load() >= m_count;
}
