#include "matching/FastRun.h"
#include "matching/SourceTurnEnd.h"

#include "files/modFiles.h"
#include "lists/TextureList.h"
#include "matching/ApplyOperation.h"
#include "matching/DecodePool.h"
#include "matching/FastMatchIndex.h"
#include "matching/Pacing.h"
#include "matching/ProgressText.h"
#include "matching/ReportLine.h"
#include "matching/RunHost.h"
#include "matching/RunState.h"
#include "png/cPNG.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// Identical pictures (same size, same hash of all rows) form one class: they match the same textures, so
// the index holds one item per class and a verdict is worked out once per pair of classes.
struct ClassKey
{
    int width;
    int height;
    FastDigest::Hash hash;
    friend bool operator==(const ClassKey&, const ClassKey&) = default;
};

struct ClassKeyHasher
{
    std::size_t operator()(const ClassKey& key) const
    {
        return static_cast<std::size_t>(key.hash.low ^ key.hash.high ^ (static_cast<uint64_t>(key.width) << 40)
            ^ (static_cast<uint64_t>(key.height) << 20));
    }
};

ClassKey classKeyOf(const FastDigest& digest)
{
    const FastDigest::Hash* full = digest.topRowsHash(digest.height);
    return ClassKey{digest.width, digest.height, full ? *full : FastDigest::Hash{}};
}

struct SourceClass
{
    std::shared_ptr<const FastDigest> digest;
    std::vector<int> members; // path ids
    std::vector<int> matchClasses; // Match classes that match this picture, as the files stood when decoded
};

struct MatchClass
{
    std::shared_ptr<const FastDigest> digest;
    std::vector<int> members; // path ids
    std::vector<int32_t> positions; // Match list positions, ascending
    std::size_t firstLive = 0; // positions before it are matched or changed
};

struct PairHit
{
    int sourceClass;
    int matchClass;
    bool equalRows;
};

// A Source class that matches a Match path, found while that path was decoded.
struct PathHit
{
    int matchId;
    int sourceClass;
};

QString crlf()
{
    return QLatin1String(kCrLf);
}

} // namespace

class FastRun::Impl
{
public:
    Impl(RunHost& host, TextureList& sourceList, TextureList& matchList, RunState& state, const FastRunOptions& options)
        : host(host)
        , sourceList(sourceList)
        , matchList(matchList)
        , state(state)
        , options(options)
        , store(options.pixelBudget)
        , sourceIndex(state.Tolerance, state.IgnoreStretch)
        , matchIndex(state.Tolerance, state.IgnoreStretch)
    { }

    bool run(const PacedTurn& pacedTurn);

    RunHost& host;
    TextureList& sourceList;
    TextureList& matchList;
    RunState& state;
    FastRunOptions options;

    TextureStore store;
    std::unique_ptr<DecodePool> pool;
    std::vector<std::unique_ptr<cPNG>> decoders; // one per worker, then one for the run's thread
    std::vector<Surface> workerSurfaces; // by worker, while the files are decoded
    std::vector<Surface> workerSourceSurfaces;
    bool prepared = false;

    std::vector<int> sourceIdAt; // by Source position - 1; -1 for folder entries
    std::vector<int> matchIdAt; // by Match position - 1
    std::vector<std::vector<int32_t>> matchPositionsOf; // by path id
    std::vector<int> sourceClassOf; // by path id, -1 when none
    std::vector<int> matchClassOf;
    std::vector<char> changed; // by path id: touched by the run's own operation since it was decoded
    std::map<modFiles::FileIdentity, std::vector<int>> idsByIdentity;
    std::vector<std::optional<modFiles::FileIdentity>> identities; // by path id, until indexed

    std::vector<SourceClass> sourceClasses;
    std::vector<MatchClass> matchClasses;
    FastMatchIndex sourceIndex;
    FastMatchIndex matchIndex;

    // What the Match decode found for each path it decoded (by worker), so the pairs need no second query.
    std::vector<std::vector<PathHit>> pathHits;
    std::vector<char> queried; // by path id

    std::set<int32_t> failedPositions; // Match positions of unchanged paths that cannot be opened
    std::set<int32_t> changedPositions; // Match positions of changed paths, judged one by one

