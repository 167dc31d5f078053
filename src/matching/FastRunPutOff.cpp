#include "matching/FastRunLookups.h"

#include "matching/PictureRows.h"
#include "matching/TextureStore.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace fastrun {

// --- Comparisons put off ----------------------------------------------------------------------------------------

namespace {

// The Source classes of pairs sorted by them, each once, ascending.
std::vector<int> sourceClassesOf(std::span<const PathHit> pairs)
{
    std::vector<int> classes;
    for (const PathHit& pair : pairs) {
        if (classes.empty() || classes.back() != pair.sourceClass)
            classes.push_back(pair.sourceClass);
    }
    return classes;
}

} // namespace

bool FastRunLookups::settlePutOff(std::vector<std::size_t>& comparisons)
{
    std::vector<PathHit> pairs;
    for (const auto& workerPairs : m_putOff)
        pairs.insert(pairs.end(), workerPairs.begin(), workerPairs.end());
    m_putOff.clear();
    std::sort(pairs.begin(), pairs.end(), [](const PathHit& a, const PathHit& b) {
        return std::pair(a.sourceClass, a.matchId) < std::pair(b.sourceClass, b.matchId);
    });
    // Groups of Source pictures whose pixels take half the budget together (one picture at least): each is
    // decoded once for its group, and each Match picture paired with the group once.
    const std::size_t groupBytes = m_tools.pixelBudget / 2;
    std::size_t from = 0;
    while (from < pairs.size()) {
        std::size_t to = from;
        std::size_t bytes = 0;
        while (to < pairs.size()) {
            const FastDigest& digest = *m_classes.source[static_cast<std::size_t>(pairs[to].sourceClass)].digest;
            const std::size_t pictureBytes = static_cast<std::size_t>(digest.width) * digest.height * 4;
            if (to > from && bytes + pictureBytes > groupBytes)
                break;
            bytes += pictureBytes;
            const int sc = pairs[to].sourceClass;
            while (to < pairs.size() && pairs[to].sourceClass == sc)
                ++to;
        }
        if (!settlePutOffGroup(std::span<const PathHit>(pairs).subspan(from, to - from), comparisons))
            return false;
        from = to;
    }
    return true;
}

bool FastRunLookups::settlePutOffGroup(std::span<const PathHit> pairs, std::vector<std::size_t>& comparisons)
{
    TextureStore& store = m_tools.store;
    Workers& workers = m_tools.workers;
    const std::vector<int> sources = sourceClassesOf(pairs);
    std::vector<Surface> pixels(sources.size());
    std::vector<char> decoded(sources.size(), 0);
    const std::function<void(std::size_t, int)> decodeSource = [&](std::size_t k, int worker) {
        const int id = m_classes.source[static_cast<std::size_t>(sources[k])].members.front();
        decoded[k] = store.decodeAgainInto(id, workers.decoder(worker), pixels[k]);
    };
    if (!workers.forEach(sources.size(), decodeSource, m_tools.events))
        return false;

    // By Match path: the group's Source pictures it is paired with.
    std::vector<std::pair<int, std::size_t>> byMatch;
    byMatch.reserve(pairs.size());
    for (const PathHit& pair : pairs) {
        const auto k = static_cast<std::size_t>(
            std::lower_bound(sources.begin(), sources.end(), pair.sourceClass) - sources.begin());
        byMatch.emplace_back(pair.matchId, k);
    }
    std::sort(byMatch.begin(), byMatch.end());
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < byMatch.size(); ++k) {
        if (k == 0 || byMatch[k].first != byMatch[k - 1].first)
            starts.push_back(k);
    }
    starts.push_back(byMatch.size());
    const std::function<void(std::size_t, int)> compare = [&](std::size_t m, int worker) {
        const auto w = static_cast<std::size_t>(worker);
        const int matchId = byMatch[starts[m]].first;
        std::optional<PictureRows> rows;
        const auto runs = store.keptRuns(matchId);
        if (runs)
            rows.emplace(*runs);
        else if (store.decodeAgainInto(
                     matchId, workers.decoder(worker), workers.surfaces[w], &workers.surfaceTickets[w]))
            rows.emplace(workers.surfaces[w]);
        for (std::size_t k = starts[m]; rows && k < starts[m + 1]; ++k) {
            const std::size_t s = byMatch[k].second;
            if (!decoded[s])
                continue; // the file changed under the run; no verdict is better than a wrong one
            ++comparisons[w];
            if (ComparePictures(PictureRows(pixels[s]), *rows, m_tools.tolerance, m_tools.ignoreStretch))
                m_found.pathHits[w].push_back(PathHit{matchId, sources[s]});
        }
        workers.letGoOfLargeSurfaces(worker);
    };
    return workers.forEach(starts.size() - 1, compare, m_tools.events);
}

} // namespace fastrun
