#include "matching/FastRunFiling.h"

#include "matching/FastRunEvents.h"
#include "matching/TextureStore.h"

#include <algorithm>

namespace fastrun {

namespace {

// The class of identical pictures that path id joins, made (and added to the index) for the first of them.
template <class Class>
int joinClass(int id, const std::shared_ptr<const FastDigest>& digest,
    std::unordered_map<ClassKey, int, ClassKeyHasher>& byKey, std::vector<Class>& classes, FastMatchIndex& index)
{
    const auto [it, added] = byKey.try_emplace(classKeyOf(*digest), static_cast<int>(classes.size()));
    if (added) {
        classes.push_back(Class{digest, {}, {}});
        index.add(it->second, digest);
    }
    classes[static_cast<std::size_t>(it->second)].members.push_back(id);
    return it->second;
}

} // namespace

FastRunFiling::FastRunFiling(PreparedRun& run, const TextureStore& store)
    : m_run(run)
    , m_store(store)
    , m_decodeOver(std::make_unique<std::atomic<uint8_t>[]>(run.lists.paths()))
    , m_identities(run.lists.paths(), std::nullopt)
{
    m_run.classes.byPath.assign(run.lists.paths(), PathClasses{});
}

void FastRunFiling::decodeOver(int id, const std::optional<modFiles::FileIdentity>& identity)
{
    const auto k = static_cast<std::size_t>(id);
    if (identity)
        m_identities[k] = *identity;
    m_decodeOver[k].store(1, std::memory_order_release);
}

std::size_t FastRunFiling::fileSourceClasses(std::size_t steps, bool decodedOnly)
{
    // The next Source positions, up to one whose file is still being decoded; their digests under one lock,
    // as the workers are busy with the store meanwhile.
    const std::vector<int>& sourceIdAt = m_run.lists.sourceIdAt;
    PictureClasses& classes = m_run.classes;
    std::vector<int> ids;
    std::size_t end = m_sourcePositionsFiled;
    for (; end < sourceIdAt.size() && ids.size() < steps; ++end) {
        const int id = sourceIdAt[end];
        if (id >= 0 && decodedOnly && decoding(id))
            break;
        ids.push_back(id);
    }
    const auto digests = m_store.digests(ids);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const int id = ids[k];
        if (id < 0 || classes.of(id).sourceClass >= 0)
            continue;
        const auto& digest = digests[k];
        if (!digest)
            continue;
        classes.of(id).sourceClass = joinClass(id, digest, m_sourceClassByKey, classes.source, classes.sourceIndex);
    }
    m_sourcePositionsFiled = end;
    return ids.size();
}

void FastRunFiling::sourceSealed()
{
    std::unordered_map<ClassKey, int, ClassKeyHasher>().swap(m_sourceClassByKey);
}

std::size_t FastRunFiling::fileMatchPositions(std::size_t steps, bool decodedOnly)
{
    const auto matches = static_cast<int32_t>(m_run.lists.matchIdAt.size());
    PictureClasses& classes = m_run.classes;
    std::size_t filed = 0;
    for (; filed < steps && m_matchPositionsFiled < matches; ++filed) {
        const int32_t j = m_matchPositionsFiled + 1;
        const int id = m_run.lists.matchId(j);
        if (id >= 0 && decodedOnly && decoding(id))
            break;
        m_matchPositionsFiled = j;
        if (id < 0)
            continue;
        if (m_store.state(id) == TextureStore::State::Failed) {
            m_run.failedPositions.insert(j);
            continue;
        }
        int cls = classes.of(id).matchClass;
        if (cls < 0) {
            const auto digest = m_store.digest(id);
            if (!digest)
                continue;
            cls = joinClass(id, digest, m_matchClassByKey, classes.match, classes.matchIndex);
            classes.of(id).matchClass = cls;
        }
        classes.match[static_cast<std::size_t>(cls)].positions.push_back(j);
    }
    return filed;
}

std::size_t FastRunFiling::fileIdentities(std::size_t steps, bool decodedOnly)
{
    // The same file may be listed under different spellings or links; an operation on one of them changes
    // them all. The decode tasks took each path's identity.
    std::size_t filed = 0;
    for (; filed < steps && m_identitiesIndexed < m_identities.size(); ++filed, ++m_identitiesIndexed) {
        const std::size_t id = m_identitiesIndexed;
        if (decodedOnly && decoding(static_cast<int>(id)))
            break;
        if (m_identities[id])
            m_run.idsByIdentity.push_back(IdentityId{*m_identities[id], static_cast<int>(id)});
    }
    return filed;
}

bool FastRunFiling::fileTheRest(FastRunEvents& events)
{
    constexpr std::size_t kSteps = 1024;
    while (fileMatchPositions(kSteps, false) > 0) {
        if (!events.poll())
            return false;
    }
    std::unordered_map<ClassKey, int, ClassKeyHasher>().swap(m_matchClassByKey);
    while (fileIdentities(kSteps, false) > 0) {
        if (!events.poll())
            return false;
    }
    std::vector<std::optional<modFiles::FileIdentity>>().swap(m_identities);
    m_decodeOver.reset();
    std::sort(m_run.idsByIdentity.begin(), m_run.idsByIdentity.end());
    return true;
}

} // namespace fastrun
