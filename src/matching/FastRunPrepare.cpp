#include "matching/FastRunImpl.h"

#include <atomic>

using namespace fastrun;

// --- Preparation ----------------------------------------------------------------------------------------------

bool FastRun::Impl::buildLists()
{
    sourceIdAt.assign(static_cast<std::size_t>(state.N), -1);
    matchIdAt.assign(static_cast<std::size_t>(state.M), -1);
    store.reserve(static_cast<std::size_t>(state.N) + static_cast<std::size_t>(state.M));
    // Each texture's path id, by list position; folder entries have none.
    const auto intern = [this](const TextureList& list, std::vector<int>& idAt) {
        for (std::size_t k = 0; k < idAt.size(); ++k) {
            const TextureEntry* entry = list.EntryAt(static_cast<int32_t>(k + 1));
            if (entry != nullptr && entry->ImageKey() != StateKey::Dir)
                idAt[k] = store.intern(entry->Tag());
            if (!pollNowAndThen(k + 1))
                return false;
        }
        return true;
    };
    if (!intern(sourceList, sourceIdAt) || !intern(matchList, matchIdAt))
        return false;
    const std::size_t ids = static_cast<std::size_t>(store.size());
    matchPositionsOf.assign(ids, {});
    for (int32_t j = 1; j <= state.M; ++j) {
        const int id = matchIdAt[static_cast<std::size_t>(j - 1)];
        if (id >= 0)
            matchPositionsOf[static_cast<std::size_t>(id)].push_back(j);
    }
    sourceClassOf.assign(ids, -1);
    matchClassOf.assign(ids, -1);
    changed.assign(ids, 0);
    identities.assign(ids, std::nullopt);
    return pollPhase();
}

bool FastRun::Impl::indexIdentities()
{
    // The same file may be listed under different spellings or links; an operation on one of them changes
    // them all. The decode tasks took each path's identity.
    for (std::size_t id = 0; id < identities.size(); ++id) {
        if (identities[id])
            idsByIdentity[*identities[id]].push_back(static_cast<int>(id));
        if (!pollNowAndThen(id))
            return false;
    }
    identities.clear();
    return true;
}

bool FastRun::Impl::decodeLists(const std::vector<int>& sourceIds, const std::vector<int>& matchIds)
{
    // One batch for both lists, so that no worker idles at the end of the Source list while the others
    // finish their last files: the Match files start at once, and the worker that finishes the last Source
    // file builds the Source index that their lookups need.
    const std::size_t sources = sourceIds.size();
    std::vector<std::size_t> comparisons(static_cast<std::size_t>(pool->jobs()), 0);
    // Each worker decodes into surfaces of its own, kept for both lists, so most files cost no allocation.
    workerSurfaces.resize(static_cast<std::size_t>(pool->jobs()));
    workerSourceSurfaces.resize(static_cast<std::size_t>(pool->jobs()));
    pathHits.assign(static_cast<std::size_t>(pool->jobs()), {});
    queried.assign(static_cast<std::size_t>(store.size()), 0);
    std::atomic<std::size_t> sourcesLeft{sources};
    std::atomic<bool> indexReady{false};
    const auto buildIndex = [&] {
        buildSourceClasses();
        sourceIndex.seal();
        phaseSeconds[0] = std::chrono::duration<double>(Clock::now() - decodeStart).count();
        indexReady.store(true, std::memory_order_release);
        indexReady.notify_all();
    };
    if (sources == 0)
        buildIndex();
    const std::function<void(std::size_t, int)> task = [&](std::size_t k, int worker) {
        const bool matchSide = k >= sources;
        const int id = matchSide ? matchIds[k - sources] : sourceIds[k];
        const bool decoded = decodeOne(id, worker);
        if (!matchSide) {
            if (sourcesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1)
                buildIndex();
        } else if (decoded) {
            // Every Source file is in some worker's hands by now (the pool hands tasks out in order, and a
            // task once taken is finished), so the index is on its way.
            indexReady.wait(false, std::memory_order_acquire);
            comparisons[static_cast<std::size_t>(worker)]
                += lookUpMatch(id, workerSurfaces[static_cast<std::size_t>(worker)], worker);
        }
        // A worker keeps its surfaces from file to file, but not those of very large pictures: held on every
        // core, they would add up to gigabytes.
        for (Surface* kept : {&workerSurfaces[static_cast<std::size_t>(worker)],
                 &workerSourceSurfaces[static_cast<std::size_t>(worker)]}) {
            if (kept->byteCount() > kKeptSurfaceBytes)
                *kept = Surface();
        }
    };
    const bool done = pool->forEach(
        sources + matchIds.size(), task, [this] { return pollPhase(); }, pollSlice());
    for (const std::size_t n : comparisons)
        pixelComparisons += n;
    return done;
}

bool FastRun::Impl::decodeOne(int id, int worker)
{
    if (store.state(id) != TextureStore::State::Unknown)
        return false;
    Surface& surface = workerSurfaces[static_cast<std::size_t>(worker)];
    cPNG& decoder = *decoders[static_cast<std::size_t>(worker)];
    const bool decoded = store.decodeInto(id, decoder, surface);
    if (const auto& fileId = decoder.lastFileId())
        identities[static_cast<std::size_t>(id)] = modFiles::FileIdentity{fileId->device, fileId->inode};
    return decoded;
}

