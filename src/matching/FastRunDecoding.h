#pragma once

#include "matching/FastRunFiling.h"
#include "matching/FastRunLookups.h"
#include "matching/FastRunPrepared.h"
#include "matching/FastRunStage.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fastrun {

// The second stage: every listed path decoded once on the workers, in one batch for both lists, so that no
// worker idles at the end of the Source list while the others finish their last files. The run's thread files
// the pictures into the prepared run's classes as their decodes finish (FastRunFiling) and seals the Source
// index once the last Source picture is in; from then on each Match picture is looked up as it is decoded
// (FastRunLookups). A Match file decoded before that is looked up later, and decoded again only if its
// pixels are wanted then.
class FastRunDecoding final
{
public:
    // totalPairs: the run's pairs, of which the decoding shows its share as settled.
    FastRunDecoding(PreparedRun& run, const StageTools& tools, int64_t totalPairs);

    // Decodes, files and looks up every path; false when a Stop was confirmed. The Match classes are filed
    // but for the last positions (fileTheRest).
    [[nodiscard]] bool decode();
    // What the workers left to file, with the events let in between.
    [[nodiscard]] bool fileTheRest() { return m_filing.fileTheRest(m_tools.events); }
    [[nodiscard]] Lookups takeLookups() { return m_lookups.take(); }
    // The files to decode, and those done (counted by the workers).
    [[nodiscard]] std::size_t filesToDecode() const { return m_sourceIds.size() + m_matchIds.size(); }
    [[nodiscard]] std::size_t filesDecoded() const { return m_filesDecoded.load(); }
    // The pairs the progress counts as settled by the files decoded so far.
    [[nodiscard]] int64_t settledByDecoding() const;

private:
    // Task k of the batch, on a worker: the Source paths, then the Match paths.
    void decodeTask(std::size_t k, int worker);
    // Decodes a path not yet decoded into the worker's surface; true when it could be.
    [[nodiscard]] bool decodeOne(int id, int worker);
    // A Match path's lookups, and those the worker put off until the index was sealed.
    void lookUpDeferred(int worker);
    // On the run's thread, between looks at the events: the next filing steps; whether it did something.
    [[nodiscard]] bool fileSome();
    // On the run's thread: true once the Source index is sealed (then, when every Source picture is filed).
    bool sealWhenFiled();
    // The lookups the workers put off and did not get back to, on all workers.
    [[nodiscard]] bool lookUpLeftOver();

    PreparedRun& m_run;
    StageTools m_tools;
    int64_t m_totalPairs;
    FastRunFiling m_filing;
    FastRunLookups m_lookups;
    std::vector<int> m_sourceIds; // each path once, Source paths first
    std::vector<int> m_matchIds;
    std::vector<std::size_t> m_comparisons; // by worker
    std::vector<std::vector<int>> m_deferred; // by worker: Match paths decoded before the index was sealed
    std::atomic<bool> m_indexReady{false};
    std::atomic<std::size_t> m_filesDecoded{0};
};

} // namespace fastrun
