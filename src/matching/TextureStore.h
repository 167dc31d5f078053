#pragma once

#include "files/FileStamp.h"
#include "matching/CompactSurface.h"
#include "matching/DecodeMemoryGate.h"
#include "matching/FastDigest.h"
#include "matching/PathTable.h"
#include "matching/PictureSizes.h"
#include "matching/ShortLock.h"
#include "platform/Surface.h"
#include "png/PngError.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class cPNG;

// The fast run's knowledge of every file it has decoded, keyed by path: whether it decoded, its digest, and (within a
// byte budget, least recently used first out) its comparison surface. The digests count against the same budget: the
// surfaces are kept in what the digests leave of it, so that on a list large enough to fill it with digests none are
// kept. Each path is decoded once per run unless its surface was dropped for the budget or the run's own operation
// touched the path; then invalidate() forgets it and the next use decodes it again. A surface of kCompactFromBytes or
// more is kept as runs of pixels from its first decode on, when that form is small, and made again from them when
// wanted, so that huge pictures of few colours are not decoded for every comparison. Safe to use from the decode
// workers and the run's thread at once.
class TextureStore final
{
public:
    // The digests and kept surfaces are one part of what a run holds, besides the tables of every listed file
    // and the workers' buffers, which together are to stay within 512 MiB on a list of 100,000 files a side;
    // on such dumps few pictures are wanted twice, so kept surfaces buy almost no decodes there.
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t{64} << 20;
    static constexpr std::size_t kCompactFromBytes = std::size_t{16} << 20;

    // decodingBytes: what the decodes running at once may hold (0: DecodeMemoryGate::defaultAllowance()).
    explicit TextureStore(std::size_t pixelBudgetBytes = kDefaultBudgetBytes, std::size_t decodingBytes = 0);

    enum class State : uint8_t
    {
        Unknown, // not decoded since the run began or since it was invalidated
        Failed, // the file cannot be opened or is not a PNG the decoder accepts
        Ready,
    };

    // The id of a path, made on first use. Not to be called while workers run.
    int intern(std::string_view path);
    // Room for this many paths, to be interned without the tables growing step by step.
    void reserve(std::size_t paths);
    // -1 when the path was never interned.
    [[nodiscard]] int find(std::string_view path) const;
    // Valid until the store is cleared.
    [[nodiscard]] std::string_view path(int id) const;
    [[nodiscard]] int size() const;

    [[nodiscard]] State state(int id) const;
    // Why the last decode of a Failed path failed (PngError::None otherwise).
    [[nodiscard]] PngError failure(int id) const;
    // The digest of a Ready path, else null.
    [[nodiscard]] std::shared_ptr<const FastDigest> digest(int id) const;
    // digest() of each id (null for -1), under one lock.
    [[nodiscard]] std::vector<std::shared_ptr<const FastDigest>> digests(const std::vector<int>& ids) const;
    // What the decode that the state and digest come from opened; empty when it opened nothing.
    [[nodiscard]] std::optional<modFiles::FileStamp> stamp(int id) const;
    // Bumped by every invalidate(); a decode started under an older version is not recorded.
    [[nodiscard]] uint32_t version(int id) const;

    // Each decode below waits at the store's memory gate for what its picture needs. With hold, the caller
    // holds the surface's bytes there afterwards (what hold held before is given back): for a caller that
    // keeps a large surface for a while, so that the surfaces held count against the decodes' allowance.

    // Decodes the file with decoder (the caller's own; one per thread), records the outcome and digest, and
    // returns the comparison surface, or null when it failed. With keepPixels the surface is also kept
    // within the budget.
    std::shared_ptr<const Surface> decode(
        int id, cPNG& decoder, bool keepPixels, DecodeMemoryGate::Ticket* hold = nullptr);
    // The same into the caller's surface (whose buffer is reused), keeping nothing. False when it failed.
    bool decodeInto(int id, cPNG& decoder, Surface& surface, DecodeMemoryGate::Ticket* hold = nullptr);
    // Decodes a Ready path's pixels again into the caller's surface (or makes them from their kept runs),
    // leaving what the store knows of the path as it is. False when it fails now.
    bool decodeAgainInto(int id, cPNG& decoder, Surface& surface, DecodeMemoryGate::Ticket* hold = nullptr);
    // Offers a surface decoded by the caller to the budget (ignored when the path changed since).
    void keep(int id, uint32_t version, std::shared_ptr<const Surface> pixels);
    // The kept surface, or null; marks it as recently used.
    [[nodiscard]] std::shared_ptr<const Surface> keptPixels(int id);
    // The runs a large picture is kept as, or null; marks them as recently used. A comparison can read them
    // as they are (PictureRows).
    [[nodiscard]] std::shared_ptr<const CompactSurface> keptRuns(int id);
    // The kept surface, or a fresh decode (kept when keepPixels). Null when the file fails to decode.
    std::shared_ptr<const Surface> pixels(int id, cPNG& decoder, bool keepPixels);

    // For a comparison: the kept surface, or a fresh decode. A path wanted this way for the first time is
    // decoded into scratch and not kept (most pictures are compared once, and a kept surface costs a fresh
    // allocation); from its second time on the decode is kept within the budget, in holder. Null when the
    // file fails to decode.
    const Surface* comparisonPixels(int id, cPNG& decoder, Surface& scratch, std::shared_ptr<const Surface>& holder,
        DecodeMemoryGate::Ticket* hold = nullptr);

