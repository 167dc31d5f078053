#pragma once

#include "files/modFiles.h"
#include "matching/FastRunPrepared.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class FastRunEvents;
class TextureStore;

namespace fastrun {

// What the run's thread files while the workers decode, as their decodes finish: the Source and Match
// positions into classes of identical pictures (the Source ones into the Source index too), the Match
// positions whose files cannot be opened, and the paths' identities. It files into the prepared run, whose
// lists it reads.
class FastRunFiling final
{
public:
    FastRunFiling(PreparedRun& run, const TextureStore& store);

    // On a worker: the decode task of path id is over; identity is that of the file it opened, if any.
    void decodeOver(int id, const std::optional<modFiles::FileIdentity>& identity);

    // They file the next positions (ids) in order, up to steps of them, stopping at one whose file is still
    // being decoded when decodedOnly; they return how many they filed.
    std::size_t fileSourceClasses(std::size_t steps, bool decodedOnly);
    std::size_t fileMatchPositions(std::size_t steps, bool decodedOnly);
    std::size_t fileIdentities(std::size_t steps, bool decodedOnly);
    // Every Source position is filed: the Source classes are whole (their index to be sealed).
    [[nodiscard]] bool sourceFiled() const { return m_sourcePositionsFiled == m_run.lists.sourceIdAt.size(); }
    void sourceSealed();
    // What the workers left to file, with the events let in between; false when a Stop was confirmed.
    [[nodiscard]] bool fileTheRest(FastRunEvents& events);

private:
    [[nodiscard]] bool decoding(int id) const
    {
        return m_decodeOver[static_cast<std::size_t>(id)].load(std::memory_order_acquire) == 0;
    }

    PreparedRun& m_run;
    const TextureStore& m_store;
    std::unique_ptr<std::atomic<uint8_t>[]> m_decodeOver; // by path id: its decode task has finished
    std::vector<std::optional<modFiles::FileIdentity>> m_identities; // by path id, until indexed
    std::unordered_map<ClassKey, int, ClassKeyHasher> m_matchClassByKey;
    std::unordered_map<ClassKey, int, ClassKeyHasher> m_sourceClassByKey; // until the Source index is sealed
    std::size_t m_sourcePositionsFiled = 0;
    int32_t m_matchPositionsFiled = 0;
    std::size_t m_identitiesIndexed = 0;
};

} // namespace fastrun
