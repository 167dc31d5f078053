#pragma once

// The fast run's inner workings, shared by its source files: the preparation (decoding and pairing), the
// walk in the loop's order, and the operations' bookkeeping.
#include "matching/FastRun.h"
#include "matching/FastRunEvents.h"
#include "matching/SourceTurnEnd.h"

#include "files/modFiles.h"
#include "lists/TextureList.h"
#include "matching/ApplyOperation.h"
#include "matching/DecodePool.h"
#include "matching/FastMatchIndex.h"
#include "matching/Pacing.h"
#include "matching/PictureRows.h"
#include "matching/ProgressText.h"
#include "matching/ReportLine.h"
#include "matching/RunEffects.h"
#include "matching/RunHost.h"
#include "matching/RunState.h"
#include "matching/TextureLoader.h"
#include "png/cPNG.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace fastrun {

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

inline ClassKey classKeyOf(const FastDigest& digest)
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

// What the run knows of one path (a file listed in either list, under one spelling), by path id.
struct PathRecord
{
    int sourceClass = -1; // -1 when none
    int matchClass = -1;
    bool changed = false; // touched by the run's own operation since it was decoded
};

// The lists in path ids: stage one's result, which every later stage reads.
struct PathLists
{
    std::vector<int> sourceIdAt; // by Source position - 1; -1 for folder entries
    std::vector<int> matchIdAt; // by Match position - 1
    std::vector<PathRecord> records; // by path id
    // The Match positions that list path id, ascending: matchPositions[matchPositionsFrom[id] ..
    // matchPositionsFrom[id + 1]). One table for all paths, as most are listed once or not at all.
    std::vector<int32_t> matchPositionsFrom;
    std::vector<int32_t> matchPositions;

    [[nodiscard]] std::span<const int32_t> matchPositionsOf(int id) const
    {
        const auto k = static_cast<std::size_t>(id);
        const auto from = static_cast<std::size_t>(matchPositionsFrom[k]);
        return {matchPositions.data() + from, static_cast<std::size_t>(matchPositionsFrom[k + 1]) - from};
    }
};

// The decode workers and what each keeps from file to file.
struct Workers
{
    std::unique_ptr<DecodePool> pool;
    std::vector<std::unique_ptr<cPNG>> decoders; // one per worker, then one for the run's thread
    std::vector<Surface> surfaces; // by worker, while the files are decoded
    std::vector<Surface> sourceSurfaces;
    // What those surfaces hold at the store's memory gate (by worker), given back with a large surface.
    std::vector<DecodeMemoryGate::Ticket> surfaceTickets;
    std::vector<DecodeMemoryGate::Ticket> sourceTickets;
};

// Identical pictures of each list, and the indexes that find the classes a picture may match.
struct PictureClasses
{
    PictureClasses(uint8_t tolerance, bool ignoreStretch)
        : sourceIndex(tolerance, ignoreStretch)
        , matchIndex(tolerance, ignoreStretch)
    { }

    std::vector<SourceClass> source;
    std::vector<MatchClass> match;
    FastMatchIndex sourceIndex;
    FastMatchIndex matchIndex;
};

// What the run's thread files while the workers decode: Source and Match positions into classes and the paths'
// identities, as their decodes finish.
struct Filing
{
    std::unique_ptr<std::atomic<uint8_t>[]> decodeOver; // by path id: its decode task has finished
    std::vector<std::optional<modFiles::FileIdentity>> identities; // by path id, until indexed
    std::unordered_map<ClassKey, int, ClassKeyHasher> matchClassByKey;
    std::unordered_map<ClassKey, int, ClassKeyHasher> sourceClassByKey; // until the Source index is sealed
    std::size_t sourcePositionsFiled = 0;
    int32_t matchPositionsFiled = 0;
    std::size_t identitiesIndexed = 0;
};

// What the Match decode found for each path it decoded (by worker), so that the pairs need no second query:
// the decode's result, which finding the pairs takes.
struct Lookups
{
    std::vector<std::vector<PathHit>> pathHits;
    std::vector<char> queried; // by path id
    // Comparisons put off because the Source picture was dropped from the store since it was last compared
    // (by worker): settled later, a group of Source pictures at a time, each decoded once for the group.
    std::vector<std::vector<PathHit>> putOff;
};

// A path id under the identity of the file it named when decoded.
struct IdentityId
{
    modFiles::FileIdentity identity;
    int id;
    friend auto operator<=>(const IdentityId&, const IdentityId&) = default;
};

// What the walk keeps across turns besides the classes.
struct WalkState
{
    std::vector<IdentityId> idsByIdentity; // sorted once every decoded path is filed
    std::set<int32_t> failedPositions; // Match positions of unchanged paths that cannot be opened
    std::set<int32_t> changedPositions; // Match positions of changed paths, judged one by one
};