    Clock::time_point lastEvents = Clock::now();
    std::size_t pixelComparisons = 0;
    double phaseSeconds[4] = {0, 0, 0, 0};
    Clock::time_point walkStart;
    std::optional<FastRunStats> finalStats; // taken before the run lets go of what it knew

    // Per Source turn.
    int32_t sourceMatches = 0;
    bool stopSource = false;
    int64_t turnStartCount = 0;
    std::shared_ptr<const FastDigest> turnDigest;
    std::shared_ptr<const Surface> turnPixels;
    int turnSourceId = -1;

    cPNG& runDecoder() { return *decoders.back(); }

    // --- Events -------------------------------------------------------------------------------------------
    // Lets the window's events run when due; false when an abort was confirmed (the flag is then cleared).
    [[nodiscard]] bool eventsDue() const { return Clock::now() - lastEvents >= options.eventInterval; }
    [[nodiscard]] bool letEventsRun();
    [[nodiscard]] bool pollPhase();
    // How often the run's thread looks in while the workers decode: a fraction of the interval, so that the
    // events run close to when they are due, however long the step before took.
    [[nodiscard]] std::chrono::milliseconds pollSlice() const
    {
        return std::max(std::chrono::milliseconds(1), options.eventInterval / 4);
    }
    void updateProgress();

    // --- Preparation --------------------------------------------------------------------------------------
    [[nodiscard]] bool prepare();
    void buildLists();
    void indexIdentities();
    [[nodiscard]] bool decodeAll(const std::vector<int>& ids, bool matchSide);
    void buildSourceClasses();
    void buildMatchClasses();
    [[nodiscard]] bool findPairs();
    [[nodiscard]] bool releaseWorkers();
    [[nodiscard]] bool releaseAll();
    [[nodiscard]] FastRunStats collectStats() const;

    // --- The walk -----------------------------------------------------------------------------------------
    [[nodiscard]] bool fastTurn(int32_t i);
    [[nodiscard]] bool pacedTurnAndForget(int32_t i, const PacedTurn& pacedTurn);
    [[nodiscard]] bool loadTurnSource(int32_t i);
    [[nodiscard]] std::vector<int> freshMatchClasses();
    [[nodiscard]] bool turnMatchesClass(const MatchClass& matchClass);
    [[nodiscard]] const Surface* turnSurface();
    void reportOpenError(const TextureEntry& entry);
    void matchOpenFailed(int32_t j);
    // A changed Match path at position j: decodes it as it is now. True when it matches the turn's Source;
    // false for a mismatch or after reporting that it cannot be opened.
    [[nodiscard]] bool judgeChanged(int32_t j);
    void recordMatch(int32_t i, int32_t j);
    void applyOperation(int32_t i, int32_t j);
    void forgetTouched(const std::vector<std::string>& paths);
    void markChanged(int id);
    [[nodiscard]] std::vector<std::string> touchedPaths(
        const std::string& sourcePath, const std::string& matchPath) const;
    void endTurn(int32_t i);
    [[nodiscard]] int32_t firstLive(MatchClass& matchClass);
    [[nodiscard]] bool positionLive(int32_t j) const;
};

// --- Events ---------------------------------------------------------------------------------------------------

bool FastRun::Impl::letEventsRun()
{
    lastEvents = Clock::now();
    updateProgress();
    host.processEvents();
    if (!state.RunActive && !state.AbortRequested)
        PauseWait(host, state);
    lastEvents = Clock::now();
    if (state.AbortRequested) {
        state.AbortRequested = false;
        return false;
    }
    return true;
}

bool FastRun::Impl::pollPhase()
{
    if (!eventsDue())
        return true;
    return letEventsRun();
}

void FastRun::Impl::updateProgress()
{
    host.setProgressValue(ProgressValue(state.ScannedCount, state.TotalPairs));
    host.setProgressValueAndMaximum(host.progressValue(), host.progressMaximum());
    host.setPanelText(StatusPanel::Matches, QStringLiteral("Matches: ") + QString::number(state.MatchCount));
    host.setPanelText(StatusPanel::Scanned,
        QStringLiteral("Scanned: ") + ScannedPercentText(state.ScannedCount, state.TotalPairs) + QStringLiteral("%"));
    host.setProgressTooltip(QStringLiteral("Scanned: ") + GroupedCountText(state.ScannedCount) + QStringLiteral(" of ")
        + GroupedCountText(state.TotalPairs));
}

