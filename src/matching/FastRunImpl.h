#pragma once

// The fast run's owner: what it keeps for the whole run, the loop over the Source entries, and the stages of
// its preparation, each handing its result on to the next: the lists in path ids (listPaths), the decoded
// files filed into classes and looked up (FastRunDecoding), the pairs of classes (findPairs): the prepared
// run, which the walk reads (FastRunWalk).
#include "matching/FastRun.h"
#include "matching/FastRunEvents.h"
#include "matching/FastRunFigures.h"
#include "matching/FastRunPrepared.h"
#include "matching/FastRunStage.h"
#include "matching/FastRunWalk.h"
#include "matching/FastRunWorkers.h"
#include "matching/RunEffects.h"
#include "matching/RunState.h"
#include "matching/TextureStore.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <thread>

class FastRun::Impl
{
public:
    using Clock = std::chrono::steady_clock;

    Impl(RunHost& host, TextureList& sourceList, TextureList& matchList, RunState& state, const FastRunOptions& options)
        : host(host)
        , sourceList(sourceList)
        , matchList(matchList)
        , state(state)
        , options(options)
        , effects(host, sourceList, matchList, state)
        , events(host, state, effects, options.eventInterval)
        , store(options.pixelBudget, options.decodingBytes)
    {
        effects.useJournal(options.journal);
    }

    ~Impl() { awaitDiscarding(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool run(const PacedTurn& pacedTurn);

    RunHost& host;
    TextureList& sourceList;
    TextureList& matchList;
    RunState& state;
    FastRunOptions options;
    RunEffects effects;
    FastRunEvents events;

    TextureStore store;
    fastrun::Workers workers;
    std::optional<fastrun::PreparedRun> prepared;
    std::optional<fastrun::FastRunWalk> walk; // once prepared
    fastrun::Figures figures;
    std::thread discarding; // drives the workers' discarding of their buffers

    // Paths whose memory the store gives back between two looks at the events, as the run ends.
    static constexpr std::size_t kReleaseStep = 8192;

    // --- Preparation --------------------------------------------------------------------------------------
    [[nodiscard]] bool prepare();
    [[nodiscard]] fastrun::StageTools tools();
    // Decodes and files every path, into the prepared run; what the Match lookups found, nothing when a Stop
    // was confirmed.
    [[nodiscard]] std::optional<fastrun::Lookups> decodeAll();
    [[nodiscard]] bool releaseWorkers();
    // For a run whose program ends right after it: the workers give back their buffers' pages side by side,
    // while the run's thread walks (else the system takes them back one by one on a single thread as the
    // program ends). awaitDiscarding waits until they have.
    void startDiscardingWorkerBuffers();
    void awaitDiscarding();
    [[nodiscard]] bool releaseAll();
    [[nodiscard]] FastRunStats collectStats() const;

    // --- The loop -----------------------------------------------------------------------------------------
    // A turn that Turbo Mode being off hands to the loop's own; what its operations changed is forgotten.
    [[nodiscard]] bool pacedTurnAndForget(int32_t i, const PacedTurn& pacedTurn);
};
