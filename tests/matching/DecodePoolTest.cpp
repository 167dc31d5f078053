// The decode pool runs every task once on its workers, stops starting tasks when its poll says so, and runs
// the caller's side work meanwhile.
#include "matching/DecodePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

TEST(DecodePool, RunsEveryTaskOnceOnItsWorkers)
{
    DecodePool pool(4);
    EXPECT_EQ(pool.jobs(), 4);
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
        std::vector<std::atomic<int>> runs(count);
        std::atomic<bool> badWorker{false};
        const std::function<void(std::size_t, int)> task = [&](std::size_t k, int worker) {
            ++runs[k];
            if (worker < 0 || worker >= 4)
                badWorker = true;
        };
        int polls = 0;
        EXPECT_TRUE(pool.forEach(
            count, task, [&] { return ++polls > 0; }, std::chrono::milliseconds(1)));
        for (std::size_t k = 0; k < count; ++k)
            ASSERT_EQ(runs[k].load(), 1) << k;
        EXPECT_FALSE(badWorker.load());
    }
}

TEST(DecodePool, StopsStartingTasksWhenPollSaysSo)
{
    DecodePool pool(2);
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    const std::function<void(std::size_t, int)> task = [&](std::size_t, int) {
        ++started;
        while (!release.load())
            std::this_thread::yield();
    };
    const bool completed = pool.forEach(
        100000, task,
        [&] {
            release = true; // let the running tasks end, and stop the rest
            return false;
        },
        std::chrono::milliseconds(1));
    EXPECT_FALSE(completed);
    EXPECT_LT(started.load(), 100000);
    // The pool is usable again afterwards.
    std::atomic<int> second{0};
    const std::function<void(std::size_t, int)> count = [&](std::size_t, int) { ++second; };
    EXPECT_TRUE(pool.forEach(10, count, {}, std::chrono::milliseconds(1)));
    EXPECT_EQ(second.load(), 10);
}

// The calling thread's side work runs while the tasks do, whether or not it has something to do, and a side
// work that is never done does not keep poll from its turns.
TEST(DecodePool, RunsTheCallersSideWorkAndItsPollMeanwhile)
{
    DecodePool pool(2);
    std::atomic<int> sideCalls{0};
    std::atomic<int> polls{0};
    std::atomic<bool> seenBoth{false};
    const std::function<void(std::size_t, int)> task = [&](std::size_t, int) {
        // Each task holds its worker until the caller has polled twice and worked on the side a few times
        // (or a long time has passed, which fails the test below).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((polls.load() < 2 || sideCalls.load() < 5) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        seenBoth = polls.load() >= 2 && sideCalls.load() >= 5;
    };
    for (const bool alwaysBusy : {true, false}) {
        sideCalls = 0;
        polls = 0;
        const bool completed = pool.forEach(
            4, task, [&] { return ++polls > 0; }, std::chrono::milliseconds(2),
            [&] {
                ++sideCalls;
                return alwaysBusy;
            });
        EXPECT_TRUE(completed);
        EXPECT_TRUE(seenBoth.load()) << "always busy: " << alwaysBusy;
    }
    // A stop from poll ends the side work too.
    std::atomic<bool> stopped{false};
    std::atomic<int> sideAfterStop{0};
    const std::function<void(std::size_t, int)> slow
        = [&](std::size_t, int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    EXPECT_FALSE(pool.forEach(
        2000, slow,
        [&] {
            stopped = true;
            return false;
        },
        std::chrono::milliseconds(1),
        [&] {
            if (stopped.load())
                ++sideAfterStop;
            return true;
        }));
    EXPECT_EQ(sideAfterStop.load(), 0);
}

} // namespace
