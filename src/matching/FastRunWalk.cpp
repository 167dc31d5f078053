#include "matching/FastRunImpl.h"

using namespace fastrun;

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
        const int id = lists.matchIdAt[static_cast<std::size_t>(j - 1)];
        if (positionLive(j) && !record(id).changed)
            return j;
        ++matchClass.firstLive;
    }
    return INT32_MAX;
}

void FastRun::Impl::matchOpenFailed(int32_t j)
{
    TextureEntry* entry = matchList.EntryAt(j);
    if (entry == nullptr)
        return;
    ReportLoadError(host, *entry);
    effects.openFailed(*entry, store.failure(lists.matchIdAt[static_cast<std::size_t>(j - 1)]));
}

bool FastRun::Impl::loadTurnSource(int32_t i)
{
    TextureEntry* entry = sourceList.EntryAt(i);
    const int id = lists.sourceIdAt[static_cast<std::size_t>(i - 1)];
    turn.sourceId = id;
    turn.pixels.reset();
    turn.digest.reset();
    if (record(id).changed || store.state(id) == TextureStore::State::Unknown)
        turn.pixels = store.decode(id, runDecoder(), false);
    if (store.state(id) != TextureStore::State::Ready) {
        ReportLoadError(host, *entry);
        effects.openFailed(*entry, store.failure(id));
        return false;
    }
    turn.digest = store.digest(id);
    turn.stamp = store.stamp(id);
    state.CurrentSourceEntry = i;
    entry->setImageKey(StateKey::Next);
    return true;
}

const Surface* FastRun::Impl::turnSurface()
{
    if (!turn.pixels)
        turn.pixels = store.pixels(turn.sourceId, runDecoder(), false);
    return turn.pixels.get();
}

bool FastRun::Impl::turnMatches(const FastDigest& match, int pixelsId)
{
    if (!sizesCanMatch(turn.digest->width, turn.digest->height, match.width, match.height, state.IgnoreStretch))
        return false;
    if (digestsShowEqualRows(*turn.digest, match))
        return true;
    if ((state.Tolerance == 0 && digestsKnowTopRows(*turn.digest, match)) || pixelsId < 0
        || !digestsMayMatch(*turn.digest, match, state.Tolerance))
        return false;
    const Surface* source = turnSurface();
    const auto pixels = store.pixels(pixelsId, runDecoder(), true);
    if (source == nullptr || !pixels)
        return false;
    ++figures.pixelComparisons;
    return CompareImage(*source, *pixels, state.Tolerance, state.IgnoreStretch);
}

bool FastRun::Impl::turnMatchesClass(const MatchClass& matchClass)
{
    // The pixels of a member that the run has not changed.
    int unchanged = -1;
    for (const int member : matchClass.members) {
        if (!record(member).changed) {
            unchanged = member;
            break;
        }
    }
    return turnMatches(*matchClass.digest, unchanged);
}

std::vector<int> FastRun::Impl::freshMatchClasses()
{
    // The turn's Source file changed during the run: its verdicts are worked out now, against the Match
    // pictures as they were decoded (changed Match paths are judged one by one anyway).
    std::vector<int> fresh;
    std::vector<int> candidates;
    figures.digestTests
        += classes.matchIndex.forEachCandidate(*turn.digest, [&](int mc, bool) { candidates.push_back(mc); });
    for (const int mc : candidates) {
        if (turnMatchesClass(classes.match[static_cast<std::size_t>(mc)]))
            fresh.push_back(mc);
    }
    return fresh;
}

bool FastRun::Impl::judgeChanged(int32_t j)
{
    const int id = lists.matchIdAt[static_cast<std::size_t>(j - 1)];
    if (store.state(id) == TextureStore::State::Unknown)
        (void)store.decode(id, runDecoder(), true);
    const auto digest = store.digest(id);
    if (!digest) {
        matchOpenFailed(j);
        return false;
    }
    return turnMatches(*digest, id);
}

void FastRun::Impl::endTurn(int32_t i)
{
    effects.endTurn(i);
    turn.digest.reset();
    turn.pixels.reset();
    turn.sourceId = -1;
    turn.stamp.reset();
}

bool FastRun::Impl::eventsBefore(int32_t j)
{
    if (!events.due())
        return true;
    // The loop's state just before Match step j: steps 1 .. j - 1 counted.
    state.ScannedCount = turn.startCount + (j - 1);
    return events.letRun();
}

ComparedFiles FastRun::Impl::comparedAt(int32_t j) const
{
    return ComparedFiles{turn.stamp, store.stamp(lists.matchIdAt[static_cast<std::size_t>(j - 1)])};
}

int32_t FastRun::Impl::firstLiveAfter(const std::vector<int>& matching, int32_t after)
{
    int32_t best = INT32_MAX;
    for (const int mc : matching) {
        MatchClass& matchClass = classes.match[static_cast<std::size_t>(mc)];
        (void)firstLive(matchClass);
        for (std::size_t k = matchClass.firstLive; k < matchClass.positions.size(); ++k) {
            const int32_t j = matchClass.positions[k];
            if (j > after && positionLive(j) && !record(lists.matchIdAt[static_cast<std::size_t>(j - 1)]).changed) {
                best = std::min(best, j);
                break;
            }
        }
    }
    return best;
}