// --- Preparation ----------------------------------------------------------------------------------------------

void FastRun::Impl::buildLists()
{
    sourceIdAt.assign(static_cast<std::size_t>(state.N), -1);
    matchIdAt.assign(static_cast<std::size_t>(state.M), -1);
    for (int32_t i = 1; i <= state.N; ++i) {
        const TextureEntry* entry = sourceList.EntryAt(i);
        if (entry != nullptr && entry->ImageKey() != StateKey::Dir)
            sourceIdAt[static_cast<std::size_t>(i - 1)] = store.intern(entry->Tag());
    }
    for (int32_t j = 1; j <= state.M; ++j) {
        const TextureEntry* entry = matchList.EntryAt(j);
        if (entry != nullptr && entry->ImageKey() != StateKey::Dir)
            matchIdAt[static_cast<std::size_t>(j - 1)] = store.intern(entry->Tag());
    }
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
}

void FastRun::Impl::indexIdentities()
{
    // The same file may be listed under different spellings or links; an operation on one of them changes
    // them all. The decode tasks took each path's identity.
    for (std::size_t id = 0; id < identities.size(); ++id) {
        if (identities[id])
            idsByIdentity[*identities[id]].push_back(static_cast<int>(id));
    }
    identities.clear();
}

bool FastRun::Impl::decodeAll(const std::vector<int>& ids, bool matchSide)
{
    std::vector<std::size_t> comparisons(static_cast<std::size_t>(pool->jobs()), 0);
    // Each worker decodes into surfaces of its own, kept for both sides, so most files cost no allocation.
    std::vector<Surface>& scratch = workerSurfaces;
    std::vector<Surface>& sourceScratch = workerSourceSurfaces;
    scratch.resize(static_cast<std::size_t>(pool->jobs()));
    sourceScratch.resize(static_cast<std::size_t>(pool->jobs()));
    if (matchSide) {
        pathHits.assign(static_cast<std::size_t>(pool->jobs()), {});
        queried.assign(static_cast<std::size_t>(store.size()), 0);
    }
    const int tolerance = state.Tolerance;
    const std::function<void(std::size_t, int)> task = [&](std::size_t k, int worker) {
        const int id = ids[k];
        if (store.state(id) != TextureStore::State::Unknown)
            return;
        Surface& surface = scratch[static_cast<std::size_t>(worker)];
        cPNG& decoder = *decoders[static_cast<std::size_t>(worker)];
        const bool decoded = store.decodeInto(id, decoder, surface);
        if (const auto& fileId = decoder.lastFileId())
            identities[static_cast<std::size_t>(id)] = modFiles::FileIdentity{fileId->device, fileId->inode};
        if (!decoded || !matchSide)
            return;
        const auto digest = store.digest(id);
        if (!digest)
            return;
        // The Source pictures this one matches. Pairs that only their pixels can settle are compared now,
        // while this picture is at hand; the Source side is decoded again for it (and kept a while, for the
        // other Match pictures that need it, once a second one has).
        auto& hits = pathHits[static_cast<std::size_t>(worker)];
        sourceIndex.forEachCandidate(*digest, [&](int sc, bool equalRows) {
            bool matched = equalRows;
            if (!matched && tolerance > 0) {
                std::shared_ptr<const Surface> holder;
                const Surface* sourcePixels
                    = store.comparisonPixels(sourceClasses[static_cast<std::size_t>(sc)].members.front(),
                        *decoders[static_cast<std::size_t>(worker)], sourceScratch[static_cast<std::size_t>(worker)],
                        holder);
                ++comparisons[static_cast<std::size_t>(worker)];
                matched
                    = sourcePixels != nullptr && surfacesMatch(*sourcePixels, surface, tolerance, state.IgnoreStretch);
            }
            if (matched)
                hits.push_back(PathHit{id, sc});
        });
        queried[static_cast<std::size_t>(id)] = 1;
    };
    const bool done = pool->forEach(
        ids.size(), task, [this] { return pollPhase(); }, pollSlice());
    for (const std::size_t n : comparisons)
        pixelComparisons += n;
    return done;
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

void FastRun::Impl::buildMatchClasses()
{
    std::unordered_map<ClassKey, int, ClassKeyHasher> byKey;
    for (int32_t j = 1; j <= state.M; ++j) {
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
}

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
            if (surfacesMatch(*sourcePixels, *matchPixels, state.Tolerance, state.IgnoreStretch))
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
    workerSurfaces.clear();
    workerSourceSurfaces.clear();
    return true;
}

bool FastRun::Impl::prepare()
{
    prepared = true;
    pool = std::make_unique<DecodePool>(options.jobs);
    for (int w = 0; w <= pool->jobs(); ++w)
        decoders.push_back(std::make_unique<cPNG>());
    buildLists();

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
    auto from = Clock::now();
    if (!decodeAll(sourceIds, false))
        return false;
    buildSourceClasses();
    sourceIndex.seal();
    phaseSeconds[0] = seconds(from);
    from = Clock::now();
    if (!decodeAll(matchIds, true))
        return false;
    buildMatchClasses();
    matchIndex.seal();
    indexIdentities();
    phaseSeconds[1] = seconds(from);
    from = Clock::now();
    if (!findPairs() || !releaseWorkers())
        return false;
    phaseSeconds[2] = seconds(from);
    walkStart = Clock::now();
    return true;
}

bool FastRun::Impl::releaseAll()
{
    // Tens of thousands of digests and paths: they go piece by piece with the events let in between, so that
    // the window does not stand still at the end of the run.
    finalStats = collectStats();
    const std::function<void()> pieces[] = {
        [this] { std::vector<SourceClass>().swap(sourceClasses); },
        [this] { std::vector<MatchClass>().swap(matchClasses); },
        [this] { std::map<modFiles::FileIdentity, std::vector<int>>().swap(idsByIdentity); },
        [this] { sourceIndex.clear(); },
        [this] { matchIndex.clear(); },
        [this] { store.clear(); },
    };
    for (const auto& piece : pieces) {
        piece();
        if (!pollPhase())
            return false;
    }
    return true;
}

bool FastRun::Impl::releaseWorkers()
{
    // What the workers hold (tens of megabytes each) goes now, between passes of the window's events, rather
    // than all at once when the run ends.
    pool.reset();
    for (std::size_t w = 0; w + 1 < decoders.size(); ++w) {
        decoders[w].reset();
        if (!pollPhase())
            return false;
    }
    return true;
}

// --- The walk -------------------------------------------------------------------------------------------------

bool FastRun::Impl::positionLive(int32_t j) const
{
    const TextureEntry* entry = matchList.EntryAt(j);
    return entry != nullptr && entry->ImageKey() != StateKey::Dir && entry->ImageKey() != StateKey::Match;
}

int32_t FastRun::Impl::firstLive(MatchClass& matchClass)
{
    while (matchClass.firstLive < matchClass.positions.size()) {
        const int32_t j = matchClass.positions[matchClass.firstLive];
        const int id = matchIdAt[static_cast<std::size_t>(j - 1)];
        if (positionLive(j) && !changed[static_cast<std::size_t>(id)])
            return j;
        ++matchClass.firstLive;
    }
    return INT32_MAX;
}

void FastRun::Impl::reportOpenError(const TextureEntry& entry)
{
    // What loading writes, then the loop's own line.
    host.appendReport(ReportLine(host.timeOfDay(),
        QStringLiteral("] [!] Error loading file'") + displayText(entry.Text()) + QStringLiteral("'!")));
    host.appendReport(
        QStringLiteral("[!] Error: Can't open file '") + displayText(entry.Tag()) + QStringLiteral("'!") + crlf());
}

void FastRun::Impl::matchOpenFailed(int32_t j)
{
    TextureEntry* entry = matchList.EntryAt(j);
    if (entry == nullptr)
        return;
    entry->setImageKey(StateKey::Error);
    ++state.ErrorCount;
    reportOpenError(*entry);
}

bool FastRun::Impl::loadTurnSource(int32_t i)
{
    TextureEntry* entry = sourceList.EntryAt(i);
    const int id = sourceIdAt[static_cast<std::size_t>(i - 1)];
    turnSourceId = id;
    turnPixels.reset();
    turnDigest.reset();
    if (changed[static_cast<std::size_t>(id)] || store.state(id) == TextureStore::State::Unknown)
        turnPixels = store.decode(id, runDecoder(), false);
    if (store.state(id) != TextureStore::State::Ready) {
        entry->setImageKey(StateKey::Error);
        ++state.ErrorCount;
        reportOpenError(*entry);
        return false;
    }
    turnDigest = store.digest(id);
    state.CurrentSourceEntry = i;
    entry->setImageKey(StateKey::Next);
    return true;
}

const Surface* FastRun::Impl::turnSurface()
{
    if (!turnPixels)
        turnPixels = store.pixels(turnSourceId, runDecoder(), false);
    return turnPixels.get();
}

bool FastRun::Impl::turnMatchesClass(const MatchClass& matchClass)
{
    const FastDigest& match = *matchClass.digest;
    if (!sizesCanMatch(turnDigest->width, turnDigest->height, match.width, match.height, state.IgnoreStretch))
        return false;
    if (digestsShowEqualRows(*turnDigest, match))
        return true;
    if (state.Tolerance == 0 || !digestsMayMatch(*turnDigest, match, state.Tolerance))
        return false;
    const Surface* source = turnSurface();
    std::shared_ptr<const Surface> pixels;
    for (const int member : matchClass.members) {
        if (!changed[static_cast<std::size_t>(member)]) {
            pixels = store.pixels(member, runDecoder(), true);
            break;
        }
    }
    if (source == nullptr || !pixels)
        return false;
    ++pixelComparisons;
    return surfacesMatch(*source, *pixels, state.Tolerance, state.IgnoreStretch);
}

std::vector<int> FastRun::Impl::freshMatchClasses()
{
    // The turn's Source file changed during the run: its verdicts are worked out now, against the Match
    // pictures as they were decoded (changed Match paths are judged one by one anyway).
    std::vector<int> classes;
    std::vector<int> candidates;
    matchIndex.forEachCandidate(*turnDigest, [&](int mc, bool) { candidates.push_back(mc); });
    for (const int mc : candidates) {
        if (turnMatchesClass(matchClasses[static_cast<std::size_t>(mc)]))
            classes.push_back(mc);
    }
    return classes;
}

bool FastRun::Impl::judgeChanged(int32_t j)
{
    const int id = matchIdAt[static_cast<std::size_t>(j - 1)];
    if (store.state(id) == TextureStore::State::Unknown)
        (void)store.decode(id, runDecoder(), true);
    const auto digest = store.digest(id);
    if (!digest) {
        matchOpenFailed(j);
        return false;
    }
    const FastDigest& match = *digest;
    if (!sizesCanMatch(turnDigest->width, turnDigest->height, match.width, match.height, state.IgnoreStretch))
        return false;
    if (digestsShowEqualRows(*turnDigest, match))
        return true;
    if (state.Tolerance == 0 || !digestsMayMatch(*turnDigest, match, state.Tolerance))
        return false;
    const Surface* source = turnSurface();
    const auto pixels = store.pixels(id, runDecoder(), true);
    if (source == nullptr || !pixels)
        return false;
    ++pixelComparisons;
    return surfacesMatch(*source, *pixels, state.Tolerance, state.IgnoreStretch);
}

void FastRun::Impl::recordMatch(int32_t i, int32_t j)
{
    if (TextureEntry* candidate = matchList.EntryAt(j))
        candidate->setImageKey(StateKey::Match);
    TextureEntry* source = sourceList.EntryAt(i);
    if (state.MultipleMatchesOn) {
        source->setImageKey(sourceMatches == 0 ? StateKey::NextMatch : StateKey::NextMMatch);
    } else {
        source->setImageKey(StateKey::Match);
        state.ScannedCount = int64_t{state.M} * i - 1;
    }
    ++state.MatchCount;
    ++sourceMatches;
}

std::vector<std::string> FastRun::Impl::touchedPaths(const std::string& sourcePath, const std::string& matchPath) const
{
    std::vector<std::string> paths;
    const std::string sourceName = modFiles::GetFileName(sourcePath);
    std::string target
        = state.MirrorFolder.empty() ? sourcePath : modFiles::AddBackslash(state.MirrorFolder) + sourceName;
    switch (state.Operation) {
    case OperationKind::Report:
        break;
    case OperationKind::Convert:
        paths.push_back(target);
        if (!state.OutputFolder.empty()) {
            target = modFiles::AddBackslash(state.OutputFolder) + sourceName;
            paths.push_back(target);
        }
        paths.push_back(modFiles::GetParentFolder(target) + modFiles::GetFileName(matchPath));
        break;
    case OperationKind::Copy:
        paths.push_back(modFiles::AddBackslash(state.OutputFolder) + sourceName);
        break;
    case OperationKind::Delete:
        paths.push_back(target);
        break;
    }
    return paths;
}

void FastRun::Impl::markChanged(int id)
{
    if (id < 0 || changed[static_cast<std::size_t>(id)])
        return;
    changed[static_cast<std::size_t>(id)] = 1;
    for (const int32_t j : matchPositionsOf[static_cast<std::size_t>(id)]) {
        failedPositions.erase(j);
        changedPositions.insert(j);
    }
}

void FastRun::Impl::forgetTouched(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        const int id = store.invalidate(path);
        if (id >= 0) {
            markChanged(id);
        }
        // The same file under another spelling (before the operation, or the file that now stands there).
        if (const auto identity = modFiles::fileIdentity(path)) {
            const auto it = idsByIdentity.find(*identity);
            if (it != idsByIdentity.end()) {
                for (const int other : it->second) {
                    (void)store.invalidate(store.path(other));
                    markChanged(other);
                }
            }
        }
    }
}

