#pragma once

#include "matching/FastRunPrepared.h"
#include "matching/FastRunStage.h"

namespace fastrun {

// The third stage: which Match classes match each Source class, into the classes' matchClasses, from what
// the lookups found and, for the Match classes not looked up (their pictures were decoded as Source ones),
// a query of the Source index each; the pairs that only their pixels can settle compared on the workers.
// False when a Stop was confirmed.
[[nodiscard]] bool findPairs(PictureClasses& classes, Lookups found, const StageTools& tools);

} // namespace fastrun
