#include "matching/DecodeMemoryGate.h"

#include <algorithm>
#include <utility>

#include <unistd.h>

DecodeMemoryGate::Ticket::Ticket(Ticket&& other) noexcept
    : m_gate(std::exchange(other.m_gate, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{ }

DecodeMemoryGate::Ticket& DecodeMemoryGate::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        if (m_gate != nullptr)
            m_gate->leave(m_bytes);
        m_gate = std::exchange(other.m_gate, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

DecodeMemoryGate::Ticket::~Ticket()
{
    if (m_gate != nullptr)
        m_gate->leave(m_bytes);
}

DecodeMemoryGate::Ticket DecodeMemoryGate::enter(std::size_t bytes)
{
    std::unique_lock lock(m_mutex);
    m_left.wait(lock, [&] { return m_held == 0 || bytes <= m_capacity - std::min(m_held, m_capacity); });
    m_held += bytes;
    m_peak = std::max(m_peak, m_held);
    return Ticket(this, bytes);
}

void DecodeMemoryGate::leave(std::size_t bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_held -= bytes;
    }
    m_left.notify_all();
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

std::size_t DecodeMemoryGate::defaultAllowance()
{
    constexpr std::size_t kLeast = std::size_t{512} << 20;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageBytes <= 0)
        return kLeast;
    return std::max(kLeast, static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageBytes));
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
    const uint64_t pixels = width * height;
    return static_cast<std::size_t>(inflated + 8 * pixels);
}
