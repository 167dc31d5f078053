#pragma once

#include "matching/TextureStore.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RunHost;
class TextureList;
struct RunState;

// Work figures of one fast run, for the benchmark and the tests.
struct FastRunStats
{
    std::size_t decodes = 0; // files decoded, repeats included
    std::size_t distinctFiles = 0;
    std::size_t pixelComparisons = 0;
    std::size_t digestTests = 0; // pictures whose digests the index held against a query's
    std::size_t peakKeptBytes = 0;
    // Seconds spent decoding the Source side, the Match side, settling pairs by their pixels, and walking.
    double sourceSeconds = 0;
    double matchSeconds = 0;
    double pairSeconds = 0;
    double walkSeconds = 0;
};

namespace runs {
class RunJournal;
}

struct FastRunOptions
{
    // Decode workers; < 1 means one per core.
    int jobs = 0;
    // Bytes that the digests and the comparison surfaces kept between uses may take together.
    std::size_t pixelBudget = TextureStore::kDefaultBudgetBytes;
    // Bytes the decodes running at once may hold; 0 for a quarter of the machine's memory.
    std::size_t decodingBytes = 0;
    // Longest stretch of work between two passes of the window's events.
    std::chrono::milliseconds eventInterval{25};
    // Told of every match once its operation has run, with the operation's result.
    std::function<void(const std::string& sourcePath, const std::string& matchPath, bool ok)> onMatch;
    // Told, at each pass of the window's events while both lists are decoded and once when that is done, how
    // many of the files to decode are done.
    std::function<void(std::size_t decoded, std::size_t total)> onDecoding;
    // Told of the run's work figures when it ends.
    std::function<void(const FastRunStats&)> onStats;
    // Whether the run gives its workers' buffers and its tables back as it goes. A program that ends right
    // after the run leaves that to the system, which takes it all back at once.
    bool releaseMemory = true;
    // The run's journal, which the operations' steps are recorded in (none: not recorded).
    runs::RunJournal* journal = nullptr;
};

// The match loop for Turbo Mode, with the same outcome as the loop that compares every pair in turn: the
// same report lines in the same order, entry states, counters and operations on files. Instead of decoding
// the Match texture again for every pair, it decodes every file once on worker threads, keeps a small digest
// of each, groups identical pictures, and finds the pairs that match through an index (sizes, block sums,
// row hashes); only pairs that the digests cannot tell apart are compared pixel by pixel. Then it walks the
// lists in the loop's order on the run's thread and acts on exactly the events the loop would meet: a
// match, a Match texture that cannot be opened, a file that the run's own operation changed.
//
// It works on the run's state (counters, flags) in place and lets the window's events run at least every
// eventInterval; Pause and Stop act at those points. When Turbo Mode is off at a Source entry, that turn is
// handed to pacedTurn (the loop's own Source turn), and what its operations changed is forgotten.
class FastRun final
{
public:
    FastRun(RunHost& host, TextureList& sourceList, TextureList& matchList, RunState& state,
        const FastRunOptions& options = {});
    ~FastRun();
    FastRun(const FastRun&) = delete;
    FastRun& operator=(const FastRun&) = delete;

    // One Source turn of the pacing loop; false when the run must leave (aborted).
    using PacedTurn = std::function<bool(int32_t sourcePosition)>;

    // Runs the loop over every Source entry. True when it ran to its end, false when it left because of an
    // abort (the flag then cleared, as the loop does). Without pacedTurn every turn runs the fast way.
    [[nodiscard]] bool run(const PacedTurn& pacedTurn = {});

    [[nodiscard]] FastRunStats stats() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
