#pragma once

#include "matching/FastRunPrepared.h"
#include "matching/FastRunStage.h"
#include "matching/TextureStore.h"

#include <cstddef>
#include <span>
#include <vector>

class PictureRows;
class Surface;

namespace fastrun {

// The Match pictures looked up in the sealed Source index as they are decoded (on the workers): the Source
// classes each matches, the pairs that only their pixels can settle compared at once, except those whose
// Source picture the store kept and let go of since, which are put off and settled a group at a time.
class FastRunLookups final
{
public:
    FastRunLookups(const PictureClasses& classes, const StageTools& tools, std::size_t paths);

    // Looks the decoded Match path id up (on a worker), with its picture when still at hand (else null:
    // decoded again if a comparison needs it); the pixel comparisons made.
    std::size_t lookUp(int id, const Surface* surface, int worker);
    // The comparisons put off, settled on all workers; those made are added to comparisons (by worker).
    // False when a Stop was confirmed.
    [[nodiscard]] bool settlePutOff(std::vector<std::size_t>& comparisons);
    // What was found, once every lookup is done.
    [[nodiscard]] Lookups take() { return std::move(m_found); }

private:
    // Whether a Source picture matches the Match picture rows (on a worker): read from its kept runs or
    // surface (form, the store's look at it), else from a decode of it.
    [[nodiscard]] bool sourceMatches(
        int sourceId, TextureStore::ComparisonForm form, const PictureRows& rows, int worker);
    // One group of the put-off comparisons: pairs sorted by Source class.
    [[nodiscard]] bool settlePutOffGroup(std::span<const PathHit> pairs, std::vector<std::size_t>& comparisons);

    const PictureClasses& m_classes;
    StageTools m_tools;
    Lookups m_found;
    // Comparisons put off because the Source picture was dropped from the store since it was last compared
    // (by worker): settled later, a group of Source pictures at a time, each decoded once for the group.
    std::vector<std::vector<PathHit>> m_putOff;
};

} // namespace fastrun
