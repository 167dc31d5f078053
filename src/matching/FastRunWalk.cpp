#include "matching/FastRunWalk.h"

#include "lists/TextureList.h"
#include "matching/FastRunEvents.h"
#include "matching/RunEffects.h"
#include "matching/RunState.h"
#include "matching/TextureStore.h"

#include <algorithm>
#include <climits>
#include <set>

namespace fastrun {

FastRunWalk::FastRunWalk(const PreparedRun& prepared, const Run& run)
    : m_prepared(prepared)
    , m_run(run)
    , m_changes(prepared, run.store)
    , m_firstLive(prepared.classes.match.size(), 0)
{ }

bool FastRunWalk::positionLive(const TextureList& matchList, int32_t j)
{
    const TextureEntry* entry = matchList.EntryAt(j);
    return entry != nullptr && entry->ImageKey() != StateKey::Dir && entry->ImageKey() != StateKey::Match;
}

bool FastRunWalk::liveAndUnchanged(int32_t j) const
{
    return positionLive(j) && !m_changes.changed(m_prepared.lists.matchId(j));
}

int32_t FastRunWalk::firstLive(int matchClass)
{
    const std::vector<int32_t>& positions = m_prepared.classes.match[static_cast<std::size_t>(matchClass)].positions;
    std::size_t& k = m_firstLive[static_cast<std::size_t>(matchClass)];
    for (; k < positions.size(); ++k) {
        if (liveAndUnchanged(positions[k]))
            return positions[k];
    }
    return INT32_MAX;
}

int32_t FastRunWalk::firstLiveAfter(const std::vector<int>& matching, int32_t after)
{
    int32_t best = INT32_MAX;
    for (const int mc : matching) {
        const std::vector<int32_t>& positions = m_prepared.classes.match[static_cast<std::size_t>(mc)].positions;
        (void)firstLive(mc);
        for (std::size_t k = m_firstLive[static_cast<std::size_t>(mc)]; k < positions.size(); ++k) {
            const int32_t j = positions[k];
            if (j > after && liveAndUnchanged(j)) {
                best = std::min(best, j);
                break;
            }
        }
    }
    return best;
}

void FastRunWalk::endTurn(int32_t i)
{
    m_run.effects.endTurn(i);
    m_turn = Turn{};
}

bool FastRunWalk::eventsBefore(int32_t j)
{
    if (!m_run.events.due())
        return true;
    // The loop's state just before Match step j: steps 1 .. j - 1 counted.
    m_run.state.ScannedCount = m_turn.startCount + (j - 1);
    return m_run.events.letRun();
}

ComparedFiles FastRunWalk::comparedAt(int32_t j) const
{
    return ComparedFiles{m_turn.stamp, m_run.store.stamp(m_prepared.lists.matchId(j))};
}

FastRunWalk::WalkEnd FastRunWalk::walkToFirstMatch(int32_t i, const std::vector<int>& matching)
{
    // The first live member of a matching class, unless a position that fails to open or that the run
    // changed comes before it.
    const std::set<int32_t>& failed = m_changes.failedPositions();
    const std::set<int32_t>& changed = m_changes.changedPositions();
    int32_t best = firstLiveAfter(matching, 0);
    auto failedIt = failed.begin();
    auto changedIt = changed.begin();
    for (;;) {
        const int32_t nextFailed = failedIt == failed.end() ? INT32_MAX : *failedIt;
        const int32_t nextChanged = changedIt == changed.end() ? INT32_MAX : *changedIt;
        const int32_t j = std::min({best, nextFailed, nextChanged});
        if (j == INT32_MAX)
            return WalkEnd::Through;
        if (!eventsBefore(j))
            return WalkEnd::Aborted;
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
        if (comparedAt(j).oneFile()) {
            if (j == best)
                best = firstLiveAfter(matching, j);
            continue;
        }
        m_run.effects.recordMatch(i, j);
        applyOperation(i, j);
        return WalkEnd::LeftEarly;
    }
}

FastRunWalk::WalkEnd FastRunWalk::walkAllMatches(int32_t i, const std::vector<int>& matching)
{
    const std::set<int32_t>& changed = m_changes.changedPositions();
    std::set<int32_t> pending(m_changes.failedPositions().begin(), m_changes.failedPositions().end());
    pending.insert(changed.begin(), changed.end());
    for (const int mc : matching) {
        const std::vector<int32_t>& positions = m_prepared.classes.match[static_cast<std::size_t>(mc)].positions;
        (void)firstLive(mc);
        for (std::size_t k = m_firstLive[static_cast<std::size_t>(mc)]; k < positions.size(); ++k)
            pending.insert(positions[k]);
    }
    while (!pending.empty()) {
        const int32_t j = *pending.begin();
        pending.erase(pending.begin());
        if (!positionLive(j))
            continue;
        if (!eventsBefore(j))
            return WalkEnd::Aborted;
        const int id = m_prepared.lists.matchId(j);
        bool matched = false;
        if (m_changes.changed(id)) {
            matched = judgeChanged(j);
        } else if (m_run.store.state(id) == TextureStore::State::Failed) {
            matchOpenFailed(j);
        } else {
            matched = true; // a member of a class that matches this picture
        }
        if (!matched || comparedAt(j).oneFile())
            continue;
        m_run.effects.recordMatch(i, j);
        const std::size_t changedBefore = changed.size();
        applyOperation(i, j);
        if (m_run.effects.turnStopped())
            return WalkEnd::LeftEarly;
        // Positions the operation changed further on are judged in their turn.
        if (changed.size() != changedBefore) {
            for (auto it = changed.upper_bound(j); it != changed.end(); ++it)
                pending.insert(*it);
        }
    }
    return WalkEnd::Through;
}

bool FastRunWalk::turn(int32_t i)
{
    if (!loadTurnSource(i)) {
        endTurn(i);
        return true;
    }
    RunState& state = m_run.state;
    m_turn.startCount = state.ScannedCount;
    const int sourceId = m_prepared.lists.sourceId(i);
    const int sc = m_prepared.classes.of(sourceId).sourceClass;
    const std::vector<int> matching = (m_changes.changed(sourceId) || sc < 0)
        ? freshMatchClasses()
        : m_prepared.classes.source[static_cast<std::size_t>(sc)].matchClasses;

    const WalkEnd end = state.MultipleMatchesOn ? walkAllMatches(i, matching) : walkToFirstMatch(i, matching);
    if (end == WalkEnd::Aborted)
        return false;
    state.ScannedCount = end == WalkEnd::LeftEarly ? int64_t{state.M} * i : m_turn.startCount + state.M;
    endTurn(i);
    return true;
}

void FastRunWalk::applyOperation(int32_t i, int32_t j)
{
    const RunState& state = m_run.state;
    const OperationPlan plan = m_run.effects.planFor(i, j, comparedAt(j));
    if (!plan.touchedPaths.empty()) {
        // Later comparisons of this turn still see the Source picture as it was loaded.
        if (state.MultipleMatchesOn
            && (state.Tolerance > 0 || (m_turn.digest && !m_run.store.rowHashesSettled(m_turn.digest->width))))
            (void)turnSurface();
        m_changes.forgetTouched(plan.touchedPaths); // the files as they stand before the operation
    }
    const bool ok = m_run.effects.carryOut(i, plan);
    if (!plan.touchedPaths.empty())
        m_changes.forgetTouched(plan.touchedPaths); // and after it
    if (m_run.onMatch)
        m_run.onMatch(m_run.sourceList.EntryAt(i)->Tag(), m_run.matchList.EntryAt(j)->Tag(), ok);
}

} // namespace fastrun
