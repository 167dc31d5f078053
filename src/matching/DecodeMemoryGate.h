#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

// Bounds the memory that the decodes running at once may take. Each decode asks for what its picture will
// need once its header is read, before the pixels are allocated, and waits while the others hold too much;
// a request larger than the whole allowance goes ahead alone. Without it, every core decoding a texture of
// 8192 x 8192 at the same moment would ask for gigabytes.
class DecodeMemoryGate final
{
public:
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

    private:
        friend class DecodeMemoryGate;
        Ticket(DecodeMemoryGate* gate, std::size_t bytes)
            : m_gate(gate)
            , m_bytes(bytes)
        { }
        DecodeMemoryGate* m_gate = nullptr;
        std::size_t m_bytes = 0;
    };

    // Waits until bytes more fit (or nothing else is held), then holds them.
    [[nodiscard]] Ticket enter(std::size_t bytes);
    [[nodiscard]] std::size_t held() const;
    [[nodiscard]] std::size_t peakHeld() const;

    // The limits on what the process may have, in bytes; 0 where there is none or it is unknown.
    struct MemoryLimits
    {
        std::size_t physical = 0;
        std::size_t addressSpace = 0; // RLIMIT_AS
        std::size_t cgroup = 0; // the memory controller's limit on the process's group
    };
    [[nodiscard]] static MemoryLimits processLimits();
    // The smallest of the limits; 0 when none is known.
    [[nodiscard]] static std::size_t memoryAvailable(const MemoryLimits& limits);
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
    void leave(std::size_t bytes);

    mutable std::mutex m_mutex;
    std::condition_variable m_left;
    std::size_t m_capacity;
    std::size_t m_held = 0;
    std::size_t m_peak = 0;
};
