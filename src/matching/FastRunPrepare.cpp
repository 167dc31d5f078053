#include "matching/FastRunImpl.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <tuple>

using namespace fastrun;

// --- Preparation ----------------------------------------------------------------------------------------------

bool FastRun::Impl::buildLists()
{
    prepared.lists.sourceIdAt.assign(static_cast<std::size_t>(state.N), -1);
    prepared.lists.matchIdAt.assign(static_cast<std::size_t>(state.M), -1);
    store.reserve(static_cast<std::size_t>(state.N) + static_cast<std::size_t>(state.M));
    // Each texture's path id, by list position; folder entries have none.
    const auto intern = [this](const TextureList& list, std::vector<int>& idAt) {
        for (std::size_t k = 0; k < idAt.size(); ++k) {
            const TextureEntry* entry = list.EntryAt(static_cast<int32_t>(k + 1));
            if (entry != nullptr && entry->ImageKey() != StateKey::Dir)
                idAt[k] = store.intern(entry->Tag());
            if (!events.pollNowAndThen(k + 1))
                return false;
        }
        return true;
    };
    if (!intern(sourceList, prepared.lists.sourceIdAt) || !intern(matchList, prepared.lists.matchIdAt))
        return false;
    const std::size_t ids = static_cast<std::size_t>(store.size());
    prepared.classes.byPath.assign(ids, PathClasses{});
    // Counted first, then placed: each path's positions in list order.
    std::vector<int32_t>& from = prepared.lists.matchPositionsFrom;
    from.assign(ids + 1, 0);
    for (const int id : prepared.lists.matchIdAt) {
        if (id >= 0)
            ++from[static_cast<std::size_t>(id) + 1];
    }
    for (std::size_t k = 1; k <= ids; ++k)
        from[k] += from[k - 1];
    prepared.lists.matchPositions.assign(static_cast<std::size_t>(from[ids]), 0);
    std::vector<int32_t> placed(from.begin(), from.end() - 1);
    for (int32_t j = 1; j <= state.M; ++j) {
        const int id = prepared.lists.matchIdAt[static_cast<std::size_t>(j - 1)];
        if (id >= 0)
            prepared.lists.matchPositions[static_cast<std::size_t>(placed[static_cast<std::size_t>(id)]++)] = j;
    }
    filing.identities.assign(ids, std::nullopt);
    filing.decodeOver = std::make_unique<std::atomic<uint8_t>[]>(ids);
    return events.poll();
}

std::size_t FastRun::Impl::fileIdentities(std::size_t steps, bool decodedOnly)
{
    // The same file may be listed under different spellings or links; an operation on one of them changes
    // them all. The decode tasks took each path's identity.
    std::size_t filed = 0;
    for (; filed < steps && filing.identitiesIndexed < filing.identities.size(); ++filed, ++filing.identitiesIndexed) {
        const std::size_t id = filing.identitiesIndexed;
        if (decodedOnly && filing.decodeOver[id].load(std::memory_order_acquire) == 0)
            break;
        if (filing.identities[id])
            prepared.idsByIdentity.push_back(IdentityId{*filing.identities[id], static_cast<int>(id)});
    }
    return filed;
}

bool FastRun::Impl::fileTheRest()
{
    constexpr std::size_t kSteps = 1024;
    while (fileMatchPositions(kSteps, false) > 0) {
        if (!events.poll())
            return false;
    }
    std::unordered_map<ClassKey, int, ClassKeyHasher>().swap(filing.matchClassByKey);
    while (fileIdentities(kSteps, false) > 0) {
        if (!events.poll())
            return false;
    }
    std::vector<std::optional<modFiles::FileIdentity>>().swap(filing.identities);
    filing.decodeOver.reset();
    std::sort(prepared.idsByIdentity.begin(), prepared.idsByIdentity.end());
    return true;
}

int64_t FastRun::Impl::settledByDecoding() const
{
    // Decoding is most of the run before the walk; the pairs looked up with it are nine tenths of the bar.
    const std::size_t total = filesToDecode;
    if (total == 0)
        return 0;
    const long double share = static_cast<long double>(std::min(filesDecoded.load(), total)) / total;
    return static_cast<int64_t>(share * 0.9L * static_cast<long double>(state.TotalPairs));
}

