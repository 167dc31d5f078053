#include "FuzzEntries.h"

#include "png/Adler32.h"
#include "png/Inflate.h"
#include "png/InflateEngines.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace fuzzing {

namespace {

using Bytes = std::vector<uint8_t>;

// What zlib's raw inflate makes of deflate data with room for `room` bytes, or nothing.
std::optional<Bytes> rawInflate(std::span<const uint8_t> deflate, std::size_t room)
{
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    Bytes out(std::max<std::size_t>(room, 1));
    stream.next_in = const_cast<Bytef*>(deflate.data());
    stream.avail_in = static_cast<uInt>(deflate.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The zlib stream the input stands for, and the room to inflate it into.
struct Case
{
    Bytes stream;
    std::size_t room = 1;
};

Case caseOf(std::span<const uint8_t> data)
{
    Case c;
    const uint8_t flags = data[0];
    const auto delta = static_cast<int8_t>(data[1]);
    const std::size_t value = (std::size_t{data[2]} << 8) | data[3];
    const std::span<const uint8_t> rest = data.subspan(4);
    if ((flags & 1) == 0) {
        c.stream.assign(rest.begin(), rest.end());
        c.room = value + 1;
        return c;
    }
    // The check value of what the deflate data inflates to, as far as zlib can tell (a wrong one otherwise,
    // which leaves both inflaters to refuse the stream).
    const std::optional<Bytes> plain = rawInflate(rest, kMaxInputBytes * 4);
    const uint32_t check = plain ? Adler32(*plain) : 0;
    c.stream = {0x78, 0x9c};
    c.stream.insert(c.stream.end(), rest.begin(), rest.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        c.stream.push_back(static_cast<uint8_t>(check >> shift));
    if ((flags & 2) != 0)
        c.stream.insert(c.stream.end(), value & 0xFF, 0xA5);
    const std::ptrdiff_t length
        = plain ? static_cast<std::ptrdiff_t>(plain->size()) : static_cast<std::ptrdiff_t>(value);
    c.room = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, length + delta));
    return c;
}

// Why zlib refuses a zlib stream, in its own words ("" when it gives no reason).
std::string zlibReason(std::span<const uint8_t> stream, std::size_t room)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    Bytes out(room);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(room);
    (void)inflate(&z, Z_FINISH);
    std::string reason = z.msg != nullptr ? z.msg : "";
    inflateEnd(&z);
    return reason;
}

// The inflaters are built without coverage instrumentation, so the fuzzer cannot see which of their paths an
// input took; one branch here per outcome, zlib reason and output size class lets it tell inputs apart.
volatile std::size_t seen = 0;

template <std::size_t N> void mark()
{
    seen = N;
}

template <std::size_t... N> constexpr auto marks(std::index_sequence<N...>)
{
    return std::array<void (*)(), sizeof...(N)>{&mark<N>...};
}

constexpr auto kMarks = marks(std::make_index_sequence<68>());

void noteOutcome(bool zlibAccepts, bool fastAccepts, const std::string& reason, std::size_t produced)
{
    static const char* const kReasons[]
        = {"incorrect header check", "unknown compression method", "invalid window size", "invalid block type",
            "invalid stored block lengths", "too many length or distance symbols", "invalid code lengths set",
            "invalid bit length repeat", "invalid code -- missing end-of-block", "invalid literal/lengths set",
            "invalid distances set", "invalid literal/length code", "invalid distance code",
            "invalid distance too far back", "incorrect data check", "need dictionary"};
    int index = 0;
    for (const char* r : kReasons) {
        ++index;
        if (reason == r)
            break;
    }
    kMarks[static_cast<std::size_t>(index * 4 + (zlibAccepts ? 2 : 0) + (fastAccepts ? 1 : 0))]();
    for (std::size_t size = 1; size < produced; size *= 2)
        seen = seen + 1;
}

std::string describe(const char* what, const std::optional<Bytes>& a, const std::optional<Bytes>& b)
{
    auto text = [](const std::optional<Bytes>& r) {
        return r ? std::to_string(r->size()) + " bytes" : std::string("refused");
    };
    return std::string(what) + ": " + text(a) + " against zlib's " + text(b);
}

} // namespace

std::string InflateBothWays(std::span<const uint8_t> data)
{
    if (data.size() < 4)
        return {};
    const Case c = caseOf(data);

    Bytes zlibOut(c.room);
    const std::size_t zlibProduced = inflateWithZlib(c.stream, zlibOut.data(), c.room);
    std::optional<Bytes> byZlib;
    if (zlibProduced > 0)
        byZlib = Bytes(zlibOut.begin(), zlibOut.begin() + static_cast<std::ptrdiff_t>(zlibProduced));

    // The whole-buffer inflater alone: where zlib accepts the stream, it refuses it or gives zlib's bytes.
    Bytes fastOut(c.room);
    std::unique_ptr<FastInflaterState, FastInflaterStateFree> state;
    std::size_t fastProduced = 0;
    if (inflateFast(c.stream, fastOut.data(), c.room, state, fastProduced) && fastProduced > 0 && byZlib) {
        const Bytes byFast(fastOut.begin(), fastOut.begin() + static_cast<std::ptrdiff_t>(fastProduced));
        if (byFast != *byZlib)
            return describe("the whole-buffer inflater's bytes differ", byFast, byZlib);
    }

    // InflateData, into a buffer that held other bytes before: zlib's outcome and bytes.
    InflatedData inflated;
    inflated.bytes = std::make_unique<uint8_t[]>(c.room);
    std::fill_n(inflated.bytes.get(), c.room, uint8_t{0x5A});
    inflated.capacity = c.room;
    std::optional<Bytes> byUs;
    if (InflateData(c.stream, c.room, inflated)) {
        if (inflated.size != c.room)
            return "InflateData's buffer is not of the expected size";
        byUs = Bytes(inflated.bytes.get(), inflated.bytes.get() + inflated.produced);
    }
    const std::string reason = byZlib ? std::string() : zlibReason(c.stream, c.room);
    noteOutcome(byZlib.has_value(), byUs.has_value(), reason, byUs ? byUs->size() : 0);
    if (byUs != byZlib)
        return describe("InflateData", byUs, byZlib) + " (" + reason + ")";
    return {};
}

} // namespace fuzzing
