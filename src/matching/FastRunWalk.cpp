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
        const int id = matchIdAt[static_cast<std::size_t>(j - 1)];
        if (positionLive(j) && !changed[static_cast<std::size_t>(id)])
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
    effects.openFailed(*entry);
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
        ReportLoadError(host, *entry);
        effects.openFailed(*entry);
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

bool FastRun::Impl::turnMatches(const FastDigest& match, int pixelsId)
{
    if (!sizesCanMatch(turnDigest->width, turnDigest->height, match.width, match.height, state.IgnoreStretch))
        return false;
    if (digestsShowEqualRows(*turnDigest, match))
        return true;
    if (state.Tolerance == 0 || pixelsId < 0 || !digestsMayMatch(*turnDigest, match, state.Tolerance))
        return false;
    const Surface* source = turnSurface();
    const auto pixels = store.pixels(pixelsId, runDecoder(), true);
    if (source == nullptr || !pixels)
        return false;
    ++pixelComparisons;
    return CompareImage(*source, *pixels, state.Tolerance, state.IgnoreStretch);
}

bool FastRun::Impl::turnMatchesClass(const MatchClass& matchClass)
{
    // The pixels of a member that the run has not changed.
    int unchanged = -1;
    for (const int member : matchClass.members) {
        if (!changed[static_cast<std::size_t>(member)]) {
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
    return turnMatches(*digest, id);
}

void FastRun::Impl::endTurn(int32_t i)
{
    effects.endTurn(i);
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
            effects.recordMatch(i, j);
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
            effects.recordMatch(i, j);
            const std::size_t changedBefore = changedPositions.size();
            applyOperation(i, j);
            if (effects.turnStopped()) {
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
                forgetTouched(effects.planFor(i, j).touchedPaths);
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
    effects.showProgress();
    if (!prepared)
        return true;
    phaseSeconds[3] = std::chrono::duration<double>(Clock::now() - walkStart).count();
    return !options.releaseMemory || releaseAll();
}