bool FastRun::Impl::decodeLists(const std::vector<int>& sourceIds, const std::vector<int>& matchIds, Lookups& found)
{
    // One batch for both lists, so that no worker idles at the end of the Source list while the others
    // finish their last files: the Match files start at once. The run's thread files the Source pictures
    // into classes as their decodes finish and seals the Source index that the Match lookups need once the
    // last one is in. A Match file decoded before that is looked up later, and decoded again only if its
    // pixels are wanted then.
    const std::size_t sources = sourceIds.size();
    const auto jobs = static_cast<std::size_t>(workers.pool->jobs());
    std::vector<std::size_t> comparisons(jobs, 0);
    std::vector<std::vector<int>> deferred(jobs);
    // Each worker decodes into surfaces of its own, kept for both lists, so most files cost no allocation.
    workers.surfaces.resize(jobs);
    workers.sourceSurfaces.resize(jobs);
    workers.surfaceTickets.resize(jobs);
    workers.sourceTickets.resize(jobs);
    found.pathHits.assign(jobs, {});
    found.putOff.assign(jobs, {});
    found.queried.assign(static_cast<std::size_t>(store.size()), 0);
    std::atomic<bool> indexReady{false};
    // On the run's thread: true once the index is sealed.
    const auto sealWhenFiled = [&] {
        if (indexReady.load(std::memory_order_relaxed))
            return true;
        if (filing.sourcePositionsFiled < prepared.lists.sourceIdAt.size())
            return false;
        std::unordered_map<ClassKey, int, ClassKeyHasher>().swap(filing.sourceClassByKey);
        prepared.classes.sourceIndex.seal();
        figures.phaseSeconds[0] = std::chrono::duration<double>(Clock::now() - figures.decodeStart).count();
        indexReady.store(true, std::memory_order_release);
        return true;
    };
    const auto lookUpDeferred = [&](int worker) {
        auto& ids = deferred[static_cast<std::size_t>(worker)];
        for (const int id : ids)
            comparisons[static_cast<std::size_t>(worker)] += lookUpMatch(id, nullptr, worker, found);
        ids.clear();
    };
    const std::function<void(std::size_t, int)> task = [&](std::size_t k, int worker) {
        const bool matchSide = k >= sources;
        const int id = matchSide ? matchIds[k - sources] : sourceIds[k];
        const bool decoded = decodeOne(id, worker);
        Surface& surface = workers.surfaces[static_cast<std::size_t>(worker)];
        // A large picture that the store keeps as runs is looked up by them, so its surface can go now.
        if (surface.byteCount() > kKeptSurfaceBytes && store.keptRuns(id))
            letGoOfLargeSurfaces(worker);
        const Surface* atHand = surface.byteCount() > 0 ? &surface : nullptr;
        if (matchSide && !indexReady.load(std::memory_order_acquire)) {
            if (decoded)
                deferred[static_cast<std::size_t>(worker)].push_back(id);
        } else if (matchSide) {
            if (decoded)
                comparisons[static_cast<std::size_t>(worker)] += lookUpMatch(id, atHand, worker, found);
            lookUpDeferred(worker);
        }
        letGoOfLargeSurfaces(worker);
        filesDecoded.fetch_add(1, std::memory_order_relaxed);
    };
    const auto poll = [this] {
        events.showSettled(settledByDecoding());
        return events.poll();
    };
    const auto fileSome = [&] {
        constexpr std::size_t kSteps = 256;
        const bool sealedBefore = indexReady.load(std::memory_order_relaxed);
        const std::size_t filed = fileSourceClasses(kSteps, true);
        const bool sealedNow = !sealedBefore && sealWhenFiled();
        return filed + fileMatchPositions(kSteps, true) + fileIdentities(kSteps, true) > 0 || sealedNow;
    };
    if (!workers.pool->forEach(sources + matchIds.size(), task, poll, events.slice(), fileSome))
        return false;
    // The batch may end before the run's thread has filed the last Source pictures.
    while (fileSourceClasses(std::size_t{4096}, false) > 0) {
        if (!events.poll())
            return false;
    }
    (void)sealWhenFiled();
    const bool done = lookUpLeftOver(deferred, comparisons, found) && settlePutOff(found, comparisons);
    for (const std::size_t n : comparisons)
        figures.pixelComparisons += n;
    return done;
}

bool FastRun::Impl::lookUpLeftOver(
    const std::vector<std::vector<int>>& deferred, std::vector<std::size_t>& comparisons, Lookups& found)
{
    // What a worker put off and had no later Match file to look up with; the index is whole by now.
    std::vector<int> left;
    for (const auto& ids : deferred)
        left.insert(left.end(), ids.begin(), ids.end());
    const std::function<void(std::size_t, int)> lookUp = [&](std::size_t k, int worker) {
        comparisons[static_cast<std::size_t>(worker)] += lookUpMatch(left[k], nullptr, worker, found);
        letGoOfLargeSurfaces(worker);
    };
    return workers.pool->forEach(
        left.size(), lookUp, [this] { return events.poll(); }, events.slice());
}