void FastRun::Impl::applyOperation(int32_t i, int32_t j)
{
    const std::string sourcePath = sourceList.EntryAt(i)->Tag();
    const std::string matchPath = matchList.EntryAt(j)->Tag();
    const std::vector<std::string> touched = touchedPaths(sourcePath, matchPath);
    if (!touched.empty()) {
        // Later comparisons of this turn still see the Source picture as it was loaded.
        if (state.MultipleMatchesOn && state.Tolerance > 0)
            (void)turnSurface();
        forgetTouched(touched); // the files as they stand before the operation
    }
    const bool ok
        = ApplyOperation(host, sourcePath, matchPath, state.Operation, {state.MirrorFolder, state.OutputFolder});
    if (!touched.empty())
        forgetTouched(touched); // and after it
    if (options.onMatch)
        options.onMatch(sourcePath, matchPath, ok);

    TextureEntry* styled = sourceList.EntryAt(i);
    if (!ok) {
        styled->setImageKey(StateKey::Error);
        ++state.ErrorCount;
        if (state.MultipleMatchesOn)
            state.ScannedCount = int64_t{state.M} * i - 1;
        stopSource = true;
        return;
    }
    if (state.Operation == OperationKind::Convert)
        styled->setForeColor(state.MirrorFolder.empty() ? kConvertedColor : kMirrorConvertedColor);
    else if (state.Operation == OperationKind::Delete)
        styled->setForeColor(kDeletedColor);
    if (!state.OutputFolder.empty())
        styled->setBold(true);
}

