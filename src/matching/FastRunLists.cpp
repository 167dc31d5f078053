#include "matching/FastRunLists.h"

#include "lists/TextureList.h"
#include "matching/FastRunEvents.h"
#include "matching/TextureStore.h"

namespace fastrun {

namespace {

// Each texture's path id, by list position; false when a Stop was confirmed.
bool internPaths(const TextureList& list, std::vector<int>& idAt, TextureStore& store, FastRunEvents& events)
{
    for (std::size_t k = 0; k < idAt.size(); ++k) {
        const TextureEntry* entry = list.EntryAt(static_cast<int32_t>(k + 1));
        if (entry != nullptr && entry->ImageKey() != StateKey::Dir)
            idAt[k] = store.intern(entry->Tag());
        if (!events.pollNowAndThen(k + 1))
            return false;
    }
    return true;
}

// Counted first, then placed: each path's positions in list order.
void placeMatchPositions(PathLists& lists, std::size_t ids)
{
    std::vector<int32_t>& from = lists.matchPositionsFrom;
    from.assign(ids + 1, 0);
    for (const int id : lists.matchIdAt) {
        if (id >= 0)
            ++from[static_cast<std::size_t>(id) + 1];
    }
    for (std::size_t k = 1; k <= ids; ++k)
        from[k] += from[k - 1];
    lists.matchPositions.assign(static_cast<std::size_t>(from[ids]), 0);
    std::vector<int32_t> placed(from.begin(), from.end() - 1);
    for (std::size_t k = 0; k < lists.matchIdAt.size(); ++k) {
        const int id = lists.matchIdAt[k];
        if (id >= 0)
            lists.matchPositions[static_cast<std::size_t>(placed[static_cast<std::size_t>(id)]++)]
                = static_cast<int32_t>(k + 1);
    }
}

} // namespace

std::optional<PathLists> listPaths(const TextureList& sourceList, int32_t sources, const TextureList& matchList,
    int32_t matches, TextureStore& store, FastRunEvents& events)
{
    PathLists lists;
    lists.sourceIdAt.assign(static_cast<std::size_t>(sources), -1);
    lists.matchIdAt.assign(static_cast<std::size_t>(matches), -1);
    store.reserve(static_cast<std::size_t>(sources) + static_cast<std::size_t>(matches));
    if (!internPaths(sourceList, lists.sourceIdAt, store, events)
        || !internPaths(matchList, lists.matchIdAt, store, events))
        return std::nullopt;
    placeMatchPositions(lists, static_cast<std::size_t>(store.size()));
    if (!events.poll())
        return std::nullopt;
    return lists;
}

} // namespace fastrun
