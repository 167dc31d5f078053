#pragma once

#include "matching/FastRunChanges.h"
#include "matching/FastRunFigures.h"
#include "matching/FastRunPrepared.h"
#include "matching/OperationPlan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class cPNG;
class FastRunEvents;
class RunEffects;
class RunHost;
class Surface;
class TextureList;
class TextureStore;
struct RunState;

namespace fastrun {

// The fast run's walk over the lists in the loop's order, one Source turn at a time, on the run's thread:
// it acts on exactly the events the loop would meet (a match, a Match texture that cannot be opened, a file
// that the run's own operation changed), from the prepared run's pairs.
class FastRunWalk final
{
public:
    // What the walk works with besides the prepared run; all of it outlives the walk.
    struct Run
    {
        RunHost& host;
        TextureList& sourceList;
        TextureList& matchList;
        RunState& state;
        RunEffects& effects;
        FastRunEvents& events;
        TextureStore& store;
        cPNG& decoder; // the run's thread's
        Figures& figures;
        // Told of every match once its operation has run.
        const std::function<void(const std::string&, const std::string&, bool)>& onMatch;
    };

    FastRunWalk(const PreparedRun& prepared, const Run& run);

    // The fast turn of Source row i; false when the run must leave (aborted).
    [[nodiscard]] bool turn(int32_t i);
    // What the run's operations changed, the paced turns' included.
    [[nodiscard]] FastRunChanges& changes() { return m_changes; }
    // Whether Match position j may still match: an entry of a file, not matched yet.
    [[nodiscard]] static bool positionLive(const TextureList& matchList, int32_t j);

private:
    // How a turn's walk over the Match positions ended.
    enum class WalkEnd
    {
        Through, // every position accounted for
        LeftEarly, // the turn ended at a match
        Aborted,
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

    // The turn of Source row i against the Match classes that match it, without and with Multiple Matches.
    [[nodiscard]] WalkEnd walkToFirstMatch(int32_t i, const std::vector<int>& matching);
    [[nodiscard]] WalkEnd walkAllMatches(int32_t i, const std::vector<int>& matching);
    // Lets the events run when due, with the counts as the loop has them before Match step j.
    [[nodiscard]] bool eventsBefore(int32_t j);
    void applyOperation(int32_t i, int32_t j);
    void endTurn(int32_t i);
    // The first live, unchanged position of a Match class, and the first after the given one among the
    // members of the classes.
    [[nodiscard]] int32_t firstLive(int matchClass);
    [[nodiscard]] int32_t firstLiveAfter(const std::vector<int>& matching, int32_t after);
    [[nodiscard]] bool positionLive(int32_t j) const { return positionLive(m_run.matchList, j); }
    [[nodiscard]] bool liveAndUnchanged(int32_t j) const;
    // The turn's Source file and the Match file at position j, as their decodes opened them.
    [[nodiscard]] ComparedFiles comparedAt(int32_t j) const;

    // --- Verdicts ------------------------------------------------------------------------------------------
    [[nodiscard]] bool loadTurnSource(int32_t i);
    // The Match classes that match the turn's Source picture, worked out now (it changed during the run).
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

    const PreparedRun& m_prepared;
    Run m_run;
    FastRunChanges m_changes;
    std::vector<std::size_t> m_firstLive; // by Match class: its positions before it are matched or changed
    Turn m_turn;
};

} // namespace fastrun
