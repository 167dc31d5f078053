#include "matching/TextureStore.h"

#include "png/cPNG.h"

#include <algorithm>
#include <optional>

namespace {

std::size_t surfaceBytes(const Surface& surface)
{
    return surface.byteCount() + sizeof(Surface);
}

// The kept surfaces take at most a quarter of what the process may have, the decodes at most half.
std::size_t keptBudget(std::size_t requested)
{
    const std::size_t available = DecodeMemoryGate::memoryAvailable(DecodeMemoryGate::processLimits());
    return available == 0 ? requested : std::min(requested, available / 4);
}

} // namespace

bool decodeComparisonSurface(cPNG& decoder, const std::string& path, Surface& out, FastDigest* digest,
    DecodeMemoryGate* gate, PictureSizes* sizes, DecodeMemoryGate::Ticket* hold)
{
    // The memory is asked for once the header tells how much, before the decoder takes it; it is given
    // back when this decode is done with everything but the surface.
    std::optional<DecodeMemoryGate::Ticket> ticket;
    if (gate != nullptr) {
        decoder.setChunkFoundHandler([&](const std::string& type, int32_t, std::span<const uint8_t> data, int32_t) {
            if (type == "IHDR" && !ticket)
                ticket.emplace(gate->enter(DecodeMemoryGate::bytesFor(data)));
        });
    }
    // Drawn straight onto the surface as the rows are unfiltered; the digest takes each row while it is in
    // the cache. The decoder keeps neither image nor chunks.
    std::optional<FastDigestBuilder> builder;
    const auto startDigest = [&] {
        if (builder)
            return;
        builder.emplace(out.width(), out.height());
        if (sizes != nullptr)
            sizes->note(out.width(), out.height());
    };
    const auto addRow = [&](int y) {
        startDigest();
        builder->addRow(out.row(y).data());
    };
    const bool loaded
        = decoder.LoadPNGFileOverWhite(path, out, digest != nullptr ? addRow : std::function<void(int)>{}) == 0;
    if (gate != nullptr)
        decoder.setChunkFoundHandler({});
    if (hold != nullptr && ticket) {
        ticket->keepOnly(out.byteCount());
        *hold = std::move(*ticket);
    }
    if (!loaded)
        return false;
    if (digest != nullptr) {
        startDigest();
        // The partners' heights are asked for as late as possible, so that most of them have been noted.
        *digest = sizes == nullptr ? builder->finish()
                                   : builder->finish(sizes->heights(out.width(), builder->hashFrom(), out.height()));
    }
    return true;
}

TextureStore::TextureStore(std::size_t pixelBudgetBytes, std::size_t decodingBytes)
    : m_budget(keptBudget(pixelBudgetBytes))
    , m_gate(decodingBytes > 0 ? decodingBytes : DecodeMemoryGate::defaultAllowance())
{ }

void TextureStore::reserve(std::size_t paths)
{
    std::lock_guard lock(m_mutex);
    m_paths.reserve(paths);
    m_slots.reserve(paths);
}

int TextureStore::intern(std::string_view path)
{
    std::lock_guard lock(m_mutex);
    const int id = m_paths.intern(path);
    if (static_cast<std::size_t>(id) == m_slots.size())
        m_slots.emplace_back();
    return id;
}

int TextureStore::find(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    return m_paths.find(path);
}

std::string_view TextureStore::path(int id) const
{
    std::lock_guard lock(m_mutex);
    return m_paths.path(id);
}

int TextureStore::size() const
{
    std::lock_guard lock(m_mutex);
    return m_paths.size();
}

TextureStore::State TextureStore::state(int id) const
{
    std::lock_guard lock(m_mutex);
    return m_slots[static_cast<std::size_t>(id)].state;
}

PngError TextureStore::failure(int id) const
{
    std::lock_guard lock(m_mutex);
    return m_slots[static_cast<std::size_t>(id)].failure;
}

std::shared_ptr<const FastDigest> TextureStore::digest(int id) const
{
    std::lock_guard lock(m_mutex);
    return m_slots[static_cast<std::size_t>(id)].digest;
}

std::vector<std::shared_ptr<const FastDigest>> TextureStore::digests(const std::vector<int>& ids) const
{
    std::vector<std::shared_ptr<const FastDigest>> found(ids.size());
    std::lock_guard lock(m_mutex);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] >= 0)
            found[k] = m_slots[static_cast<std::size_t>(ids[k])].digest;
    }
    return found;
}

std::optional<modFiles::FileStamp> TextureStore::stamp(int id) const
{
    std::lock_guard lock(m_mutex);
    return m_slots[static_cast<std::size_t>(id)].stamp;
}

uint32_t TextureStore::version(int id) const
{
    std::lock_guard lock(m_mutex);
    return m_slots[static_cast<std::size_t>(id)].version;
}

std::pair<std::string, uint32_t> TextureStore::startDecode(int id)
{
    std::lock_guard lock(m_mutex);
    ++m_decodes;
    const std::size_t k = static_cast<std::size_t>(id);
    return {std::string(m_paths.path(id)), m_slots[k].version};
}

