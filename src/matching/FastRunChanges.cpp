#include "matching/FastRunChanges.h"

#include "matching/TextureStore.h"

#include <algorithm>

namespace fastrun {

FastRunChanges::FastRunChanges(const PreparedRun& prepared, TextureStore& store)
    : m_prepared(prepared)
    , m_store(store)
    , m_changed(prepared.lists.paths(), 0)
    , m_failedPositions(prepared.failedPositions)
{ }

void FastRunChanges::markChanged(int id)
{
    if (id < 0 || changed(id))
        return;
    m_changed[static_cast<std::size_t>(id)] = 1;
    for (const int32_t j : m_prepared.lists.matchPositionsOf(id)) {
        m_failedPositions.erase(j);
        m_changedPositions.insert(j);
    }
}

void FastRunChanges::forgetIdentity(const modFiles::FileIdentity& identity)
{
    const auto& ids = m_prepared.idsByIdentity;
    const auto byIdentity = [](const IdentityId& a, const IdentityId& b) { return a.identity < b.identity; };
    const auto [first, last] = std::equal_range(ids.begin(), ids.end(), IdentityId{identity, 0}, byIdentity);
    for (auto it = first; it != last; ++it) {
        (void)m_store.invalidate(m_store.path(it->id));
        markChanged(it->id);
    }
}

void FastRunChanges::forgetTouched(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        markChanged(m_store.invalidate(path));
        // The same file under another spelling (before the operation, or the file that now stands there).
        if (const auto identity = modFiles::fileIdentity(path))
            forgetIdentity(*identity);
    }
}

} // namespace fastrun