FastRun::Impl::WalkEnd FastRun::Impl::walkToFirstMatch(int32_t i, const std::vector<int>& matching)
{
    // The first live member of a matching class, unless a position that fails to open or that the run
    // changed comes before it.
    int32_t best = firstLiveAfter(matching, 0);
    auto failedIt = walk.failedPositions.begin();
    auto changedIt = walk.changedPositions.begin();
    for (;;) {
        const int32_t nextFailed = failedIt == walk.failedPositions.end() ? INT32_MAX : *failedIt;
        const int32_t nextChanged = changedIt == walk.changedPositions.end() ? INT32_MAX : *changedIt;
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
        effects.recordMatch(i, j);
        applyOperation(i, j);
        return WalkEnd::LeftEarly;
    }
}

FastRun::Impl::WalkEnd FastRun::Impl::walkAllMatches(int32_t i, const std::vector<int>& matching)
{
    std::set<int32_t> pending(walk.failedPositions.begin(), walk.failedPositions.end());
    pending.insert(walk.changedPositions.begin(), walk.changedPositions.end());
    for (const int mc : matching) {
        MatchClass& matchClass = classes.match[static_cast<std::size_t>(mc)];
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
            return WalkEnd::Aborted;
        const int id = lists.matchIdAt[static_cast<std::size_t>(j - 1)];
        bool matched = false;
        if (record(id).changed) {
            matched = judgeChanged(j);
        } else if (store.state(id) == TextureStore::State::Failed) {
            matchOpenFailed(j);
        } else {
            matched = true; // a member of a class that matches this picture
        }
        if (!matched || comparedAt(j).oneFile())
            continue;
        effects.recordMatch(i, j);
        const std::size_t changedBefore = walk.changedPositions.size();
        applyOperation(i, j);
        if (effects.turnStopped())
            return WalkEnd::LeftEarly;
        // Positions the operation changed further on are judged in their turn.
        if (walk.changedPositions.size() != changedBefore) {
            for (auto it = walk.changedPositions.upper_bound(j); it != walk.changedPositions.end(); ++it)
                pending.insert(*it);
        }
    }
    return WalkEnd::Through;
}

bool FastRun::Impl::fastTurn(int32_t i)
{
    if (!loadTurnSource(i)) {
        endTurn(i);
        return true;
    }
    turn.startCount = state.ScannedCount;
    const int sourceId = lists.sourceIdAt[static_cast<std::size_t>(i - 1)];
    const int sc = record(sourceId).sourceClass;
    const std::vector<int> matching = (record(sourceId).changed || sc < 0)
        ? freshMatchClasses()
        : classes.source[static_cast<std::size_t>(sc)].matchClasses;

    const WalkEnd end = state.MultipleMatchesOn ? walkAllMatches(i, matching) : walkToFirstMatch(i, matching);
    if (end == WalkEnd::Aborted)
        return false;
    state.ScannedCount = end == WalkEnd::LeftEarly ? int64_t{state.M} * i : turn.startCount + state.M;
    endTurn(i);
    return true;
}

bool FastRun::Impl::pacedTurnAndForget(int32_t i, const PacedTurn& pacedTurn)
{
    // Which Match entries this turn matches shows in their keys; their pairs are what its operations touched.
    std::vector<char> before(static_cast<std::size_t>(state.M), 0);
    for (int32_t j = 1; j <= state.M; ++j)
        before[static_cast<std::size_t>(j - 1)] = positionLive(j) ? 1 : 0;
    // What the files the turn's operations may touch are now: a file they replace or rename is found by what it
    // was, whichever spelling of its path the run keeps.
    const bool acts = prepared && state.Operation != OperationKind::Report;
    std::map<std::string, modFiles::FileIdentity> identities;
    for (int32_t j = 1; j <= state.M && acts; ++j) {
        if (!before[static_cast<std::size_t>(j - 1)])
            continue;
        for (const std::string& path : effects.planFor(i, j).touchedPaths) {
            if (identities.count(path) == 0) {
                if (const auto identity = modFiles::fileIdentity(path))
                    identities.emplace(path, *identity);
            }
        }
    }
    const bool goOn = pacedTurn(i);
    if (acts) {
        const TextureEntry* source = sourceList.EntryAt(i);
        for (int32_t j = 1; j <= state.M && source != nullptr; ++j) {
            const TextureEntry* entry = matchList.EntryAt(j);
            if (!before[static_cast<std::size_t>(j - 1)] || entry == nullptr || entry->ImageKey() != StateKey::Match)
                continue;
            const std::vector<std::string> touched = effects.planFor(i, j).touchedPaths;
            forgetTouched(touched);
            for (const std::string& path : touched) {
                if (const auto it = identities.find(path); it != identities.end())
                    forgetIdentity(it->second);
            }
        }
    }
    events.ranElsewhere();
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
        if (events.due() && !events.letRun())
            return false;
        if (!fastTurn(i))
            return false;
    }
    effects.showProgress();
    if (!prepared)
        return true;
    figures.phaseSeconds[3] = std::chrono::duration<double>(Clock::now() - figures.walkStart).count();
    awaitDiscarding();
    return !options.releaseMemory || releaseAll();
}
