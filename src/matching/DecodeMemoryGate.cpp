#include "matching/DecodeMemoryGate.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

// Room for one large decode.
constexpr std::size_t kLeastAllowance = DecodeMemoryGate::kLargeRequest;

} // namespace

DecodeMemoryGate::Ticket::Ticket(Ticket&& other) noexcept
    : m_gate(std::exchange(other.m_gate, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
    , m_owner(other.m_owner)
    , m_beyond(std::exchange(other.m_beyond, false))
{ }

DecodeMemoryGate::Ticket& DecodeMemoryGate::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        release();
        m_gate = std::exchange(other.m_gate, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_owner = other.m_owner;
        m_beyond = std::exchange(other.m_beyond, false);
    }
    return *this;
}

DecodeMemoryGate::Ticket::~Ticket()
{
    release();
}

void DecodeMemoryGate::Ticket::release()
{
    if (m_gate != nullptr)
        m_gate->giveBack(m_owner, m_bytes, 0, m_beyond);
    m_gate = nullptr;
    m_bytes = 0;
    m_beyond = false;
}

void DecodeMemoryGate::Ticket::keepOnly(std::size_t bytes)
{
    if (bytes == 0) {
        release();
    } else if (m_gate != nullptr && bytes < m_bytes) {
        m_gate->giveBack(m_owner, m_bytes, bytes, m_beyond);
        m_bytes = bytes;
    }
}

DecodeMemoryGate::Ticket DecodeMemoryGate::enter(std::size_t bytes)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    const auto own = [&] {
        const auto it = heldByEntry(self);
        return it == m_heldBy.end() ? std::size_t{0} : it->second;
    };
    const auto fits = [&] { return m_held == own() || bytes <= m_capacity - std::min(m_held, m_capacity); };
    const bool large = bytes >= kLargeRequest;
    // Only a thread that holds something may go beyond; one that holds nothing keeps no one waiting.
    const auto mayGoBeyond = [&] { return own() > 0 && (!m_beyondBy || *m_beyondBy == self); };
    const auto turn = [&] { return !large || m_largeTickets == 0 || own() > 0; };
    m_left.wait(lock, [&] { return (fits() && turn()) || mayGoBeyond(); });
    const bool beyond = !fits();
    if (beyond) {
        m_beyondBy = self;
        ++m_beyondTickets;
    }
    m_largeTickets += large ? 1 : 0;
    m_held += bytes;
    if (const auto it = heldByEntry(self); it != m_heldBy.end())
        it->second += bytes;
    else
        m_heldBy.emplace_back(self, bytes);
    m_peak = std::max(m_peak, m_held);
    return Ticket(this, bytes, self, beyond);
}

void DecodeMemoryGate::giveBack(std::thread::id owner, std::size_t bytes, std::size_t remaining, bool beyond)
{
    {
        std::lock_guard lock(m_mutex);
        const std::size_t released = bytes - remaining;
        m_held -= released;
        const auto it = heldByEntry(owner);
        if (it != m_heldBy.end() && (it->second -= released) == 0) {
            *it = m_heldBy.back();
            m_heldBy.pop_back();
        }
        if (bytes >= kLargeRequest && remaining < kLargeRequest)
            --m_largeTickets;
        if (remaining == 0 && beyond && --m_beyondTickets == 0)
            m_beyondBy.reset();
    }
    m_left.notify_all();
}

std::vector<std::pair<std::thread::id, std::size_t>>::iterator DecodeMemoryGate::heldByEntry(std::thread::id owner)
{
    return std::find_if(m_heldBy.begin(), m_heldBy.end(), [owner](const auto& entry) { return entry.first == owner; });
}

std::size_t DecodeMemoryGate::held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

std::size_t DecodeMemoryGate::peakHeld() const
{
    std::lock_guard lock(m_mutex);
    return m_peak;
}

std::size_t DecodeMemoryGate::memoryAvailable(const MemoryLimits& limits)
{
    std::size_t smallest = 0;
    for (const std::size_t limit : {limits.physical, limits.addressSpace, limits.cgroup}) {
        if (limit > 0)
            smallest = smallest == 0 ? limit : std::min(smallest, limit);
    }
    return smallest;
}

std::optional<std::size_t> DecodeMemoryGate::parseCgroupLimit(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // Version 1 writes "no limit" as the largest page-aligned 63-bit count.
    if (bytes >= (uint64_t{1} << 62))
        return std::nullopt;
    return static_cast<std::size_t>(bytes);
}

std::size_t DecodeMemoryGate::allowanceFor(const MemoryLimits& limits)
{
    const std::size_t available = memoryAvailable(limits);
    if (available == 0)
        return kLeastAllowance;
    return std::min(std::max(kLeastAllowance, available / 4), available / 2);
}

std::size_t DecodeMemoryGate::bytesFor(std::span<const uint8_t> ihdr)
{
    if (ihdr.size() < 10)
        return 0;
    const auto big32 = [&](std::size_t at) {
        return (uint64_t{ihdr[at]} << 24) | (uint64_t{ihdr[at + 1]} << 16) | (uint64_t{ihdr[at + 2]} << 8)
            | uint64_t{ihdr[at + 3]};
    };
    const uint64_t width = big32(0);
    const uint64_t height = big32(4);
    const uint64_t depth = ihdr[8];
    const uint64_t channels = ihdr[9] == 2 ? 3 : ihdr[9] == 4 ? 2 : ihdr[9] == 6 ? 4 : 1;
    // The header has passed the decoder's limits, so none of this overflows.
    const uint64_t inflated = height * (1 + (width * channels * depth + 7) / 8);
    return static_cast<std::size_t>(pictureBytes(inflated, width * height));
}

PngLimits DecodeMemoryGate::boundedByMemory(PngLimits base, const MemoryLimits& limits)
{
    base.maxPictureBytes = static_cast<int64_t>(memoryAvailable(limits));
    return base;
}

int DecodeMemoryGate::workersFor(int jobs, int cores, const MemoryLimits& limits)
{
    const int asked = jobs > 0 ? jobs : std::max(cores, 1);
    const std::size_t available = memoryAvailable(limits);
    if (available == 0)
        return asked;
    const auto fit = static_cast<int>(std::min<std::size_t>(available / kWorkerShare, 4096));
    return std::clamp(fit, 1, asked);
}