// The Source turn under way.
struct Turn
{
    int64_t startCount = 0;
    std::shared_ptr<const FastDigest> digest;
    std::shared_ptr<const Surface> pixels;
    int sourceId = -1;
    std::optional<modFiles::FileStamp> stamp; // of the Source file, as its decode opened it
};

// The work figures as the run goes.
struct Figures
{
    std::size_t pixelComparisons = 0;
    std::atomic<std::size_t> digestTests{0}; // added to once per query, from any thread
    double phaseSeconds[4] = {0, 0, 0, 0};
    std::chrono::steady_clock::time_point decodeStart;
    std::chrono::steady_clock::time_point walkStart;
    std::optional<FastRunStats> final; // taken before the run lets go of what it knew
};

} // namespace fastrun

// The stages hand their results on: the lists in path ids (buildLists), the decoded files filed into classes
// and looked up (decodeLists, fileTheRest), the pairs of classes (findPairs), then the walk in the loop's
// order (fastTurn).
class FastRun::Impl
{
public:
    using Clock = fastrun::Clock;
    using SourceClass = fastrun::SourceClass;
    using MatchClass = fastrun::MatchClass;
    using PathHit = fastrun::PathHit;

    Impl(RunHost& host, TextureList& sourceList, TextureList& matchList, RunState& state, const FastRunOptions& options)
        : host(host)
        , sourceList(sourceList)
        , matchList(matchList)
        , state(state)
        , options(options)
        , effects(host, sourceList, matchList, state)
        , events(host, state, effects, options.eventInterval)
        , store(options.pixelBudget, options.decodingBytes)
        , classes(state.Tolerance, state.IgnoreStretch)
    {
        effects.useJournal(options.journal);
    }

