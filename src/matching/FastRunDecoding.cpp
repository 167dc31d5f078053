#include "matching/FastRunDecoding.h"

#include "matching/FastRunEvents.h"
#include "matching/TextureStore.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace fastrun {

namespace {

// The paths of the lists, each once: the Source paths in list order, then the Match paths not among them.
void distinctPaths(const PathLists& lists, std::vector<int>& sourceIds, std::vector<int>& matchIds)
{
    std::vector<char> seen(lists.paths(), 0);
    for (const auto& [idAt, ids] : {std::pair{&lists.sourceIdAt, &sourceIds}, std::pair{&lists.matchIdAt, &matchIds}}) {
        for (const int id : *idAt) {
            if (id >= 0 && !seen[static_cast<std::size_t>(id)]) {
                seen[static_cast<std::size_t>(id)] = 1;
                ids->push_back(id);
            }
        }
    }
}

} // namespace

FastRunDecoding::FastRunDecoding(PreparedRun& run, const StageTools& tools, int64_t totalPairs)
    : m_run(run)
    , m_tools(tools)
    , m_totalPairs(totalPairs)
    , m_filing(run, tools.store)
    , m_lookups(run.classes, tools, static_cast<std::size_t>(tools.store.size()))
    , m_comparisons(tools.workers.jobs(), 0)
    , m_deferred(tools.workers.jobs())
{
    distinctPaths(run.lists, m_sourceIds, m_matchIds);
}

int64_t FastRunDecoding::settledByDecoding() const
{
    // Decoding is most of the run before the walk; the pairs looked up with it are nine tenths of the bar.
    const std::size_t total = filesToDecode();
    if (total == 0)
        return 0;
    const long double share = static_cast<long double>(std::min(m_filesDecoded.load(), total)) / total;
    return static_cast<int64_t>(share * 0.9L * static_cast<long double>(m_totalPairs));
}

bool FastRunDecoding::decode()
{
    FastRunEvents& events = m_tools.events;
    m_tools.workers.provideSurfaces();
    const std::function<void(std::size_t, int)> task = [this](std::size_t k, int worker) { decodeTask(k, worker); };
    const auto poll = [this, &events] {
        events.showSettled(settledByDecoding());
        return events.poll();
    };
    if (!m_tools.workers.pool->forEach(filesToDecode(), task, poll, events.slice(), [this] { return fileSome(); }))
        return false;
    // The batch may end before the run's thread has filed the last Source pictures.
    while (m_filing.fileSourceClasses(std::size_t{4096}, false) > 0) {
        if (!events.poll())
            return false;
    }
    (void)sealWhenFiled();
    const bool done = lookUpLeftOver() && m_lookups.settlePutOff(m_comparisons);
    for (const std::size_t n : m_comparisons)
        m_tools.figures.pixelComparisons += n;
    return done;
}

void FastRunDecoding::decodeTask(std::size_t k, int worker)
{
    const auto w = static_cast<std::size_t>(worker);
    Workers& workers = m_tools.workers;
    const bool matchSide = k >= m_sourceIds.size();
    const int id = matchSide ? m_matchIds[k - m_sourceIds.size()] : m_sourceIds[k];
    const bool decoded = decodeOne(id, worker);
    Surface& surface = workers.surfaces[w];
    // A large picture that the store keeps as runs is looked up by them, so its surface can go now.
    if (surface.byteCount() > Workers::kKeptSurfaceBytes && m_tools.store.keptRuns(id))
        workers.letGoOfLargeSurfaces(worker);
    const Surface* atHand = surface.byteCount() > 0 ? &surface : nullptr;
    if (matchSide && !m_indexReady.load(std::memory_order_acquire)) {
        if (decoded)
            m_deferred[w].push_back(id);
    } else if (matchSide) {
        if (decoded)
            m_comparisons[w] += m_lookups.lookUp(id, atHand, worker);
        lookUpDeferred(worker);
    }
    workers.letGoOfLargeSurfaces(worker);
    m_filesDecoded.fetch_add(1, std::memory_order_relaxed);
}

bool FastRunDecoding::decodeOne(int id, int worker)
{
    TextureStore& store = m_tools.store;
    Workers& workers = m_tools.workers;
    bool decoded = false;
    if (store.state(id) == TextureStore::State::Unknown) {
        cPNG& decoder = workers.decoder(worker);
        const auto w = static_cast<std::size_t>(worker);
        decoded = store.decodeInto(id, decoder, workers.surfaces[w], &workers.surfaceTickets[w]);
        m_filing.decodeOver(id, decoder.lastFileId());
    } else {
        m_filing.decodeOver(id, std::nullopt);
    }
    return decoded;
}

void FastRunDecoding::lookUpDeferred(int worker)
{
    auto& ids = m_deferred[static_cast<std::size_t>(worker)];
    for (const int id : ids)
        m_comparisons[static_cast<std::size_t>(worker)] += m_lookups.lookUp(id, nullptr, worker);
    ids.clear();
}

bool FastRunDecoding::fileSome()
{
    constexpr std::size_t kSteps = 256;
    const bool sealedBefore = m_indexReady.load(std::memory_order_relaxed);
    const std::size_t filed = m_filing.fileSourceClasses(kSteps, true);
    const bool sealedNow = !sealedBefore && sealWhenFiled();
    return filed + m_filing.fileMatchPositions(kSteps, true) + m_filing.fileIdentities(kSteps, true) > 0 || sealedNow;
}

bool FastRunDecoding::sealWhenFiled()
{
    if (m_indexReady.load(std::memory_order_relaxed))
        return true;
    if (!m_filing.sourceFiled())
        return false;
    m_filing.sourceSealed();
    m_run.classes.sourceIndex.seal();
    Figures& figures = m_tools.figures;
    figures.phaseSeconds[0]
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - figures.decodeStart).count();
    m_indexReady.store(true, std::memory_order_release);
    return true;
}

bool FastRunDecoding::lookUpLeftOver()
{
    // What a worker put off and had no later Match file to look up with; the index is whole by now.
    std::vector<int> left;
    for (const auto& ids : m_deferred)
        left.insert(left.end(), ids.begin(), ids.end());
    const std::function<void(std::size_t, int)> lookUp = [&](std::size_t k, int worker) {
        m_comparisons[static_cast<std::size_t>(worker)] += m_lookups.lookUp(left[k], nullptr, worker);
        m_tools.workers.letGoOfLargeSurfaces(worker);
    };
    return m_tools.workers.forEach(left.size(), lookUp, m_tools.events);
}

} // namespace fastrun
