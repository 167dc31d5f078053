#pragma once

#include "matching/DecodeMemoryGate.h"
#include "matching/DecodePool.h"
#include "platform/Surface.h"
#include "png/cPNG.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class FastRunEvents;
class RunHost;

namespace fastrun {

// The decode workers and what each keeps from file to file, by worker.
struct Workers
{
    // The largest surface a decode worker keeps for its next file (a 512 x 512 picture): a larger one costs
    // little to make anew beside its decode, while kept on every core those of a dump's largest pictures
    // added up to more than the run may hold on 100,000 files a side.
    static constexpr std::size_t kKeptSurfaceBytes = std::size_t{1} << 20;
    // The same for the surface a worker decodes Source pictures into for pixel comparisons: few files need
    // one, so it is kept only while small (a 512 x 512 picture), not on every core at the largest size seen.
    static constexpr std::size_t kKeptSourceSurfaceBytes = std::size_t{1} << 20;

    std::unique_ptr<DecodePool> pool;
    std::vector<std::unique_ptr<cPNG>> decoders; // one per worker, then one for the run's thread
    std::vector<Surface> surfaces; // while the files are decoded
    std::vector<Surface> sourceSurfaces;
    // What those surfaces hold at the store's memory gate, given back with a large surface.
    std::vector<DecodeMemoryGate::Ticket> surfaceTickets;
    std::vector<DecodeMemoryGate::Ticket> sourceTickets;

    [[nodiscard]] std::size_t jobs() const { return static_cast<std::size_t>(pool->jobs()); }
    [[nodiscard]] cPNG& decoder(int worker) const { return *decoders[static_cast<std::size_t>(worker)]; }
    [[nodiscard]] cPNG& runDecoder() const { return *decoders.back(); }
    // task(index, worker) for every index in [0, count) on the workers, with the events let in meanwhile;
    // false when a Stop was confirmed.
    [[nodiscard]] bool forEach(
        std::size_t count, const std::function<void(std::size_t, int)>& task, FastRunEvents& events) const;
    // Each worker's surfaces, kept for both lists, so that most files cost no allocation.
    void provideSurfaces();
    void dropSurfaces();
    // A worker's surfaces of very large pictures, and what they hold at the gate, given back: held on every
    // core, they would add up to gigabytes.
    void letGoOfLargeSurfaces(int worker);
};

// The workers for a run asking for jobs of them (< 1: one per core): fewer where memory is short (said to
// the host), and no picture larger than what the process may have.
[[nodiscard]] Workers startWorkers(int jobs, RunHost& host);

} // namespace fastrun