void FastRun::Impl::endTurn(int32_t i)
{
    TextureEntry* source = sourceList.EntryAt(i);
    SettleSourceTurnKey(*source);
    sourceMatches = 0;
    stopSource = false;
    turnDigest.reset();
    turnPixels.reset();
    turnSourceId = -1;
}

bool FastRun::Impl::fastTurn(int32_t i)
{
    const int32_t M = state.M;
    if (!loadTurnSource(i)) {
        endTurn(i);
        return true;
    }
    turnStartCount = state.ScannedCount;
    const int sourceId = sourceIdAt[static_cast<std::size_t>(i - 1)];
    const int sc = sourceClassOf[static_cast<std::size_t>(sourceId)];
    std::vector<int> classes = (changed[static_cast<std::size_t>(sourceId)] || sc < 0)
        ? freshMatchClasses()
        : sourceClasses[static_cast<std::size_t>(sc)].matchClasses;

    // The loop's state just before Match step j: steps 1 .. j - 1 counted.
    const auto eventsBefore = [&](int32_t j) {
        if (!eventsDue())
            return true;
        state.ScannedCount = turnStartCount + (j - 1);
        const bool goOn = letEventsRun();
        return goOn;
    };

    bool leftEarly = false;
    if (!state.MultipleMatchesOn) {
        int32_t best = INT32_MAX;
        for (const int mc : classes)
            best = std::min(best, firstLive(matchClasses[static_cast<std::size_t>(mc)]));
        auto failedIt = failedPositions.begin();
        auto changedIt = changedPositions.begin();
        for (;;) {
            const int32_t nextFailed = failedIt == failedPositions.end() ? INT32_MAX : *failedIt;
            const int32_t nextChanged = changedIt == changedPositions.end() ? INT32_MAX : *changedIt;
            const int32_t j = std::min({best, nextFailed, nextChanged});
            if (j == INT32_MAX)
                break;
            if (!eventsBefore(j))
                return false;
            if (j == nextChanged && j != best) {
                ++changedIt;
                if (!positionLive(j) || !judgeChanged(j))
                    continue;
            } else if (j == nextFailed && j != best) {
                ++failedIt;
                if (positionLive(j))
                    matchOpenFailed(j);
                continue;
            }
            recordMatch(i, j);
            applyOperation(i, j);
            leftEarly = true;
            break;
        }
    } else {
        std::set<int32_t> pending(failedPositions.begin(), failedPositions.end());
        pending.insert(changedPositions.begin(), changedPositions.end());
        for (const int mc : classes) {
            MatchClass& matchClass = matchClasses[static_cast<std::size_t>(mc)];
            (void)firstLive(matchClass);
            for (std::size_t k = matchClass.firstLive; k < matchClass.positions.size(); ++k)
                pending.insert(matchClass.positions[k]);
        }
        while (!pending.empty()) {
            const int32_t j = *pending.begin();
            pending.erase(pending.begin());
            if (!positionLive(j))
                continue;
            if (!eventsBefore(j))
                return false;
            const int id = matchIdAt[static_cast<std::size_t>(j - 1)];
            bool matched = false;
            if (changed[static_cast<std::size_t>(id)]) {
                matched = judgeChanged(j);
            } else if (store.state(id) == TextureStore::State::Failed) {
                matchOpenFailed(j);
            } else {
                matched = true; // a member of a class that matches this picture
            }
            if (!matched)
                continue;
            recordMatch(i, j);
            const std::size_t changedBefore = changedPositions.size();
            applyOperation(i, j);
            if (stopSource) {
                leftEarly = true;
                break;
            }
            if (changedPositions.size() != changedBefore) {
                for (auto it = changedPositions.upper_bound(j); it != changedPositions.end(); ++it)
                    pending.insert(*it);
            }
        }
    }

    state.ScannedCount = leftEarly ? int64_t{M} * i : turnStartCount + M;
    endTurn(i);
    return true;
}

