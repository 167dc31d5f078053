#include "matching/FastRunWorkers.h"

#include "matching/FastRunEvents.h"
#include "matching/RunHost.h"

#include <algorithm>
#include <string>
#include <thread>
#include <tuple>

namespace fastrun {

bool Workers::forEach(std::size_t count, const std::function<void(std::size_t, int)>& task, FastRunEvents& events) const
{
    return pool->forEach(
        count, task, [&events] { return events.poll(); }, events.slice());
}

void Workers::provideSurfaces()
{
    surfaces.resize(jobs());
    sourceSurfaces.resize(jobs());
    surfaceTickets.resize(jobs());
    sourceTickets.resize(jobs());
}

void Workers::dropSurfaces()
{
    surfaces.clear();
    sourceSurfaces.clear();
    surfaceTickets.clear();
    sourceTickets.clear();
}

void Workers::letGoOfLargeSurfaces(int worker)
{
    // A worker keeps its surfaces from file to file, but holds nothing at the gate for small ones.
    const auto w = static_cast<std::size_t>(worker);
    for (const auto& [kept, ticket, most] : {std::tuple{&surfaces[w], &surfaceTickets[w], kKeptSurfaceBytes},
             std::tuple{&sourceSurfaces[w], &sourceTickets[w], kKeptSourceSurfaceBytes}}) {
        if (kept->byteCount() > most)
            *kept = Surface();
        *ticket = {};
    }
}

Workers startWorkers(int jobs, RunHost& host)
{
    const DecodeMemoryGate::MemoryLimits limits = DecodeMemoryGate::processLimits();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int asked = jobs > 0 ? jobs : cores;
    const int granted = DecodeMemoryGate::workersFor(jobs, cores, limits);
    if (granted < asked) {
        host.noteResources(std::to_string(granted) + " decoding threads instead of " + std::to_string(asked) + ": "
            + std::to_string(DecodeMemoryGate::memoryAvailable(limits) >> 20) + " MiB of memory available");
    }
    Workers workers;
    workers.pool = std::make_unique<DecodePool>(granted);
    const PngLimits bounded = DecodeMemoryGate::boundedByMemory(PngLimits{}, limits);
    for (int w = 0; w <= workers.pool->jobs(); ++w) {
        workers.decoders.push_back(std::make_unique<cPNG>());
        workers.decoders.back()->setLimits(bounded);
    }
    return workers;
}

} // namespace fastrun