bool FastRun::Impl::decodeOne(int id, int worker)
{
    bool decoded = false;
    if (store.state(id) == TextureStore::State::Unknown) {
        cPNG& decoder = *workers.decoders[static_cast<std::size_t>(worker)];
        const auto w = static_cast<std::size_t>(worker);
        decoded = store.decodeInto(id, decoder, workers.surfaces[w], &workers.surfaceTickets[w]);
        if (const auto& fileId = decoder.lastFileId())
            filing.identities[static_cast<std::size_t>(id)] = *fileId;
    }
    filing.decodeOver[static_cast<std::size_t>(id)].store(1, std::memory_order_release);
    return decoded;
}

std::size_t FastRun::Impl::lookUpMatch(int id, const Surface* surface, int worker, Lookups& found)
{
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
                || store.decodeAgainInto(id, *workers.decoders[w], workers.surfaces[w], &workers.surfaceTickets[w]))
                rows.emplace(surface != nullptr ? *surface : workers.surfaces[w]);
            else
                pixelsLost = true;
        }
        return rows ? &*rows : nullptr;
    };
    auto& hits = found.pathHits[w];
    const std::size_t tests = prepared.classes.sourceIndex.forEachCandidate(*digest, [&](int sc, bool equalRows) {
        bool matched = equalRows;
        const int sourceId = prepared.classes.source[static_cast<std::size_t>(sc)].members.front();
        if (!matched && store.comparisonPixelsDropped(sourceId)) {
            // Kept and dropped since: at high tolerances many Match pictures want the same Source pictures,
            // more than the budget holds, and decoded for each comparison they would be decoded again and
            // again.
            found.putOff[w].push_back(PathHit{id, sc});
            return;
        }
        if (!matched) {
            ++comparisons;
            const PictureRows* match = matchRows();
            matched = match != nullptr && sourceMatches(sourceId, *match, worker);
        }
        if (matched)
            hits.push_back(PathHit{id, sc});
    });
    figures.digestTests.fetch_add(tests, std::memory_order_relaxed);
    found.queried[static_cast<std::size_t>(id)] = 1;
    return comparisons;
}

bool FastRun::Impl::sourceMatches(int sourceId, const PictureRows& rows, int worker)
{
    if (const auto runs = store.keptRuns(sourceId))
        return ComparePictures(PictureRows(*runs), rows, state.Tolerance, state.IgnoreStretch);
    // Decoded again for the comparison (and kept a while, for the other Match pictures that need it, once a
    // second one has).
    const auto w = static_cast<std::size_t>(worker);
    std::shared_ptr<const Surface> holder;
    const Surface* pixels = store.comparisonPixels(
        sourceId, *workers.decoders[w], workers.sourceSurfaces[w], holder, &workers.sourceTickets[w]);
    return pixels != nullptr && ComparePictures(PictureRows(*pixels), rows, state.Tolerance, state.IgnoreStretch);
}

void FastRun::Impl::letGoOfLargeSurfaces(int worker)
{
    // A worker keeps its surfaces from file to file, but holds nothing at the gate for small ones.
    const auto w = static_cast<std::size_t>(worker);
    for (const auto& [kept, ticket, most] :
        {std::tuple{&workers.surfaces[w], &workers.surfaceTickets[w], kKeptSurfaceBytes},
            std::tuple{&workers.sourceSurfaces[w], &workers.sourceTickets[w], kKeptSourceSurfaceBytes}}) {
        if (kept->byteCount() > most)
            *kept = Surface();
        *ticket = {};
    }
}

std::size_t FastRun::Impl::fileSourceClasses(std::size_t steps, bool decodedOnly)
{
    // The next Source positions, up to one whose file is still being decoded; their digests under one lock,
    // as the workers are busy with the store meanwhile.
    std::vector<int> ids;
    std::size_t end = filing.sourcePositionsFiled;
    for (; end < prepared.lists.sourceIdAt.size() && ids.size() < steps; ++end) {
        const int id = prepared.lists.sourceIdAt[end];
        if (id >= 0 && decodedOnly
            && filing.decodeOver[static_cast<std::size_t>(id)].load(std::memory_order_acquire) == 0)
            break;
        ids.push_back(id);
    }
    const auto digests = store.digests(ids);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const int id = ids[k];
        if (id < 0 || record(id).sourceClass >= 0)
            continue;
        const auto& digest = digests[k];
        if (!digest)
            continue;
        const auto [it, added] = filing.sourceClassByKey.try_emplace(
            classKeyOf(*digest), static_cast<int>(prepared.classes.source.size()));
        if (added) {
            prepared.classes.source.push_back(SourceClass{digest, {}, {}});
            prepared.classes.sourceIndex.add(it->second, digest);
        }
        prepared.classes.source[static_cast<std::size_t>(it->second)].members.push_back(id);
        record(id).sourceClass = it->second;
    }
    filing.sourcePositionsFiled = end;
    return ids.size();
}

