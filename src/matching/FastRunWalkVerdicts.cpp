#include "matching/FastRunWalk.h"

#include "lists/TextureList.h"
#include "matching/FastDigest.h"
#include "matching/RunEffects.h"
#include "matching/RunState.h"
#include "matching/TextureLoader.h"
#include "matching/TextureStore.h"
#include "matching/modCompareImage.h"

namespace fastrun {

// --- The walk's verdicts: the turn's Source picture against Match pictures --------------------------------------

void FastRunWalk::matchOpenFailed(int32_t j)
{
    TextureEntry* entry = m_run.matchList.EntryAt(j);
    if (entry == nullptr)
        return;
    ReportLoadError(m_run.host, *entry);
    m_run.effects.openFailed(*entry, m_run.store.failure(m_prepared.lists.matchId(j)));
}

bool FastRunWalk::loadTurnSource(int32_t i)
{
    TextureStore& store = m_run.store;
    TextureEntry* entry = m_run.sourceList.EntryAt(i);
    const int id = m_prepared.lists.sourceId(i);
    m_turn.sourceId = id;
    m_turn.pixels.reset();
    m_turn.digest.reset();
    if (m_changes.changed(id) || store.state(id) == TextureStore::State::Unknown)
        m_turn.pixels = store.decode(id, m_run.decoder, false);
    if (store.state(id) != TextureStore::State::Ready) {
        ReportLoadError(m_run.host, *entry);
        m_run.effects.openFailed(*entry, store.failure(id));
        return false;
    }
    m_turn.digest = store.digest(id);
    m_turn.stamp = store.stamp(id);
    m_run.state.CurrentSourceEntry = i;
    entry->setImageKey(StateKey::Next);
    return true;
}

const Surface* FastRunWalk::turnSurface()
{
    if (!m_turn.pixels)
        m_turn.pixels = m_run.store.pixels(m_turn.sourceId, m_run.decoder, false);
    return m_turn.pixels.get();
}

bool FastRunWalk::turnMatches(const FastDigest& match, int pixelsId)
{
    const FastDigest& source = *m_turn.digest;
    const RunState& state = m_run.state;
    if (!sizesCanMatch(source.width, source.height, match.width, match.height, state.IgnoreStretch))
        return false;
    if (digestsShowEqualRows(source, match))
        return true;
    if ((state.Tolerance == 0 && digestsKnowTopRows(source, match)) || pixelsId < 0
        || !digestsMayMatch(source, match, state.Tolerance))
        return false;
    const Surface* sourcePixels = turnSurface();
    const auto pixels = m_run.store.pixels(pixelsId, m_run.decoder, true);
    if (sourcePixels == nullptr || !pixels)
        return false;
    ++m_run.figures.pixelComparisons;
    return CompareImage(*sourcePixels, *pixels, state.Tolerance, state.IgnoreStretch);
}

bool FastRunWalk::turnMatchesClass(const MatchClass& matchClass)
{
    // The pixels of a member that the run has not changed.
    int unchanged = -1;
    for (const int member : matchClass.members) {
        if (!m_changes.changed(member)) {
            unchanged = member;
            break;
        }
    }
    return turnMatches(*matchClass.digest, unchanged);
}

std::vector<int> FastRunWalk::freshMatchClasses()
{
    // The turn's Source file changed during the run: its verdicts are worked out now, against the Match
    // pictures as they were decoded (changed Match paths are judged one by one anyway).
    std::vector<int> fresh;
    std::vector<int> candidates;
    m_run.figures.digestTests += m_prepared.classes.matchIndex.forEachCandidate(
        *m_turn.digest, [&](int mc, bool) { candidates.push_back(mc); });
    for (const int mc : candidates) {
        if (turnMatchesClass(m_prepared.classes.match[static_cast<std::size_t>(mc)]))
            fresh.push_back(mc);
    }
    return fresh;
}

bool FastRunWalk::judgeChanged(int32_t j)
{
    TextureStore& store = m_run.store;
    const int id = m_prepared.lists.matchId(j);
    if (store.state(id) == TextureStore::State::Unknown)
        (void)store.decode(id, m_run.decoder, true);
    const auto digest = store.digest(id);
    if (!digest) {
        matchOpenFailed(j);
        return false;
    }
    return turnMatches(*digest, id);
}

} // namespace fastrun