    // Whether comparisonPixels has decoded the path for comparisons twice and its pixels are not kept now (the
    // budget let them go): each further want would decode it once more.
    [[nodiscard]] bool comparisonPixelsDropped(int id) const;

    // What a comparison finds of a path at one look, under one lock: the kept surface or runs (marked as
    // recently used); else dropped, as comparisonPixelsDropped tells, with no want counted; else a want is
    // counted as comparisonPixels counts it, and first tells whether it was the first.
    struct ComparisonForm
    {
        std::shared_ptr<const Surface> surface;
        std::shared_ptr<const CompactSurface> runs;
        bool dropped = false;
        bool first = false;
    };
    [[nodiscard]] ComparisonForm comparisonForm(int id);
    // The decode comparisonPixels makes of a path that nothing is kept of, for a form of neither kind (first
    // from it): into scratch the first time, else kept within the budget, in holder. Null when it fails.
    const Surface* comparisonDecode(int id, bool first, cPNG& decoder, Surface& scratch,
        std::shared_ptr<const Surface>& holder, DecodeMemoryGate::Ticket* hold = nullptr);

    // Forgets what is known of the path (state, digest, surface). Returns its id, or -1 for a path never
    // interned.
    int invalidate(std::string_view path);
    // Drops every kept surface.
    void dropPixels();
    // Forgets every path (ids are void afterwards); the figures below stay.
    void clear();
    // clear() in steps of about this many paths, for a caller that lets other work run in between: true
    // once the store is empty. Until then the store is only to be released further.
    [[nodiscard]] bool releaseStep(std::size_t paths);

    // Whether every digest of this width holds each row hash that a comparison can ask for (see PictureSizes).
    [[nodiscard]] bool rowHashesSettled(int width) const { return m_sizes.settled(width); }

    [[nodiscard]] std::size_t keptBytes() const;
    [[nodiscard]] std::size_t peakKeptBytes() const;
    // How many decodes ran (a measure of the work, for the benchmark and the tests).
    [[nodiscard]] std::size_t decodeCount() const;
    // What the decodes and the surfaces their callers hold take at the memory gate now (for the tests).
    [[nodiscard]] std::size_t decodingHeld() const { return m_gate.held(); }

private:
    // Counts a decode of the path about to start: its path, and the version it starts under.
    [[nodiscard]] std::pair<std::string, uint32_t> startDecode(int id);

    // A kept surface: as it is, or as runs.
    struct Kept
    {
        std::shared_ptr<const Surface> surface;
        std::shared_ptr<const CompactSurface> runs;
        std::size_t bytes = 0;
        explicit operator bool() const { return surface || runs; }
    };

    struct Slot
    {
        State state = State::Unknown;
        PngError failure = PngError::None;
        uint32_t version = 0;
        uint8_t wants = 0; // by comparisonPixels, up to 2
        std::shared_ptr<const FastDigest> digest;
        std::optional<modFiles::FileStamp> stamp;
    };

    // A kept surface with its place in the recently-used order. Few paths have one, so they are held apart
    // from the slots.
    struct KeptSlot
    {
        Kept kept;
        std::list<int>::iterator lru;
    };

    // What keeping pixels would take: large ones as runs (computed outside the lock), when small enough.
    [[nodiscard]] Kept keepable(std::shared_ptr<const Surface> pixels) const;
    // A large surface's runs, or nothing.
    [[nodiscard]] Kept keepableRuns(const Surface& pixels) const;
    // The kept form of a Ready path, marked as recently used; empty when none.
    [[nodiscard]] Kept keptOf(int id);
    // Keeps a decode of the path that started under version, unless the path changed or is kept already.
    void keepIfCurrent(int id, uint32_t version, Kept kept);
    void keepLocked(int id, Kept kept);
    // runs.expandInto(out), with out's bytes held in hold (when given) first.
    void expandHeld(const CompactSurface& runs, Surface& out, DecodeMemoryGate::Ticket* hold);
    // Sets or clears a slot's digest, with the digests' bytes and the surfaces' room following.
    void setDigestLocked(Slot& slot, std::shared_ptr<const FastDigest> digest);
    void dropLocked(int id);

    mutable ShortLock m_mutex;
    PathTable m_paths;
    std::vector<Slot> m_slots;
    std::size_t m_releasedUpTo = 0; // slots whose digest and pixels releaseStep has let go of
    std::unordered_map<int, KeptSlot> m_keptById;
    std::list<int> m_lru; // front: most recently used
    std::size_t m_budget;
    std::size_t m_kept = 0;
    std::size_t m_digestBytes = 0; // of the digests the slots hold
    std::size_t m_peakKept = 0;
    std::size_t m_decodes = 0;
    // What the decodes running at once through the store may take (pictures, inflated rows, surfaces).
    DecodeMemoryGate m_gate;
    // The sizes decoded so far, which decide the row hashes that digests keep.
    PictureSizes m_sizes;
};

// Decodes a PNG file into its comparison surface: the picture drawn at its own size over white, as the run
// compares it, and with digest also its digest, made as the rows are drawn. False when the decoder refuses
// the file.
// With gate, the decode waits there for the memory its picture needs; with hold too, the ticket is kept
// there for out's bytes afterwards. With sizes, the picture's size is noted there and the digest keeps the
// row hashes at the heights noted for its width (else all of them).
[[nodiscard]] bool decodeComparisonSurface(cPNG& decoder, const std::string& path, Surface& out,
    FastDigest* digest = nullptr, DecodeMemoryGate* gate = nullptr, PictureSizes* sizes = nullptr,
    DecodeMemoryGate::Ticket* hold = nullptr);
