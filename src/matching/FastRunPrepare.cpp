#include "matching/FastRunImpl.h"

#include "matching/FastRunDecoding.h"
#include "matching/FastRunLists.h"
#include "matching/FastRunPairs.h"

#include <utility>

// --- Preparation ----------------------------------------------------------------------------------------------

fastrun::StageTools FastRun::Impl::tools()
{
    return fastrun::StageTools{store, workers, events, figures, state.Tolerance, state.IgnoreStretch,
        options.pixelBudget, options.releaseMemory};
}

std::optional<fastrun::Lookups> FastRun::Impl::decodeAll()
{
    fastrun::FastRunDecoding decoding(*prepared, tools(), state.TotalPairs);
    figures.decodeStart = Clock::now();
    const bool decoded = decoding.decode();
    events.showSettled(decoding.settledByDecoding());
    if (options.onDecoding && decoding.filesToDecode() > 0)
        options.onDecoding(decoding.filesDecoded(), decoding.filesToDecode());
    if (!decoded || !decoding.fileTheRest())
        return std::nullopt;
    return decoding.takeLookups();
}

bool FastRun::Impl::prepare()
{
    workers = fastrun::startWorkers(options.jobs, host);
    auto lists = fastrun::listPaths(sourceList, state.N, matchList, state.M, store, events);
    if (!lists)
        return false;
    prepared.emplace(std::move(*lists), state.Tolerance, state.IgnoreStretch);
    std::optional<fastrun::Lookups> found = decodeAll();
    if (!found)
        return false;
    // Sealing a large index takes a while in one piece: the events come just before it.
    if (!events.letRun())
        return false;
    prepared->classes.matchIndex.seal();
    if (!events.poll())
        return false;
    const auto seconds
        = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    figures.phaseSeconds[1] = seconds(figures.decodeStart) - figures.phaseSeconds[0];
    const auto from = Clock::now();
    if (!fastrun::findPairs(prepared->classes, std::move(*found), tools())
        || (options.releaseMemory && !releaseWorkers()))
        return false;
    if (!options.releaseMemory)
        startDiscardingWorkerBuffers();
    figures.phaseSeconds[2] = seconds(from);
    walk.emplace(*prepared,
        fastrun::FastRunWalk::Run{host, sourceList, matchList, state, effects, events, store, workers.runDecoder(),
            figures, options.onMatch});
    figures.walkStart = Clock::now();
    return true;
}
