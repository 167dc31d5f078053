#include "matching/FastRunImpl.h"

using namespace fastrun;

// --- What a match does --------------------------------------------------------------------------------------

void FastRun::Impl::markChanged(int id)
{
    if (id < 0 || record(id).changed)
        return;
    record(id).changed = 1;
    for (const int32_t j : lists.matchPositionsOf(id)) {
        walk.failedPositions.erase(j);
        walk.changedPositions.insert(j);
    }
}

void FastRun::Impl::forgetIdentity(const modFiles::FileIdentity& identity)
{
    const auto byIdentity = [](const IdentityId& a, const IdentityId& b) { return a.identity < b.identity; };
    const auto [first, last]
        = std::equal_range(walk.idsByIdentity.begin(), walk.idsByIdentity.end(), IdentityId{identity, 0}, byIdentity);
    for (auto it = first; it != last; ++it) {
        (void)store.invalidate(store.path(it->id));
        markChanged(it->id);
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
        if (const auto identity = modFiles::fileIdentity(path))
            forgetIdentity(*identity);
    }
}

void FastRun::Impl::applyOperation(int32_t i, int32_t j)
{
    const OperationPlan plan = effects.planFor(i, j, comparedAt(j));
    if (!plan.touchedPaths.empty()) {
        // Later comparisons of this turn still see the Source picture as it was loaded.
        if (state.MultipleMatchesOn
            && (state.Tolerance > 0 || (turn.digest && !store.rowHashesSettled(turn.digest->width))))
            (void)turnSurface();
        forgetTouched(plan.touchedPaths); // the files as they stand before the operation
    }
    const bool ok = effects.carryOut(i, plan);
    if (!plan.touchedPaths.empty())
        forgetTouched(plan.touchedPaths); // and after it
    if (options.onMatch)
        options.onMatch(sourceList.EntryAt(i)->Tag(), matchList.EntryAt(j)->Tag(), ok);
}
