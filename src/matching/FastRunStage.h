#pragma once

#include "matching/FastRunFigures.h"
#include "matching/FastRunWorkers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FastRunEvents;
class TextureStore;

namespace fastrun {

// What every preparation stage works with: the store of what is known of each path, the workers, the events,
// the run's figures and how it compares pictures.
struct StageTools
{
    TextureStore& store;
    Workers& workers;
    FastRunEvents& events;
    Figures& figures;
    uint8_t tolerance;
    bool ignoreStretch;
    std::size_t pixelBudget; // the store's
    bool releaseMemory; // gives buffers back as it goes (FastRunOptions)
};

// A Source class that matches a Match path, found while that path was decoded.
struct PathHit
{
    int matchId;
    int sourceClass;
};

// What the Match lookups found for each path they looked up, so that the pairs need no second query: the
// decoding's result, which finding the pairs takes.
struct Lookups
{
    std::vector<std::vector<PathHit>> pathHits; // by worker
    std::vector<char> queried; // by path id
};

} // namespace fastrun
