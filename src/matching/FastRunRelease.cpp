#include "matching/FastRunImpl.h"

// --- Letting go -----------------------------------------------------------------------------------------------

namespace {

// Destroys up to step elements from the back of a vector; true once it is empty and its block given back.
template <class T> bool shrinkBy(std::vector<T>& items, std::size_t step)
{
    const std::size_t n = std::min(step, items.size());
    items.erase(items.end() - static_cast<std::ptrdiff_t>(n), items.end());
    if (!items.empty())
        return false;
    std::vector<T>().swap(items);
    return true;
}

} // namespace

bool FastRun::Impl::releaseAll()
{
    // Hundreds of thousands of classes, digests and paths: they go a few thousand at a time, with the events
    // let in between, so that the window does not stand still at the end of the run. The digests are shared
    // by the classes, the indexes and the store; the store lets go of the last of them.
    figures.final = collectStats();
    const std::function<bool()> steps[] = {
        [this] { return shrinkBy(prepared->classes.source, kReleaseStep); },
        [this] { return shrinkBy(prepared->classes.match, kReleaseStep); },
        [this] { return shrinkBy(prepared->idsByIdentity, kReleaseStep); },
        [this] { return prepared->classes.sourceIndex.clearSome(kReleaseStep); },
        [this] { return prepared->classes.matchIndex.clearSome(kReleaseStep); },
        [this] { return store.releaseStep(kReleaseStep); },
    };
    // The allocator settles what was freed when it is next asked for a large block, which the window's
    // painting does: the events come twice as often here, so that each time there is half as much to settle.
    for (const auto& step : steps) {
        for (bool done = false; !done;) {
            done = step();
            if (events.halfDue() && !events.letRun())
                return false;
        }
    }
    return true;
}

bool FastRun::Impl::releaseWorkers()
{
    // What the workers hold (tens of megabytes each) goes now, between passes of the window's events, rather
    // than all at once when the run ends.
    workers.pool.reset();
    for (std::size_t w = 0; w + 1 < workers.decoders.size(); ++w) {
        workers.decoders[w].reset();
        if (!events.poll())
            return false;
    }
    return true;
}

void FastRun::Impl::startDiscardingWorkerBuffers()
{
    // Each worker's own; the run's decoder goes on with the walk, which touches none of them.
    const auto discardAll = [this] {
        const std::function<void(std::size_t, int)> discard = [this](std::size_t k, int) {
            for (auto* surfaces : {&workers.surfaces, &workers.sourceSurfaces}) {
                if (k < surfaces->size())
                    (*surfaces)[k].discard();
            }
            for (auto* tickets : {&workers.surfaceTickets, &workers.sourceTickets}) {
                if (k < tickets->size())
                    (*tickets)[k] = {};
            }
            workers.decoders[k]->discardBuffers();
        };
        (void)workers.pool->forEach(workers.decoders.size() - 1, discard, {}, events.slice());
    };
    try {
        discarding = std::thread(discardAll);
    } catch (const std::system_error&) {
        discardAll(); // no thread to spare: here and now
    }
}

void FastRun::Impl::awaitDiscarding()
{
    if (discarding.joinable())
        discarding.join();
}