std::size_t FastRun::Impl::lookUpMatch(int id, const Surface& surface, int worker)
{
    const auto digest = store.digest(id);
    if (!digest)
        return 0;
    // The Source pictures this one matches. Pairs that only their pixels can settle are compared now, while
    // this picture is at hand; the Source side is decoded again for it (and kept a while, for the other Match
    // pictures that need it, once a second one has).
    std::size_t comparisons = 0;
    auto& hits = pathHits[static_cast<std::size_t>(worker)];
    sourceIndex.forEachCandidate(*digest, [&](int sc, bool equalRows) {
        bool matched = equalRows;
        if (!matched && state.Tolerance > 0) {
            std::shared_ptr<const Surface> holder;
            const Surface* sourcePixels
                = store.comparisonPixels(sourceClasses[static_cast<std::size_t>(sc)].members.front(),
                    *decoders[static_cast<std::size_t>(worker)], workerSourceSurfaces[static_cast<std::size_t>(worker)],
                    holder);
            ++comparisons;
            matched = sourcePixels != nullptr
                && surfacesMatch(*sourcePixels, surface, state.Tolerance, state.IgnoreStretch);
        }
        if (matched)
            hits.push_back(PathHit{id, sc});
    });
    queried[static_cast<std::size_t>(id)] = 1;
    return comparisons;
}

void FastRun::Impl::buildSourceClasses()
{
    std::unordered_map<ClassKey, int, ClassKeyHasher> byKey;
    for (const int id : sourceIdAt) {
        if (id < 0 || sourceClassOf[static_cast<std::size_t>(id)] >= 0)
            continue;
        const auto digest = store.digest(id);
        if (!digest)
            continue;
        const auto [it, added] = byKey.try_emplace(classKeyOf(*digest), static_cast<int>(sourceClasses.size()));
        if (added) {
            sourceClasses.push_back(SourceClass{digest, {}, {}});
            sourceIndex.add(it->second, digest);
        }
        sourceClasses[static_cast<std::size_t>(it->second)].members.push_back(id);
        sourceClassOf[static_cast<std::size_t>(id)] = it->second;
    }
}

bool FastRun::Impl::buildMatchClasses()
{
    std::unordered_map<ClassKey, int, ClassKeyHasher> byKey;
    for (int32_t j = 1; j <= state.M; ++j) {
        if (!pollNowAndThen(j))
            return false;
        const int id = matchIdAt[static_cast<std::size_t>(j - 1)];
        if (id < 0)
            continue;
        if (store.state(id) == TextureStore::State::Failed) {
            failedPositions.insert(j);
            continue;
        }
        int cls = matchClassOf[static_cast<std::size_t>(id)];
        if (cls < 0) {
            const auto digest = store.digest(id);
            if (!digest)
                continue;
            const auto [it, added] = byKey.try_emplace(classKeyOf(*digest), static_cast<int>(matchClasses.size()));
            if (added) {
                matchClasses.push_back(MatchClass{digest, {}, {}, 0});
                matchIndex.add(it->second, digest);
            }
            cls = it->second;
            matchClasses[static_cast<std::size_t>(cls)].members.push_back(id);
            matchClassOf[static_cast<std::size_t>(id)] = cls;
        }
        matchClasses[static_cast<std::size_t>(cls)].positions.push_back(j);
    }
    return true;
}

bool FastRun::Impl::prepare()
{
    prepared = true;
    pool = std::make_unique<DecodePool>(options.jobs);
    for (int w = 0; w <= pool->jobs(); ++w)
        decoders.push_back(std::make_unique<cPNG>());
    if (!buildLists())
        return false;

    std::vector<int> sourceIds;
    std::vector<int> matchIds;
    {
        std::vector<char> seen(static_cast<std::size_t>(store.size()), 0);
        for (const int id : sourceIdAt) {
            if (id >= 0 && !seen[static_cast<std::size_t>(id)]) {
                seen[static_cast<std::size_t>(id)] = 1;
                sourceIds.push_back(id);
            }
        }
        for (const int id : matchIdAt) {
            if (id >= 0 && !seen[static_cast<std::size_t>(id)]) {
                seen[static_cast<std::size_t>(id)] = 1;
                matchIds.push_back(id);
            }
        }
    }
    const auto seconds
        = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    decodeStart = Clock::now();
    if (!decodeLists(sourceIds, matchIds))
        return false;
    // Sealing a large index takes a while in one piece: the events come just before it.
    if (!buildMatchClasses() || !letEventsRun())
        return false;
    matchIndex.seal();
    if (!pollPhase() || !indexIdentities())
        return false;
    phaseSeconds[1] = seconds(decodeStart) - phaseSeconds[0];
    const auto from = Clock::now();
    if (!findPairs() || (options.releaseMemory && !releaseWorkers()))
        return false;
    phaseSeconds[2] = seconds(from);
    walkStart = Clock::now();
    return true;
}
