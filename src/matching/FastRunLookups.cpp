#include "matching/FastRunLookups.h"

#include "matching/PictureRows.h"
#include "matching/TextureStore.h"
#include "matching/modCompareImage.h"

#include <optional>

namespace fastrun {

FastRunLookups::FastRunLookups(const PictureClasses& classes, const StageTools& tools, std::size_t paths)
    : m_classes(classes)
    , m_tools(tools)
    , m_putOff(tools.workers.jobs())
{
    m_found.pathHits.assign(tools.workers.jobs(), {});
    m_found.queried.assign(paths, 0);
}

std::size_t FastRunLookups::lookUp(int id, const Surface* surface, int worker)
{
    TextureStore& store = m_tools.store;
    Workers& workers = m_tools.workers;
    const auto digest = store.digest(id);
    if (!digest)
        return 0;
    // The Source pictures this one matches. Pairs that only their pixels can settle are compared now: this
    // side read from its runs when the store keeps it so, else from its surface, decoded again when it is no
    // longer at hand (its lookup was put off).
    std::size_t comparisons = 0;
    const auto w = static_cast<std::size_t>(worker);
    std::shared_ptr<const CompactSurface> runs;
    std::optional<PictureRows> rows;
    bool pixelsLost = false;
    const auto matchRows = [&]() -> const PictureRows* {
        if (!rows && !pixelsLost) {
            if ((runs = store.keptRuns(id)))
                rows.emplace(*runs);
            else if (surface != nullptr
                || store.decodeAgainInto(id, workers.decoder(worker), workers.surfaces[w], &workers.surfaceTickets[w]))
                rows.emplace(surface != nullptr ? *surface : workers.surfaces[w]);
            else
                pixelsLost = true;
        }
        return rows ? &*rows : nullptr;
    };
    auto& hits = m_found.pathHits[w];
    const std::size_t tests = m_classes.sourceIndex.forEachCandidate(*digest, [&](int sc, bool equalRows) {
        bool matched = equalRows;
        const int sourceId = m_classes.source[static_cast<std::size_t>(sc)].members.front();
        if (!matched) {
            // One look at the store a pair: the workers meet at its lock for every pair they compare.
            TextureStore::ComparisonForm form = store.comparisonForm(sourceId);
            if (form.dropped) {
                // Kept and dropped since: at high tolerances many Match pictures want the same Source
                // pictures, more than the budget holds, and decoded for each comparison they would be decoded
                // again and again.
                m_putOff[w].push_back(PathHit{id, sc});
                return;
            }
            ++comparisons;
            const PictureRows* match = matchRows();
            matched = match != nullptr && sourceMatches(sourceId, std::move(form), *match, worker);
        }
        if (matched)
            hits.push_back(PathHit{id, sc});
    });
    m_tools.figures.digestTests.fetch_add(tests, std::memory_order_relaxed);
    m_found.queried[static_cast<std::size_t>(id)] = 1;
    return comparisons;
}

bool FastRunLookups::sourceMatches(int sourceId, TextureStore::ComparisonForm form, const PictureRows& rows, int worker)
{
    if (form.runs)
        return ComparePictures(PictureRows(*form.runs), rows, m_tools.tolerance, m_tools.ignoreStretch);
    // Decoded again for the comparison (and kept a while, for the other Match pictures that need it, once a
    // second one has).
    Workers& workers = m_tools.workers;
    const auto w = static_cast<std::size_t>(worker);
    std::shared_ptr<const Surface> holder = std::move(form.surface);
    const Surface* pixels = holder ? holder.get()
                                   : m_tools.store.comparisonDecode(sourceId, form.first, workers.decoder(worker),
                                       workers.sourceSurfaces[w], holder, &workers.sourceTickets[w]);
    return pixels != nullptr && ComparePictures(PictureRows(*pixels), rows, m_tools.tolerance, m_tools.ignoreStretch);
}

} // namespace fastrun
