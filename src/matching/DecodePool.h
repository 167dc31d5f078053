#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Worker threads for the fast run's decoding. The run's thread hands over a batch of tasks and waits for
// it, calling its poll function at short intervals meanwhile, so that the window keeps running its events
// while the workers decode. Tasks must not touch anything the user sees.
class DecodePool final
{
public:
    // jobs < 1 means one worker per core.
    explicit DecodePool(int jobs);
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    [[nodiscard]] int jobs() const { return static_cast<int>(m_workers.size()); }

    // task(index, worker) for every index in [0, count), worker being 0 .. jobs() - 1 (so each worker can
    // keep its own decoder). Blocks the calling thread until every started task has returned, calling poll
    // at least every interval; when poll returns false, tasks not yet started are dropped and the result is
    // false. A task that throws drops the tasks not yet started too, and its exception comes out of here.
    // sideWork, when given, is the calling thread's own work meanwhile, a short step per call (poll still
    // runs on time): it returns whether it did something; when it did not, it is called again shortly.
    [[nodiscard]] bool forEach(std::size_t count, const std::function<void(std::size_t, int)>& task,
        const std::function<bool()>& poll, std::chrono::milliseconds interval,
        const std::function<bool()>& sideWork = {});

private:
    void workerLoop(int worker);

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    // The current batch.
    const std::function<void(std::size_t, int)>* m_task = nullptr;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_cancelled{false};
    std::exception_ptr m_failure; // the first exception a task of the batch threw
    int m_busy = 0;
    int m_joined = 0;
    unsigned m_batch = 0;
    bool m_quit = false;
};