std::shared_ptr<const Surface> TextureStore::decode(
    int id, cPNG& decoder, bool keepPixels, DecodeMemoryGate::Ticket* hold)
{
    const auto [path, version] = startDecode(id);
    auto surface = std::make_shared<Surface>();
    auto made = std::make_shared<FastDigest>();
    const bool ok = decodeComparisonSurface(decoder, path, *surface, made.get(), &m_gate, &m_sizes, hold);
    std::shared_ptr<const FastDigest> digest;
    if (ok)
        digest = std::move(made);

    Kept kept;
    if (ok && keepPixels)
        kept = keepable(surface);
    else if (ok && surface->byteCount() >= kCompactFromBytes)
        kept = keepableRuns(*surface);
    std::lock_guard lock(m_mutex);
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    if (slot.version == version) {
        slot.state = ok ? State::Ready : State::Failed;
        slot.failure = ok ? PngError::None : decoder.lastError();
        setDigestLocked(slot, digest);
        slot.stamp = decoder.lastFileStamp();
        if (kept && !m_keptById.contains(id))
            keepLocked(id, std::move(kept));
    }
    if (!ok)
        return nullptr;
    return surface;
}

void TextureStore::keep(int id, uint32_t version, std::shared_ptr<const Surface> pixels)
{
    if (pixels)
        keepIfCurrent(id, version, keepable(std::move(pixels)));
}

void TextureStore::keepIfCurrent(int id, uint32_t version, Kept kept)
{
    std::lock_guard lock(m_mutex);
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    if (kept && slot.version == version && slot.state == State::Ready && !m_keptById.contains(id))
        keepLocked(id, std::move(kept));
}

bool TextureStore::decodeInto(int id, cPNG& decoder, Surface& surface, DecodeMemoryGate::Ticket* hold)
{
    const auto [path, version] = startDecode(id);
    auto made = std::make_shared<FastDigest>();
    const bool ok = decodeComparisonSurface(decoder, path, surface, made.get(), &m_gate, &m_sizes, hold);
    std::shared_ptr<const FastDigest> digest;
    if (ok)
        digest = std::move(made);
    {
        std::lock_guard lock(m_mutex);
        Slot& slot = m_slots[static_cast<std::size_t>(id)];
        if (slot.version == version) {
            slot.state = ok ? State::Ready : State::Failed;
            slot.failure = ok ? PngError::None : decoder.lastError();
            setDigestLocked(slot, std::move(digest));
            slot.stamp = decoder.lastFileStamp();
        }
    }
    if (ok && surface.byteCount() >= kCompactFromBytes)
        keepIfCurrent(id, version, keepableRuns(surface));
    return ok;
}

bool TextureStore::decodeAgainInto(int id, cPNG& decoder, Surface& surface, DecodeMemoryGate::Ticket* hold)
{
    if (const Kept kept = keptOf(id); kept.runs) {
        expandHeld(*kept.runs, surface, hold);
        return true;
    }
    return decodeComparisonSurface(decoder, startDecode(id).first, surface, nullptr, &m_gate, nullptr, hold);
}

TextureStore::Kept TextureStore::keptOf(int id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_keptById.find(id);
    if (it == m_keptById.end())
        return {};
    m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
    return it->second.kept;
}

std::shared_ptr<const Surface> TextureStore::keptPixels(int id)
{
    Kept kept = keptOf(id);
    if (!kept.runs)
        return std::move(kept.surface);
    auto surface = std::make_shared<Surface>();
    kept.runs->expandInto(*surface);
    return surface;
}

void TextureStore::expandHeld(const CompactSurface& runs, Surface& out, DecodeMemoryGate::Ticket* hold)
{
    // Made whole, the surface is held as a decoded one would be.
    if (hold != nullptr)
        *hold = m_gate.enter(static_cast<std::size_t>(runs.width()) * static_cast<std::size_t>(runs.height()) * 4);
    runs.expandInto(out);
}

std::shared_ptr<const CompactSurface> TextureStore::keptRuns(int id)
{
    return keptOf(id).runs;
}

std::shared_ptr<const Surface> TextureStore::pixels(int id, cPNG& decoder, bool keepPixels)
{
    if (auto kept = keptPixels(id))
        return kept;
    return decode(id, decoder, keepPixels);
}

const Surface* TextureStore::comparisonPixels(
    int id, cPNG& decoder, Surface& scratch, std::shared_ptr<const Surface>& holder, DecodeMemoryGate::Ticket* hold)
{
    bool first = false;
    Kept kept;
    {
        std::lock_guard lock(m_mutex);
        Slot& slot = m_slots[static_cast<std::size_t>(id)];
        if (const auto it = m_keptById.find(id); it != m_keptById.end()) {
            m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
            kept = it->second.kept;
        } else {
            first = slot.wants == 0;
            slot.wants = static_cast<uint8_t>(std::min(slot.wants + 1, 2));
        }
    }
    if (kept.surface) {
        holder = std::move(kept.surface);
        return holder.get();
    }
    if (kept.runs) {
        expandHeld(*kept.runs, scratch, hold);
        return &scratch;
    }
    return comparisonDecode(id, first, decoder, scratch, holder, hold);
}

