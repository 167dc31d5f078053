#pragma once

#include "matching/OperationPlan.h"
#include "png/PngError.h"

#include <cstdint>

class RunHost;
namespace runs {
class RunJournal;
}
class TextureEntry;
class TextureList;
struct RunState;

// What a match and a Source turn do that the user sees, written once for the paced loop and the fast run:
// the entries' keys and styles, the counts, the operation carried out, the report lines and the progress.
// Entries are looked up by position every time: the host may have let events through since the last look.
class RunEffects final
{
public:
    RunEffects(RunHost& host, TextureList& sourceList, TextureList& matchList, RunState& state);

    // The journal the operations' steps are recorded in (none: not recorded); it must outlive their calls.
    void useJournal(runs::RunJournal* journal) { m_journal = journal; }

    // Matches recorded in the current Source turn.
    [[nodiscard]] int32_t turnMatches() const { return m_turnMatches; }
    // The current turn must end now: its operation failed.
    [[nodiscard]] bool turnStopped() const { return m_turnStopped; }

    // The pair (i, j) matched: keys and counts. Without Multiple Matches the rest of the row counts as scanned.
    void recordMatch(int32_t i, int32_t j);
    // The plan of the run's operation for the pair (i, j), whose files were compared as they stood in
    // compared; it plans nothing when either entry is gone.
    [[nodiscard]] OperationPlan planFor(int32_t i, int32_t j, const ComparedFiles& compared = {}) const;
    // Carries out the plan for a pair of Source row i and settles its outcome: a failure marks the entry,
    // counts an error, stops the turn and, with Multiple Matches, counts the rest of the row as scanned; a
    // success styles the entry for the operation; a file the user kept is counted as kept, nothing more.
    // Returns whether the operation did not fail.
    bool carryOut(int32_t i, const OperationPlan& plan);
    // An entry's file cannot be opened: its key, an error, and the loop's report line. why: the decoder's
    // reason; one of memory is said too (the report's cause line in the window, standard error otherwise).
    void openFailed(TextureEntry& entry, PngError why = PngError::None);
    // The progress bar, its tooltip and the Matches and Scanned panels, from the counts; the Scanned count
    // shown is at least atLeast (a fast run's pairs settled before its walk reaches them).
    void showProgress(int64_t atLeast = 0);
    // The end of Source row i's turn: its final key, and the next turn starts afresh.
    void endTurn(int32_t i);
    // The next turn starts afresh (a run that left in the middle of a turn does not end it).
    void forgetTurn();

private:
    RunHost& m_host;
    TextureList& m_sourceList;
    TextureList& m_matchList;
    RunState& m_state;
    runs::RunJournal* m_journal = nullptr;
    int32_t m_turnMatches = 0;
    bool m_turnStopped = false;
};
