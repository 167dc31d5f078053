#include "matching/FastRunImpl.h"

using namespace fastrun;

// --- The pairs ------------------------------------------------------------------------------------------------

bool FastRun::Impl::findPairs()
{
    const int jobs = pool->jobs();
    std::vector<PathHit> recorded;
    for (auto& workerHits : pathHits)
        recorded.insert(recorded.end(), workerHits.begin(), workerHits.end());
    pathHits.clear();
    std::sort(
        recorded.begin(), recorded.end(), [](const PathHit& a, const PathHit& b) { return a.matchId < b.matchId; });

    std::vector<std::vector<PairHit>> hits(static_cast<std::size_t>(jobs));
    const std::function<void(std::size_t, int)> query = [&](std::size_t mc, int worker) {
        const MatchClass& matchClass = matchClasses[mc];
        const int representative = matchClass.members.front();
        auto& out = hits[static_cast<std::size_t>(worker)];
        if (queried[static_cast<std::size_t>(representative)]) {
            auto it = std::lower_bound(recorded.begin(), recorded.end(), representative,
                [](const PathHit& hit, int id) { return hit.matchId < id; });
            for (; it != recorded.end() && it->matchId == representative; ++it)
                out.push_back(PairHit{it->sourceClass, static_cast<int>(mc), true});
            return;
        }
        sourceIndex.forEachCandidate(*matchClass.digest, [&](int sc, bool equalRows) {
            out.push_back(PairHit{sc, static_cast<int>(mc), equalRows});
        });
    };
    if (!pool->forEach(
            matchClasses.size(), query, [this] { return pollPhase(); }, pollSlice()))
        return false;
    recorded.clear();

    std::vector<std::vector<int>> pending(sourceClasses.size());
    for (const auto& workerHits : hits) {
        for (const PairHit& hit : workerHits) {
            if (hit.equalRows)
                sourceClasses[static_cast<std::size_t>(hit.sourceClass)].matchClasses.push_back(hit.matchClass);
            else
                pending[static_cast<std::size_t>(hit.sourceClass)].push_back(hit.matchClass);
        }
    }
    hits.clear();

    // The pairs of Match pictures that were decoded before (they are in the Source list too) that only their
    // pixels can settle.
    std::vector<int> toCompare;
    for (std::size_t sc = 0; sc < pending.size(); ++sc) {
        if (!pending[sc].empty())
            toCompare.push_back(static_cast<int>(sc));
    }
    std::vector<std::vector<int>> found(sourceClasses.size());
    std::vector<std::size_t> comparisons(static_cast<std::size_t>(jobs), 0);
    const std::function<void(std::size_t, int)> compare = [&](std::size_t k, int worker) {
        const int sc = toCompare[k];
        cPNG& decoder = *decoders[static_cast<std::size_t>(worker)];
        const auto sourcePixels
            = store.pixels(sourceClasses[static_cast<std::size_t>(sc)].members.front(), decoder, false);
        if (!sourcePixels)
            return; // the file changed under the run; no verdict is better than a wrong one
        for (const int mc : pending[static_cast<std::size_t>(sc)]) {
            const auto matchPixels
                = store.pixels(matchClasses[static_cast<std::size_t>(mc)].members.front(), decoder, false);
            if (!matchPixels)
                continue;
            ++comparisons[static_cast<std::size_t>(worker)];
            if (CompareImage(*sourcePixels, *matchPixels, state.Tolerance, state.IgnoreStretch))
                found[static_cast<std::size_t>(sc)].push_back(mc);
        }
    };
    if (!pool->forEach(
            toCompare.size(), compare, [this] { return pollPhase(); }, pollSlice()))
        return false;
    for (const std::size_t n : comparisons)
        pixelComparisons += n;
    for (std::size_t sc = 0; sc < found.size(); ++sc) {
        auto& classes = sourceClasses[sc].matchClasses;
        classes.insert(classes.end(), found[sc].begin(), found[sc].end());
    }
    store.dropPixels();
    if (options.releaseMemory) {
        workerSurfaces.clear();
        workerSourceSurfaces.clear();
    }
    return true;
}