TextureStore::ComparisonForm TextureStore::comparisonForm(int id)
{
    std::lock_guard lock(m_mutex);
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    ComparisonForm form;
    if (const auto it = m_keptById.find(id); it != m_keptById.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
        form.surface = it->second.kept.surface;
        form.runs = it->second.kept.runs;
    } else if (slot.wants >= 2) {
        form.dropped = true;
    } else {
        form.first = slot.wants == 0;
        ++slot.wants;
    }
    return form;
}

const Surface* TextureStore::comparisonDecode(int id, bool first, cPNG& decoder, Surface& scratch,
    std::shared_ptr<const Surface>& holder, DecodeMemoryGate::Ticket* hold)
{
    if (first)
        return decodeInto(id, decoder, scratch, hold) ? &scratch : nullptr;
    holder = decode(id, decoder, true, hold);
    return holder.get();
}

bool TextureStore::comparisonPixelsDropped(int id) const
{
    std::lock_guard lock(m_mutex);
    return m_slots[static_cast<std::size_t>(id)].wants >= 2 && !m_keptById.contains(id);
}

int TextureStore::invalidate(std::string_view path)
{
    std::lock_guard lock(m_mutex);
    const int id = m_paths.find(path);
    if (id < 0)
        return -1;
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    dropLocked(id);
    slot.state = State::Unknown;
    setDigestLocked(slot, nullptr);
    slot.stamp.reset();
    ++slot.version;
    return id;
}

void TextureStore::dropPixels()
{
    std::lock_guard lock(m_mutex);
    m_keptById.clear();
    m_lru.clear();
    m_kept = 0;
}

void TextureStore::clear()
{
    std::lock_guard lock(m_mutex);
    std::vector<Slot>().swap(m_slots);
    std::unordered_map<int, KeptSlot>().swap(m_keptById);
    std::list<int>().swap(m_lru);
    m_paths.clear();
    m_kept = 0;
    m_digestBytes = 0;
    m_releasedUpTo = 0;
}

bool TextureStore::releaseStep(std::size_t paths)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_releasedUpTo < m_slots.size()) {
            // The digests first: each is several blocks of memory.
            const std::size_t end = std::min(m_slots.size(), m_releasedUpTo + paths);
            for (std::size_t k = m_releasedUpTo; k < end; ++k) {
                dropLocked(static_cast<int>(k));
                setDigestLocked(m_slots[k], nullptr);
            }
            m_releasedUpTo = end;
            return false;
        }
    }
    clear();
    return true;
}

std::size_t TextureStore::keptBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_kept;
}

std::size_t TextureStore::peakKeptBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_peakKept;
}

std::size_t TextureStore::decodeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_decodes;
}

TextureStore::Kept TextureStore::keepable(std::shared_ptr<const Surface> pixels) const
{
    if (pixels->byteCount() >= kCompactFromBytes) {
        if (Kept runs = keepableRuns(*pixels))
            return runs;
    }
    const std::size_t bytes = surfaceBytes(*pixels);
    if (bytes > m_budget)
        return {};
    return Kept{std::move(pixels), nullptr, bytes};
}

TextureStore::Kept TextureStore::keepableRuns(const Surface& pixels) const
{
    // Worth it only when the runs take a small part of both the surface and the budget.
    const std::size_t most = std::min(pixels.byteCount() / 8, m_budget / 8);
    auto runs = CompactSurface::make(pixels, most);
    if (!runs)
        return {};
    const std::size_t bytes = runs->byteCount();
    return Kept{nullptr, std::make_shared<const CompactSurface>(std::move(*runs)), bytes};
}

void TextureStore::setDigestLocked(Slot& slot, std::shared_ptr<const FastDigest> digest)
{
    if (slot.digest)
        m_digestBytes -= slot.digest->memoryBytes();
    slot.digest = std::move(digest);
    if (!slot.digest)
        return;
    m_digestBytes += slot.digest->memoryBytes();
    // The surfaces make room for the digest.
    while (m_kept > 0 && m_kept + m_digestBytes > m_budget)
        dropLocked(m_lru.back());
}

void TextureStore::keepLocked(int id, Kept kept)
{
    if (kept.bytes + m_digestBytes > m_budget)
        return;
    while (m_kept + m_digestBytes + kept.bytes > m_budget && !m_lru.empty())
        dropLocked(m_lru.back());
    m_kept += kept.bytes;
    m_lru.push_front(id);
    m_keptById.insert_or_assign(id, KeptSlot{std::move(kept), m_lru.begin()});
    m_peakKept = std::max(m_peakKept, m_kept);
}

void TextureStore::dropLocked(int id)
{
    const auto it = m_keptById.find(id);
    if (it == m_keptById.end())
        return;
    m_kept -= it->second.kept.bytes;
    m_lru.erase(it->second.lru);
    m_keptById.erase(it);
}