std::size_t FastRun::Impl::fileMatchPositions(std::size_t steps, bool decodedOnly)
{
    std::size_t filed = 0;
    for (; filed < steps && filing.matchPositionsFiled < state.M; ++filed) {
        const int32_t j = filing.matchPositionsFiled + 1;
        const int id = prepared.lists.matchIdAt[static_cast<std::size_t>(j - 1)];
        if (id >= 0 && decodedOnly
            && filing.decodeOver[static_cast<std::size_t>(id)].load(std::memory_order_acquire) == 0)
            break;
        filing.matchPositionsFiled = j;
        if (id < 0)
            continue;
        if (store.state(id) == TextureStore::State::Failed) {
            prepared.failedPositions.insert(j);
            continue;
        }
        int cls = record(id).matchClass;
        if (cls < 0) {
            const auto digest = store.digest(id);
            if (!digest)
                continue;
            const auto [it, added] = filing.matchClassByKey.try_emplace(
                classKeyOf(*digest), static_cast<int>(prepared.classes.match.size()));
            if (added) {
                prepared.classes.match.push_back(MatchClass{digest, {}, {}});
                prepared.classes.matchIndex.add(it->second, digest);
            }
            cls = it->second;
            prepared.classes.match[static_cast<std::size_t>(cls)].members.push_back(id);
            record(id).matchClass = cls;
        }
        prepared.classes.match[static_cast<std::size_t>(cls)].positions.push_back(j);
    }
    return filed;
}

bool FastRun::Impl::prepare()
{
    // Fewer workers where memory is short, and no picture larger than what the process may have.
    const DecodeMemoryGate::MemoryLimits limits = DecodeMemoryGate::processLimits();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int asked = options.jobs > 0 ? options.jobs : cores;
    const int jobs = DecodeMemoryGate::workersFor(options.jobs, cores, limits);
    if (jobs < asked) {
        host.noteResources(std::to_string(jobs) + " decoding threads instead of " + std::to_string(asked) + ": "
            + std::to_string(DecodeMemoryGate::memoryAvailable(limits) >> 20) + " MiB of memory available");
    }
    workers.pool = std::make_unique<DecodePool>(jobs);
    const PngLimits bounded = DecodeMemoryGate::boundedByMemory(PngLimits{}, limits);
    for (int w = 0; w <= workers.pool->jobs(); ++w) {
        workers.decoders.push_back(std::make_unique<cPNG>());
        workers.decoders.back()->setLimits(bounded);
    }
    if (!buildLists())
        return false;

    std::vector<int> sourceIds;
    std::vector<int> matchIds;
    {
        std::vector<char> seen(static_cast<std::size_t>(store.size()), 0);
        for (const int id : prepared.lists.sourceIdAt) {
            if (id >= 0 && !seen[static_cast<std::size_t>(id)]) {
                seen[static_cast<std::size_t>(id)] = 1;
                sourceIds.push_back(id);
            }
        }
        for (const int id : prepared.lists.matchIdAt) {
            if (id >= 0 && !seen[static_cast<std::size_t>(id)]) {
                seen[static_cast<std::size_t>(id)] = 1;
                matchIds.push_back(id);
            }
        }
    }
    const auto seconds
        = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    figures.decodeStart = Clock::now();
    Lookups found;
    filesToDecode = sourceIds.size() + matchIds.size();
    filesDecoded = 0;
    const bool decoded = decodeLists(sourceIds, matchIds, found);
    events.showSettled(settledByDecoding());
    if (options.onDecoding && filesToDecode > 0)
        options.onDecoding(filesDecoded.load(), filesToDecode);
    filesToDecode = 0;
    if (!decoded || !fileTheRest())
        return false;
    // Sealing a large index takes a while in one piece: the events come just before it.
    if (!events.letRun())
        return false;
    prepared.classes.matchIndex.seal();
    if (!events.poll())
        return false;
    figures.phaseSeconds[1] = seconds(figures.decodeStart) - figures.phaseSeconds[0];
    const auto from = Clock::now();
    if (!findPairs(std::move(found)) || (options.releaseMemory && !releaseWorkers()))
        return false;
    if (!options.releaseMemory)
        startDiscardingWorkerBuffers();
    figures.phaseSeconds[2] = seconds(from);
    walk.emplace(prepared,
        fastrun::FastRunWalk::Run{
            host, sourceList, matchList, state, effects, events, store, runDecoder(), figures, options.onMatch});
    figures.walkStart = Clock::now();
    return true;
}
