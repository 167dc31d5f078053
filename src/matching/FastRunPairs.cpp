#include "matching/FastRunPairs.h"

#include "matching/PictureRows.h"
#include "matching/TextureStore.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace fastrun {

namespace {

struct PairHit
{
    int sourceClass;
    int matchClass;
    bool equalRows;
};

// The pairs (by Source class, the Match classes) that the digests could not settle, by their pixels.
bool settleByPixels(PictureClasses& classes, const std::vector<std::vector<int>>& pending, const StageTools& tools);

} // namespace

bool findPairs(PictureClasses& classes, Lookups found, const StageTools& tools)
{
    const std::size_t jobs = tools.workers.jobs();
    std::vector<PathHit> recorded;
    for (auto& workerHits : found.pathHits)
        recorded.insert(recorded.end(), workerHits.begin(), workerHits.end());
    found.pathHits.clear();
    std::sort(
        recorded.begin(), recorded.end(), [](const PathHit& a, const PathHit& b) { return a.matchId < b.matchId; });

    std::vector<std::vector<PairHit>> hits(jobs);
    const std::function<void(std::size_t, int)> query = [&](std::size_t mc, int worker) {
        const MatchClass& matchClass = classes.match[mc];
        const int representative = matchClass.members.front();
        auto& out = hits[static_cast<std::size_t>(worker)];
        if (found.queried[static_cast<std::size_t>(representative)]) {
            auto it = std::lower_bound(recorded.begin(), recorded.end(), representative,
                [](const PathHit& hit, int id) { return hit.matchId < id; });
            for (; it != recorded.end() && it->matchId == representative; ++it)
                out.push_back(PairHit{it->sourceClass, static_cast<int>(mc), true});
            return;
        }
        tools.figures.digestTests.fetch_add(classes.sourceIndex.forEachCandidate(*matchClass.digest,
                                                [&](int sc, bool equalRows) {
                                                    out.push_back(PairHit{sc, static_cast<int>(mc), equalRows});
                                                }),
            std::memory_order_relaxed);
    };
    if (!tools.workers.forEach(classes.match.size(), query, tools.events))
        return false;
    recorded.clear();

    std::vector<std::vector<int>> pending(classes.source.size());
    for (const auto& workerHits : hits) {
        for (const PairHit& hit : workerHits) {
            if (hit.equalRows)
                classes.source[static_cast<std::size_t>(hit.sourceClass)].matchClasses.push_back(hit.matchClass);
            else
                pending[static_cast<std::size_t>(hit.sourceClass)].push_back(hit.matchClass);
        }
    }
    hits.clear();
    return settleByPixels(classes, pending, tools);
}

namespace {

bool settleByPixels(PictureClasses& classes, const std::vector<std::vector<int>>& pending, const StageTools& tools)
{
    TextureStore& store = tools.store;
    // The pairs of Match pictures that were decoded before (they are in the Source list too) that only their
    // pixels can settle.
    std::vector<int> toCompare;
    for (std::size_t sc = 0; sc < pending.size(); ++sc) {
        if (!pending[sc].empty())
            toCompare.push_back(static_cast<int>(sc));
    }
    std::vector<std::vector<int>> settled(classes.source.size());
    std::vector<std::size_t> comparisons(tools.workers.jobs(), 0);
    const std::function<void(std::size_t, int)> compare = [&](std::size_t k, int worker) {
        const int sc = toCompare[k];
        cPNG& decoder = tools.workers.decoder(worker);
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
        if (!pictureOf(classes.source[static_cast<std::size_t>(sc)].members.front(), source))
            return; // the file changed under the run; no verdict is better than a wrong one
        for (const int mc : pending[static_cast<std::size_t>(sc)]) {
            Picture match;
            if (!pictureOf(classes.match[static_cast<std::size_t>(mc)].members.front(), match))
                continue;
            ++comparisons[static_cast<std::size_t>(worker)];
            if (ComparePictures(*source.rows, *match.rows, tools.tolerance, tools.ignoreStretch))
                settled[static_cast<std::size_t>(sc)].push_back(mc);
        }
    };
    if (!tools.workers.forEach(toCompare.size(), compare, tools.events))
        return false;
    for (const std::size_t n : comparisons)
        tools.figures.pixelComparisons += n;
    for (std::size_t sc = 0; sc < settled.size(); ++sc) {
        auto& matching = classes.source[sc].matchClasses;
        matching.insert(matching.end(), settled[sc].begin(), settled[sc].end());
    }
    store.dropPixels();
    if (tools.releaseMemory)
        tools.workers.dropSurfaces();
    return true;
}

} // namespace

} // namespace fastrun
