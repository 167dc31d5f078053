#pragma once

#include "matching/FastRunPrepared.h"

#include <cstdint>
#include <optional>

class FastRunEvents;
class TextureList;
class TextureStore;

namespace fastrun {

// The first stage: each texture's path id by list position (the paths interned in the store; folder entries
// have none) and each path's Match positions, for the first sources and matches positions of the lists.
// Nothing when a Stop was confirmed meanwhile.
[[nodiscard]] std::optional<PathLists> listPaths(const TextureList& sourceList, int32_t sources,
    const TextureList& matchList, int32_t matches, TextureStore& store, FastRunEvents& events);

} // namespace fastrun
