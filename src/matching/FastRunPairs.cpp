#include "matching/FastRunImpl.h"

using namespace fastrun;

// --- The pairs ------------------------------------------------------------------------------------------------

bool FastRun::Impl::findPairs(Lookups found)
{
    const int jobs = workers.pool->jobs();
    std::vector<PathHit> recorded;
    for (auto& workerHits : found.pathHits)
        recorded.insert(recorded.end(), workerHits.begin(), workerHits.end());
    found.pathHits.clear();
    std::sort(
        recorded.begin(), recorded.end(), [](const PathHit& a, const PathHit& b) { return a.matchId < b.matchId; });

    std::vector<std::vector<PairHit>> hits(static_cast<std::size_t>(jobs));
    const std::function<void(std::size_t, int)> query = [&](std::size_t mc, int worker) {
        const MatchClass& matchClass = prepared.classes.match[mc];
        const int representative = matchClass.members.front();
        auto& out = hits[static_cast<std::size_t>(worker)];
        if (found.queried[static_cast<std::size_t>(representative)]) {
            auto it = std::lower_bound(recorded.begin(), recorded.end(), representative,
                [](const PathHit& hit, int id) { return hit.matchId < id; });
            for (; it != recorded.end() && it->matchId == representative; ++it)
                out.push_back(PairHit{it->sourceClass, static_cast<int>(mc), true});
            return;
        }
        figures.digestTests.fetch_add(prepared.classes.sourceIndex.forEachCandidate(*matchClass.digest,
                                          [&](int sc, bool equalRows) {
                                              out.push_back(PairHit{sc, static_cast<int>(mc), equalRows});
                                          }),
            std::memory_order_relaxed);
    };
    if (!workers.pool->forEach(
            prepared.classes.match.size(), query, [this] { return events.poll(); }, events.slice()))
        return false;
    recorded.clear();

    std::vector<std::vector<int>> pending(prepared.classes.source.size());
    for (const auto& workerHits : hits) {
        for (const PairHit& hit : workerHits) {
            if (hit.equalRows)
                prepared.classes.source[static_cast<std::size_t>(hit.sourceClass)].matchClasses.push_back(
                    hit.matchClass);
            else
                pending[static_cast<std::size_t>(hit.sourceClass)].push_back(hit.matchClass);
        }
    }
    hits.clear();
    return settleByPixels(pending);
}

bool FastRun::Impl::settleByPixels(const std::vector<std::vector<int>>& pending)
{
    // The pairs of Match pictures that were decoded before (they are in the Source list too) that only their
    // pixels can settle.
    const int jobs = workers.pool->jobs();
    std::vector<int> toCompare;
    for (std::size_t sc = 0; sc < pending.size(); ++sc) {
        if (!pending[sc].empty())
            toCompare.push_back(static_cast<int>(sc));
    }
    std::vector<std::vector<int>> settled(prepared.classes.source.size());
    std::vector<std::size_t> comparisons(static_cast<std::size_t>(jobs), 0);
    const std::function<void(std::size_t, int)> compare = [&](std::size_t k, int worker) {
        const int sc = toCompare[k];
        cPNG& decoder = *workers.decoders[static_cast<std::size_t>(worker)];
        // A picture kept as runs is read from them; any other is the store's, kept or decoded again.
        struct Picture
        {
            std::shared_ptr<const CompactSurface> runs;
            std::shared_ptr<const Surface> pixels;
            std::optional<PictureRows> rows;
        };
        const auto pictureOf = [&](int id, Picture& picture) {
            if ((picture.runs = store.keptRuns(id)))
                picture.rows.emplace(*picture.runs);
            else if ((picture.pixels = store.pixels(id, decoder, false)))
                picture.rows.emplace(*picture.pixels);
            return picture.rows.has_value();
        };
        Picture source;
        if (!pictureOf(prepared.classes.source[static_cast<std::size_t>(sc)].members.front(), source))
            return; // the file changed under the run; no verdict is better than a wrong one
        for (const int mc : pending[static_cast<std::size_t>(sc)]) {
            Picture match;
            if (!pictureOf(prepared.classes.match[static_cast<std::size_t>(mc)].members.front(), match))
                continue;
            ++comparisons[static_cast<std::size_t>(worker)];
            if (ComparePictures(*source.rows, *match.rows, state.Tolerance, state.IgnoreStretch))
                settled[static_cast<std::size_t>(sc)].push_back(mc);
        }
    };
    if (!workers.pool->forEach(
            toCompare.size(), compare, [this] { return events.poll(); }, events.slice()))
        return false;
    for (const std::size_t n : comparisons)
        figures.pixelComparisons += n;
    for (std::size_t sc = 0; sc < settled.size(); ++sc) {
        auto& matching = prepared.classes.source[sc].matchClasses;
        matching.insert(matching.end(), settled[sc].begin(), settled[sc].end());
    }
    store.dropPixels();
    if (options.releaseMemory) {
        workers.surfaces.clear();
        workers.sourceSurfaces.clear();
        workers.surfaceTickets.clear();
        workers.sourceTickets.clear();
    }
    return true;
}
