#include "matching/FastRunImpl.h"

#include "files/modFiles.h"
#include "lists/TextureList.h"
#include "matching/RunHost.h"

#include <map>
#include <string>
#include <vector>

// --- Public face ----------------------------------------------------------------------------------------------

FastRun::FastRun(
    RunHost& host, TextureList& sourceList, TextureList& matchList, RunState& state, const FastRunOptions& options)
    : m_impl(std::make_unique<Impl>(host, sourceList, matchList, state, options))
{ }

FastRun::~FastRun() = default;

bool FastRun::run(const PacedTurn& pacedTurn)
{
    const bool finished = m_impl->run(pacedTurn);
    if (m_impl->options.onStats)
        m_impl->options.onStats(stats());
    return finished;
}

FastRunStats FastRun::stats() const
{
    return m_impl->figures.final ? *m_impl->figures.final : m_impl->collectStats();
}

// --- The loop -------------------------------------------------------------------------------------------------

bool FastRun::Impl::pacedTurnAndForget(int32_t i, const PacedTurn& pacedTurn)
{
    // Which Match entries this turn matches shows in their keys; their pairs are what its operations touched.
    std::vector<char> before(static_cast<std::size_t>(state.M), 0);
    for (int32_t j = 1; j <= state.M; ++j)
        before[static_cast<std::size_t>(j - 1)] = fastrun::FastRunWalk::positionLive(matchList, j) ? 1 : 0;
    // What the files the turn's operations may touch are now: a file they replace or rename is found by what it
    // was, whichever spelling of its path the run keeps.
    const bool acts = walk && state.Operation != OperationKind::Report;
    std::map<std::string, modFiles::FileIdentity> identities;
    for (int32_t j = 1; j <= state.M && acts; ++j) {
        if (!before[static_cast<std::size_t>(j - 1)])
            continue;
        for (const std::string& path : effects.planFor(i, j).touchedPaths) {
            if (identities.count(path) == 0) {
                if (const auto identity = modFiles::fileIdentity(path))
                    identities.emplace(path, *identity);
            }
        }
    }
    const bool goOn = pacedTurn(i);
    if (acts) {
        const TextureEntry* source = sourceList.EntryAt(i);
        for (int32_t j = 1; j <= state.M && source != nullptr; ++j) {
            const TextureEntry* entry = matchList.EntryAt(j);
            if (!before[static_cast<std::size_t>(j - 1)] || entry == nullptr || entry->ImageKey() != StateKey::Match)
                continue;
            const std::vector<std::string> touched = effects.planFor(i, j).touchedPaths;
            walk->changes().forgetTouched(touched);
            for (const std::string& path : touched) {
                if (const auto it = identities.find(path); it != identities.end())
                    walk->changes().forgetIdentity(it->second);
            }
        }
    }
    events.ranElsewhere();
    return goOn;
}

bool FastRun::Impl::run(const PacedTurn& pacedTurn)
{
    for (int32_t i = 1; i <= state.N; ++i) {
        const TextureEntry* entry = sourceList.EntryAt(i);
        if (entry == nullptr)
            continue;
        if (entry->ImageKey() == StateKey::Dir) {
            state.ScannedCount += state.M;
            continue;
        }
        if (pacedTurn && !host.turboMode()) {
            if (!pacedTurnAndForget(i, pacedTurn))
                return false;
            continue;
        }
        if (!walk && !prepare())
            return false;
        if (events.due() && !events.letRun())
            return false;
        if (!walk->turn(i))
            return false;
    }
    effects.showProgress();
    if (!walk)
        return true;
    figures.phaseSeconds[3] = std::chrono::duration<double>(Clock::now() - figures.walkStart).count();
    awaitDiscarding();
    return !options.releaseMemory || releaseAll();
}

FastRunStats FastRun::Impl::collectStats() const
{
    FastRunStats stats;
    stats.decodes = store.decodeCount();
    stats.distinctFiles = static_cast<std::size_t>(store.size());
    stats.pixelComparisons = figures.pixelComparisons;
    stats.digestTests = figures.digestTests.load(std::memory_order_relaxed);
    stats.peakKeptBytes = store.peakKeptBytes();
    stats.sourceSeconds = figures.phaseSeconds[0];
    stats.matchSeconds = figures.phaseSeconds[1];
    stats.pairSeconds = figures.phaseSeconds[2];
    stats.walkSeconds = figures.phaseSeconds[3];
    return stats;
}
