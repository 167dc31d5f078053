#pragma once

#include "png/PngLimits.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Bounds the memory that the decodes running at once may take. Each decode asks for what its picture will
// need once its header is read, before the pixels are allocated, and waits while the others hold too much;
// a request larger than the whole allowance goes ahead alone. Without it, every core decoding a texture of
// 8192 x 8192 at the same moment would ask for gigabytes. A caller that keeps a large surface after its
// decode keeps that much of the ticket, so the surfaces the workers hold count too. A thread that holds
// something and asks for more (a comparison's second picture) must not wait forever for others that wait for
// it: it goes ahead when the request fits, when all that is held is its own, or else beyond the allowance,
// which one thread at a time may do. Decodes of kLargeRequest or more asked for by a thread that holds
// nothing take turns, one at a time, whatever the allowance: a folder of pictures of 8192 x 8192 then costs
// about as much memory on all cores as on one, rather than gigabytes.
class DecodeMemoryGate final
{
public:
    static constexpr std::size_t kLargeRequest = std::size_t{512} << 20;

    explicit DecodeMemoryGate(std::size_t bytes)
        : m_capacity(bytes)
    { }
    DecodeMemoryGate(const DecodeMemoryGate&) = delete;
    DecodeMemoryGate& operator=(const DecodeMemoryGate&) = delete;

    // What one decode holds; gives it back when it goes.
    class Ticket final
    {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();

        // Gives back all but bytes (no more than it holds), for what outlives the decode; 0 gives it all back.
        void keepOnly(std::size_t bytes);
        [[nodiscard]] std::size_t bytes() const { return m_bytes; }

    private:
        friend class DecodeMemoryGate;
        Ticket(DecodeMemoryGate* gate, std::size_t bytes, std::thread::id owner, bool beyond)
            : m_gate(gate)
            , m_bytes(bytes)
            , m_owner(owner)
            , m_beyond(beyond)
        { }
        void release();
        DecodeMemoryGate* m_gate = nullptr;
        std::size_t m_bytes = 0;
        std::thread::id m_owner; // the thread that asked; its later requests count this as its own
        bool m_beyond = false; // let in beyond the allowance
    };

    // Waits until bytes more fit (or nothing else is held, or the calling thread may go beyond the allowance
    // as above), then holds them.
    [[nodiscard]] Ticket enter(std::size_t bytes);
    [[nodiscard]] std::size_t held() const;
    [[nodiscard]] std::size_t peakHeld() const;

    // The limits on what the process may have, in bytes; 0 where there is none or it is unknown.
    struct MemoryLimits
    {
        std::size_t physical = 0;
        std::size_t addressSpace = 0; // RLIMIT_AS; on Windows the process's virtual address space
        std::size_t cgroup = 0; // the memory controller's limit on the process's group; on Windows its job's
    };
    [[nodiscard]] static MemoryLimits processLimits();
    // The smallest of the limits; 0 when none is known.
    [[nodiscard]] static std::size_t memoryAvailable(const MemoryLimits& limits);
    // The decoder's limits with the picture bound at what the process may have (none where that is unknown).
    [[nodiscard]] static PngLimits boundedByMemory(PngLimits base, const MemoryLimits& limits);
    // How many decode workers of the jobs asked for (0: one per core, here cores) the memory takes: each gets
    // kWorkerShare at least, and one always runs.
    static constexpr std::size_t kWorkerShare = std::size_t{256} << 20;
    [[nodiscard]] static int workersFor(int jobs, int cores, const MemoryLimits& limits);
    // A cgroup limit file's text ("max", or a number of bytes); nullopt for no limit or text that is neither.
    [[nodiscard]] static std::optional<std::size_t> parseCgroupLimit(std::string_view text);

    // A quarter of what the process may have, never less than 512 MiB, and never more than half of it: enough
    // for every core to decode a dump's textures at once, while pictures of 8192 x 8192 take turns.
    [[nodiscard]] static std::size_t allowanceFor(const MemoryLimits& limits);
    [[nodiscard]] static std::size_t defaultAllowance() { return allowanceFor(processLimits()); }

    // What decoding a picture with this IHDR chunk takes at most: the inflated rows, the decoder's own image
    // and the comparison surface.
    [[nodiscard]] static std::size_t bytesFor(std::span<const uint8_t> ihdr);

private:
    // A ticket of the owner's goes from holding bytes to holding remaining (0: given back whole, which ends
    // its going beyond the allowance).
    void giveBack(std::thread::id owner, std::size_t bytes, std::size_t remaining, bool beyond);
    // The owner's entry in m_heldBy, or its end.
    [[nodiscard]] std::vector<std::pair<std::thread::id, std::size_t>>::iterator heldByEntry(std::thread::id owner);

    mutable std::mutex m_mutex;
    std::condition_variable m_left;
    std::size_t m_capacity;
    std::size_t m_held = 0;
    std::size_t m_peak = 0;
    // Threads that hold something, with what they hold: a few, one per worker, so a flat table whose room
    // stays (every decode enters and leaves; a map node each time would ask the allocator under the lock).
    std::vector<std::pair<std::thread::id, std::size_t>> m_heldBy;
    std::optional<std::thread::id> m_beyondBy; // the thread let in beyond the allowance
    std::size_t m_beyondTickets = 0; // its tickets held so
    std::size_t m_largeTickets = 0; // tickets of kLargeRequest or more
};