bool FastRun::Impl::pacedTurnAndForget(int32_t i, const PacedTurn& pacedTurn)
{
    // Which Match entries this turn matches shows in their keys; their pairs are what its operations touched.
    std::vector<char> before(static_cast<std::size_t>(state.M), 0);
    for (int32_t j = 1; j <= state.M; ++j)
        before[static_cast<std::size_t>(j - 1)] = positionLive(j) ? 1 : 0;
    const bool goOn = pacedTurn(i);
    if (prepared && state.Operation != OperationKind::Report) {
        const TextureEntry* source = sourceList.EntryAt(i);
        for (int32_t j = 1; j <= state.M && source != nullptr; ++j) {
            const TextureEntry* entry = matchList.EntryAt(j);
            if (before[static_cast<std::size_t>(j - 1)] && entry != nullptr && entry->ImageKey() == StateKey::Match)
                forgetTouched(touchedPaths(source->Tag(), entry->Tag()));
        }
    }
    lastEvents = Clock::now();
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
        if (!prepared && !prepare())
            return false;
        if (eventsDue() && !letEventsRun())
            return false;
        if (!fastTurn(i))
            return false;
    }
    updateProgress();
    if (!prepared)
        return true;
    phaseSeconds[3] = std::chrono::duration<double>(Clock::now() - walkStart).count();
    return releaseAll();
}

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
    return m_impl->finalStats ? *m_impl->finalStats : m_impl->collectStats();
}

FastRunStats FastRun::Impl::collectStats() const
{
    FastRunStats stats;
    stats.decodes = store.decodeCount();
    stats.distinctFiles = static_cast<std::size_t>(store.size());
    stats.pixelComparisons = pixelComparisons;
    stats.peakKeptBytes = store.peakKeptBytes();
    stats.sourceSeconds = phaseSeconds[0];
    stats.matchSeconds = phaseSeconds[1];
    stats.pairSeconds = phaseSeconds[2];
    stats.walkSeconds = phaseSeconds[3];
    return stats;
}
