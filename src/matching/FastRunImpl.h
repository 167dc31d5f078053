#pragma once

// The fast run's inner workings, shared by its source files: the preparation (decoding and pairing), the
// walk in the loop's order, and the operations' bookkeeping.
#include "matching/FastRun.h"
#include "matching/FastRunEvents.h"
#include "matching/FastRunFigures.h"
#include "matching/FastRunPrepared.h"
#include "matching/FastRunWalk.h"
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

} // namespace fastrun

// The stages hand their results on: the lists in path ids (buildLists), the decoded files filed into classes
// and looked up (decodeLists, fileTheRest), the pairs of classes (findPairs): the prepared run, which the walk
// reads (fastrun::FastRunWalk).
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
        , prepared(state.Tolerance, state.IgnoreStretch)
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
    fastrun::PreparedRun prepared;
    std::optional<fastrun::FastRunWalk> walk; // once prepared
    fastrun::Workers workers;
    fastrun::Filing filing;
    fastrun::Figures figures;
    // While both lists are decoded: the files to decode, and those done (counted by the workers).
    std::size_t filesToDecode = 0;
    std::atomic<std::size_t> filesDecoded{0};
    std::thread discarding; // drives the workers' discarding of their buffers

    cPNG& runDecoder() { return *workers.decoders.back(); }
    fastrun::PathClasses& record(int id) { return prepared.classes.of(id); }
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

    // --- The loop -----------------------------------------------------------------------------------------
    // A turn that Turbo Mode being off hands to the loop's own; what its operations changed is forgotten.
    [[nodiscard]] bool pacedTurnAndForget(int32_t i, const PacedTurn& pacedTurn);
};