    ~Impl() { awaitDiscarding(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool run(const PacedTurn& pacedTurn);

    RunHost& host;
    TextureList& sourceList;
    TextureList& matchList;
    RunState& state;
    FastRunOptions options;
    RunEffects effects;
    FastRunEvents events;

    TextureStore store;
    bool prepared = false;
    fastrun::PathLists lists;
    fastrun::Workers workers;
    fastrun::PictureClasses classes;
    fastrun::Filing filing;
    fastrun::WalkState walk;
    fastrun::Turn turn;
    fastrun::Figures figures;
    // While both lists are decoded: the files to decode, and those done (counted by the workers).
    std::size_t filesToDecode = 0;
    std::atomic<std::size_t> filesDecoded{0};
    std::thread discarding; // drives the workers' discarding of their buffers

    cPNG& runDecoder() { return *workers.decoders.back(); }
    fastrun::PathRecord& record(int id) { return lists.records[static_cast<std::size_t>(id)]; }
    [[nodiscard]] const fastrun::PathRecord& record(int id) const
    {
        return lists.records[static_cast<std::size_t>(id)];
    }
    // The largest surface a decode worker keeps for its next file (a 2048 x 2048 picture).
    static constexpr std::size_t kKeptSurfaceBytes = std::size_t{16} << 20;
    // The same for the surface a worker decodes Source pictures into for pixel comparisons: few files need
    // one, so it is kept only while small (a 512 x 512 picture), not on every core at the largest size seen.
    static constexpr std::size_t kKeptSourceSurfaceBytes = std::size_t{1} << 20;
    // Paths whose memory the store gives back between two looks at the events, as the run ends.
    static constexpr std::size_t kReleaseStep = 8192;

    // --- Preparation --------------------------------------------------------------------------------------
    [[nodiscard]] bool prepare();
    [[nodiscard]] bool buildLists();
    // They file the next positions (ids) in order, up to steps of them, stopping at one whose file is still
    // being decoded when decodedOnly; they return how many they filed. The Source pictures go into classes
    // and the Source index.
    std::size_t fileSourceClasses(std::size_t steps, bool decodedOnly);
    std::size_t fileIdentities(std::size_t steps, bool decodedOnly);
    std::size_t fileMatchPositions(std::size_t steps, bool decodedOnly);
    // What the workers left to file, with the events let in between.
    [[nodiscard]] bool fileTheRest();
    // The pairs the progress counts as settled by the files decoded so far.
    [[nodiscard]] int64_t settledByDecoding() const;
    // Decodes every path once, on the workers; found takes what the Match lookups found.
    [[nodiscard]] bool decodeLists(
        const std::vector<int>& sourceIds, const std::vector<int>& matchIds, fastrun::Lookups& found);
    // Decodes a path not yet decoded into the worker's surface; true when it could be.
    [[nodiscard]] bool decodeOne(int id, int worker);
    // Looks a decoded Match path up in the Source index (on a worker), with its picture when still at hand
    // (else null: decoded again if a comparison needs it); the pixel comparisons made.
    std::size_t lookUpMatch(int id, const Surface* surface, int worker, fastrun::Lookups& found);
    // Whether a Source picture matches the Match picture rows (on a worker): read from its kept runs, else
    // from the store's comparison pixels.
    [[nodiscard]] bool sourceMatches(int sourceId, const PictureRows& rows, int worker);
    // A worker's surfaces of very large pictures, and what they hold at the gate, given back: held on every
    // core, they would add up to gigabytes.
    void letGoOfLargeSurfaces(int worker);
    // The lookups the workers put off (by worker) and did not get back to, on all workers; comparisons made
    // are added to comparisons (by worker).
    [[nodiscard]] bool lookUpLeftOver(
        const std::vector<std::vector<int>>& deferred, std::vector<std::size_t>& comparisons, fastrun::Lookups& found);
    // Which Match classes match each Source class, into the classes; takes the decode's lookups.
    [[nodiscard]] bool findPairs(fastrun::Lookups found);
    // The pairs (by Source class, the Match classes) that the digests could not settle, by their pixels.
    [[nodiscard]] bool settleByPixels(const std::vector<std::vector<int>>& pending);
    // The comparisons the lookups put off, into found's hits; comparisons made are added (by worker).
    [[nodiscard]] bool settlePutOff(fastrun::Lookups& found, std::vector<std::size_t>& comparisons);
    // One group of them: pairs sorted by Source class.
    [[nodiscard]] bool settlePutOffGroup(
        std::span<const fastrun::PathHit> pairs, fastrun::Lookups& found, std::vector<std::size_t>& comparisons);
    [[nodiscard]] bool releaseWorkers();
    // For a run whose program ends right after it: the workers give back their buffers' pages side by side,
    // while the run's thread walks (else the system takes them back one by one on a single thread as the
    // program ends). awaitDiscarding waits until they have.
    void startDiscardingWorkerBuffers();
    void awaitDiscarding();
    [[nodiscard]] bool releaseAll();
    [[nodiscard]] FastRunStats collectStats() const;

    // --- The walk -----------------------------------------------------------------------------------------
    [[nodiscard]] bool fastTurn(int32_t i);
    // How a turn's walk over the Match positions ended.
    enum class WalkEnd
    {
        Through, // every position accounted for
        LeftEarly, // the turn ended at a match
        Aborted,
    };
    // The turn of Source row i against the Match classes that match it, without and with Multiple Matches.
    [[nodiscard]] WalkEnd walkToFirstMatch(int32_t i, const std::vector<int>& matching);
    [[nodiscard]] WalkEnd walkAllMatches(int32_t i, const std::vector<int>& matching);
    // Lets the events run when due, with the counts as the loop has them before Match step j.
    [[nodiscard]] bool eventsBefore(int32_t j);
    [[nodiscard]] bool pacedTurnAndForget(int32_t i, const PacedTurn& pacedTurn);
    [[nodiscard]] bool loadTurnSource(int32_t i);
    [[nodiscard]] std::vector<int> freshMatchClasses();
    [[nodiscard]] bool turnMatchesClass(const MatchClass& matchClass);
    // Whether the turn's Source matches a picture with this digest; pixelsId names the path whose pixels
    // settle it when the digests cannot (-1: none, no match then).
    [[nodiscard]] bool turnMatches(const FastDigest& match, int pixelsId);
    [[nodiscard]] const Surface* turnSurface();
    void matchOpenFailed(int32_t j);
    // A changed Match path at position j: decodes it as it is now. True when it matches the turn's Source;
    // false for a mismatch or after reporting that it cannot be opened.
    [[nodiscard]] bool judgeChanged(int32_t j);
    void applyOperation(int32_t i, int32_t j);
    void forgetTouched(const std::vector<std::string>& paths);
    // Every path whose file, when decoded, was this one.
    void forgetIdentity(const modFiles::FileIdentity& identity);
    void markChanged(int id);
    void endTurn(int32_t i);
    [[nodiscard]] int32_t firstLive(MatchClass& matchClass);
    // The first live, unchanged position after the given one among the members of the classes.
    [[nodiscard]] int32_t firstLiveAfter(const std::vector<int>& matching, int32_t after);
    // The turn's Source file and the Match file at position j, as their decodes opened them.
    [[nodiscard]] ComparedFiles comparedAt(int32_t j) const;
    [[nodiscard]] bool positionLive(int32_t j) const;
};
