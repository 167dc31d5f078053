#include "matching/FastRunImpl.h"

using namespace fastrun;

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
