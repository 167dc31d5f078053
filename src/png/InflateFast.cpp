#include "png/Adler32.h"
#include "png/InflateEngines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

// The whole-buffer inflater: the whole stream into one buffer, so that a match is copied from the bytes
// already written and no window is kept. It takes exactly what zlib takes (inflateInit, 15-bit window): the
// rules zlib applies as it reads a block's header and codes are applied here in the same places, and a stream
// it refuses is refused whatever the bytes would have been.

namespace {

constexpr int kMaxBits = 15;
constexpr int kLitBits = 11; // bits looked up at once; longer codes are decoded bit by bit
constexpr int kDistBits = 10;
constexpr int kLitSymbols = 288;
constexpr int kDistSymbols = 32;

// What a decoded symbol stands for: a literal byte, the end of the block, a length or distance (its base and
// the number of extra bits that follow), or a code no stream may use.
namespace meaning {
constexpr uint32_t kLiteral = 1u << 8;
constexpr uint32_t kEnd = 1u << 9;
constexpr uint32_t kRefused = 1u << 10;

constexpr uint32_t value(uint32_t m)
{
    return m >> 16;
}
constexpr int extraBits(uint32_t m)
{
    return static_cast<int>((m >> 4) & 15);
}
constexpr uint32_t make(uint32_t value, uint32_t extra, uint32_t flags = 0)
{
    return value << 16 | extra << 4 | flags;
}
} // namespace meaning

// A code: a table of the first `Bits` bits (entry = the symbol's meaning | its code length; 0 where the code is
// longer or the bits begin no code), and the canonical counts, symbols and meanings for the rest.
template <int Bits, int Symbols> struct HuffmanCode
{
    std::array<uint32_t, std::size_t{1} << Bits> table{};
    std::array<uint16_t, kMaxBits + 1> count{};
    std::array<uint16_t, Symbols> sorted{};
    std::array<uint32_t, Symbols> meanings{};
};

using LitCode = HuffmanCode<kLitBits, kLitSymbols>;
using DistCode = HuffmanCode<kDistBits, kDistSymbols>;
using LengthsCode = HuffmanCode<7, 19>;

constexpr std::array<uint16_t, 29> kLengthBase{
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra{
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistBase{1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513,
    769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra{
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

template <int Symbols> void setMeanings(HuffmanCode<kLitBits, Symbols>& code)
{
    for (uint32_t s = 0; s < 256; ++s)
        code.meanings[s] = meaning::make(s, 0, meaning::kLiteral);
    code.meanings[256] = meaning::kEnd;
    for (std::size_t k = 0; k < kLengthBase.size(); ++k)
        code.meanings[257 + k] = meaning::make(kLengthBase[k], kLengthExtra[k]);
    code.meanings[286] = code.meanings[287] = meaning::kRefused; // reserved length codes of the fixed code
}

void setMeanings(DistCode& code)
{
    for (std::size_t k = 0; k < kDistBase.size(); ++k)
        code.meanings[k] = meaning::make(kDistBase[k], kDistExtra[k]);
    code.meanings[30] = code.meanings[31] = meaning::kRefused; // reserved distance codes of the fixed code
}

void setMeanings(LengthsCode& code)
{
    for (uint32_t s = 0; s < 19; ++s)
        code.meanings[s] = meaning::make(s, 0);
}

enum class CodeKind
{
    Lengths, // the code lengths' own code: complete, or the stream is refused
    Literals, // literal/length and distance codes: complete, or a single code of one bit (its other half
    Distances, // begins no code), or for distances none at all (a distance used is refused)
};

constexpr std::array<uint8_t, 256> kReversedBytes = [] {
    std::array<uint8_t, 256> reversed{};
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned k = 0; k < 8; ++k)
            reversed[b] |= static_cast<uint8_t>(((b >> k) & 1u) << (7 - k));
    }
    return reversed;
}();

// A code of len bits (at most 15), its bits in the reverse order: the order the stream gives them in.
inline uint32_t reversedCode(uint32_t code, int len)
{
    const uint32_t both = uint32_t{kReversedBytes[code & 0xFF]} << 8 | kReversedBytes[(code >> 8) & 0xFF];
    return both >> (16 - len);
}

// Builds code from lengths[0, n); false where zlib's inflate_table refuses the set.
template <int Bits, int Symbols>
bool buildCode(HuffmanCode<Bits, Symbols>& code, const uint8_t* lengths, int n, CodeKind kind)
{
    code.count.fill(0);
    for (int s = 0; s < n; ++s)
        ++code.count[lengths[s]];
    code.count[0] = 0;
    int longest = kMaxBits;
    while (longest >= 1 && code.count[longest] == 0)
        --longest;
    if (longest == 0) {
        code.table.fill(0);
        return kind != CodeKind::Lengths; // no codes: every use is refused, as zlib refuses it
    }
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
        left = (left << 1) - code.count[len];
        if (left < 0)
            return false; // over-subscribed
    }
    if (left > 0 && (kind == CodeKind::Lengths || longest != 1))
        return false; // incomplete
    std::array<uint16_t, kMaxBits + 2> offset{};
    for (int len = 1; len <= kMaxBits; ++len)
        offset[len + 1] = static_cast<uint16_t>(offset[len] + code.count[len]);
    for (int s = 0; s < n; ++s) {
        if (lengths[s] != 0)
            code.sorted[offset[lengths[s]]++] = static_cast<uint16_t>(s);
    }
    // Canonical codes in order of length then symbol, written into the table bit-reversed (the stream's order).
    // The table grows by doubling: once the codes of up to len - 1 bits fill its first 2^(len-1) entries, those
    // are copied to the next 2^(len-1) (a code repeats every 2^length entries), and the codes of len bits go in
    // the places no shorter code has. Places no code of up to Bits bits reaches stay 0.
    static_assert(Bits <= kMaxBits);
    code.table[0] = code.table[1] = 0;
    uint32_t next = 0;
    int index = 0;
    for (int len = 1; len <= Bits; ++len) {
        if (len > 1) {
            const std::size_t half = std::size_t{1} << (len - 1);
            std::memcpy(code.table.data() + half, code.table.data(), half * sizeof(code.table[0]));
        }
        for (int k = 0; k < code.count[len]; ++k, ++index, ++next)
            code.table[reversedCode(next, len)] = code.meanings[code.sorted[index]] | static_cast<uint32_t>(len);
        next <<= 1;
    }
    return true;
}

// Bits of the stream, least significant first, 56 or more at a time; past its end it reads zeros and counts them.
class BitReader
{
public:
    BitReader(const uint8_t* begin, const uint8_t* end)
        : m_in(begin)
        , m_end(end)
        , m_twoRefillsBefore(end - begin >= 16 ? end - 15 : begin)
    { }

    void refill()
    {
        if (m_end - m_in >= 8) {
            refillFast(); // little-endian processors only (every target of this build)
            return;
        }
        while (count() <= 56) {
            if (m_in < m_end)
                m_bits |= uint64_t{*m_in++} << count();
            else
                ++m_past;
            m_count += 8;
        }
    }
    // Enough bytes left for refillFast, twice over (a refill takes at most 7).
    [[nodiscard]] bool hasTwoRefills() const { return m_in < m_twoRefillsBefore; }
    // refill where 8 or more bytes are left: no branch, no byte past the end.
    void refillFast()
    {
        uint64_t word = 0;
        std::memcpy(&word, m_in, 8);
        m_bits |= word << (m_count & 63);
        m_in += ((63 - m_count) >> 3) & 7;
        m_count |= 56;
    }
    [[nodiscard]] uint32_t peek(int n) const { return static_cast<uint32_t>(m_bits & ((uint64_t{1} << n) - 1)); }
    void drop(int n)
    {
        m_bits >>= n;
        m_count -= static_cast<uint32_t>(n);
    }
    // drop for a table entry whose low byte is its code's length (a code without extra bits): the shift takes
    // it as it is, one step less between one look-up and the next, and the whole entry is taken from the count,
    // whose low byte comes out right (the rest of the entry only borrows above it).
    void dropCodeOf(uint32_t entry)
    {
        m_bits >>= (entry & 63);
        m_count -= entry;
    }
    uint32_t take(int n)
    {
        const uint32_t value = peek(n);
        drop(n);
        return value;
    }
    [[nodiscard]] uint64_t bits() const { return m_bits; }
    // True while no bit past the stream's end was used.
    [[nodiscard]] bool inside() const { return m_past * 8 <= count(); }
    // Goes on at the next whole byte; the bytes there, or nullptr when fewer than n are left.
    const uint8_t* takeBytes(std::size_t n)
    {
        drop(count() & 7);
        if (!inside())
            return nullptr;
        const uint8_t* at = m_in - (count() >> 3) + m_past;
        m_bits = 0;
        m_count = 0;
        m_past = 0;
        if (static_cast<std::size_t>(m_end - at) < n)
            return nullptr;
        m_in = at + n;
        return at;
    }

private:
    const uint8_t* m_in;
    const uint8_t* m_end;
    const uint8_t* m_twoRefillsBefore; // where fewer than 16 bytes are left; the start when there never were more
    // Bits in m_bits, 63 at most.
    [[nodiscard]] int count() const { return static_cast<int>(m_count & 0xFF); }

    uint64_t m_bits = 0;
    uint32_t m_count = 0; // its low byte is the count (dropCodeOf leaves borrows above it)
    int m_past = 0; // zero bytes read past the end, still among m_bits
};

// The meaning of a code longer than the table at the reader, or kRefused where the bits begin no code:
// canonical decoding, one bit at a time.
template <int Bits, int Symbols> uint32_t decodeBeyondTable(BitReader& in, const HuffmanCode<Bits, Symbols>& code)
{
    const uint64_t bits = in.bits();
    int value = 0;
    int first = 0;
    int index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        value |= static_cast<int>((bits >> (len - 1)) & 1);
        const int count = code.count[len];
        if (value - first < count) {
            in.drop(len);
            return code.meanings[code.sorted[static_cast<std::size_t>(index + value - first)]];
        }
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    return meaning::kRefused;
}

// The meaning of the code at the reader; kRefused where the bits begin no code.
template <int Bits, int Symbols> inline uint32_t decode(BitReader& in, const HuffmanCode<Bits, Symbols>& code)
{
    const uint32_t entry = code.table[in.peek(Bits)];
    if ((entry & 15) != 0) {
        in.drop(static_cast<int>(entry & 15));
        return entry;
    }
    return decodeBeyondTable(in, code);
}

// decode for the literal/length code, where most codes are literals found in the table: for those the literal
// flag alone is tested (it is never set in an entry without a length).
inline uint32_t decodeLiteralFirst(BitReader& in, const LitCode& code)
{
    const uint32_t entry = code.table[in.peek(kLitBits)];
    if ((entry & meaning::kLiteral) != 0) {
        in.dropCodeOf(entry);
        return entry;
    }
    if ((entry & 15) != 0) { // the entry already looked up, not again
        in.drop(static_cast<int>(entry & 15));
        return entry;
    }
    return decodeBeyondTable(in, code);
}

} // namespace

struct FastInflaterState
{
    LitCode lit;
    DistCode dist;
    LitCode fixedLit;
    DistCode fixedDist;
    LengthsCode lengths;
};

void FastInflaterStateFree::operator()(FastInflaterState* state) const
{
    delete state;
}

namespace {

class Inflater
{
public:
    Inflater(FastInflaterState& codes, std::span<const uint8_t> compressed, uint8_t* out, std::size_t room)
        : m_codes(codes)
        , m_in(compressed.data(), compressed.data() + compressed.size())
        , m_begin(out)
        , m_out(out)
        , m_end(out + room)
    { }

    // The bytes produced, or nothing when zlib would refuse the stream.
    bool run(std::size_t& produced)
    {
        m_in.refill();
        const uint32_t cmf = m_in.take(8);
        const uint32_t flg = m_in.take(8);
        if ((cmf & 15) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20) != 0)
            return false;
        bool last = false;
        while (!last) {
            m_in.refill();
            last = m_in.take(1) != 0;
            const uint32_t type = m_in.take(2);
            bool ok = false;
            if (type == 0)
                ok = stored();
            else if (type == 1)
                ok = codes(m_codes.fixedLit, m_codes.fixedDist);
            else if (type == 2)
                ok = dynamicCodes() && codes(m_codes.lit, m_codes.dist);
            if (!ok || !m_in.inside())
                return false;
        }
        const uint8_t* check = m_in.takeBytes(4);
        if (check == nullptr)
            return false;
        const uint32_t expected
            = (uint32_t{check[0]} << 24) | (uint32_t{check[1]} << 16) | (uint32_t{check[2]} << 8) | check[3];
        produced = static_cast<std::size_t>(m_out - m_begin);
        return Adler32(std::span<const uint8_t>(m_begin, produced)) == expected;
    }

private:
    bool stored()
    {
        const uint8_t* header = m_in.takeBytes(4);
        if (header == nullptr)
            return false;
        const std::size_t length = header[0] | std::size_t{header[1]} << 8;
        if ((header[2] | std::size_t{header[3]} << 8) != (~length & 0xFFFF))
            return false;
        if (static_cast<std::size_t>(m_end - m_out) < length)
            return false;
        const uint8_t* bytes = m_in.takeBytes(length);
        if (bytes == nullptr)
            return false;
        std::memcpy(m_out, bytes, length);
        m_out += length;
        return true;
    }

    // A dynamic block's header: its codes, each checked as zlib checks it.
    bool dynamicCodes()
    {
        m_in.refill();
        const int literals = static_cast<int>(m_in.take(5)) + 257;
        const int distances = static_cast<int>(m_in.take(5)) + 1;
        const int lengthCodes = static_cast<int>(m_in.take(4)) + 4;
        if (literals > 286 || distances > 30)
            return false;
        static constexpr std::array<uint8_t, 19> kOrder{
            16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::array<uint8_t, 19> codeLengths{};
        for (int k = 0; k < lengthCodes; ++k) {
            m_in.refill();
            codeLengths[kOrder[k]] = static_cast<uint8_t>(m_in.take(3));
        }
        if (!buildCode(m_codes.lengths, codeLengths.data(), 19, CodeKind::Lengths))
            return false;
        std::array<uint8_t, 286 + 30> lengths{};
        const int total = literals + distances;
        for (int k = 0; k < total;) {
            m_in.refill();
            const uint32_t found = decode(m_in, m_codes.lengths);
            if ((found & meaning::kRefused) != 0)
                return false;
            const uint32_t symbol = meaning::value(found);
            if (symbol < 16) {
                lengths[k++] = static_cast<uint8_t>(symbol);
                continue;
            }
            uint8_t repeated = 0;
            int times = 0;
            if (symbol == 16) {
                if (k == 0)
                    return false; // nothing to repeat
                repeated = lengths[k - 1];
                times = 3 + static_cast<int>(m_in.take(2));
            } else if (symbol == 17)
                times = 3 + static_cast<int>(m_in.take(3));
            else
                times = 11 + static_cast<int>(m_in.take(7));
            if (times > total - k)
                return false; // repeated past the codes
            std::fill_n(lengths.begin() + k, times, repeated);
            k += times;
        }
        if (!m_in.inside() || lengths[256] == 0)
            return false; // no end of block
        return buildCode(m_codes.lit, lengths.data(), literals, CodeKind::Literals)
            && buildCode(m_codes.dist, lengths.data() + literals, distances, CodeKind::Distances);
    }

    bool codes(const LitCode& lit, const DistCode& dist)
    {
        // The reader and the output in locals whose address nobody has: a byte written through the output
        // could otherwise be taken to change them, and they would be read back from memory after every one.
        BitReader in = m_in;
        uint8_t* out = m_out;
        const bool ended = blockCodes(lit, dist, in, out);
        m_in = in;
        m_out = out;
        return ended;
    }

    bool blockCodes(const LitCode& lit, const DistCode& dist, BitReader& inState, uint8_t*& outState) const
    {
        BitReader in = inState;
        uint8_t* out = outState;
        const auto leave = [&](bool ended) {
            inState = in;
            outState = out;
            return ended;
        };
        uint8_t* const begin = m_begin;
        uint8_t* const end = m_end;
        const FastEnd fast = fastCodes(lit, dist, in, out);
        if (fast != FastEnd::NearAnEnd)
            return leave(fast == FastEnd::Ended);
        for (;;) {
            in.refill();
            uint32_t found = decode(in, lit);
            if ((found & meaning::kLiteral) != 0) {
                if (out == end)
                    return leave(false);
                *out++ = static_cast<uint8_t>(meaning::value(found));
                // A second literal on the bits left (a code takes 15 at most).
                found = decode(in, lit);
                if ((found & meaning::kLiteral) != 0) {
                    if (out == end)
                        return leave(false);
                    *out++ = static_cast<uint8_t>(meaning::value(found));
                    continue;
                }
                in.refill();
            }
            if ((found & (meaning::kEnd | meaning::kRefused)) != 0)
                return leave((found & meaning::kEnd) != 0); // refused: no code, or a reserved one
            const std::size_t count = meaning::value(found) + in.take(meaning::extraBits(found));
            const uint32_t distance = decode(in, dist);
            if ((distance & meaning::kRefused) != 0)
                return leave(false);
            const std::size_t back = meaning::value(distance) + in.take(meaning::extraBits(distance));
            if (back > static_cast<std::size_t>(out - begin) || count > static_cast<std::size_t>(end - out))
                return leave(false); // before the stream's start, or past the expected size
            copyMatch(out, back, count, end);
            out += count;
        }
    }

    enum class FastEnd
    {
        Ended, // at the end-of-block code
        Refused,
        NearAnEnd, // of the input or the output: the careful loop goes on
    };

    // The codes while the input holds two refills and the output a longest match after three literals, with
    // the word copy's overrun: no check of either end per code.
    FastEnd fastCodes(const LitCode& lit, const DistCode& dist, BitReader& in, uint8_t*& out) const
    {
        constexpr std::ptrdiff_t kRoom = 3 + 258 + 16;
        uint8_t* const begin = m_begin;
        if (m_end - out < kRoom)
            return FastEnd::NearAnEnd;
        uint8_t* const lastStart = m_end - kRoom; // the last place a turn may start at
        while (in.hasTwoRefills() && out <= lastStart) {
            // 56 bits: three literals take 45 at most, a length with its distance 48.
            in.refillFast();
            uint32_t found = decodeLiteralFirst(in, lit);
            if ((found & meaning::kLiteral) != 0) {
                *out++ = static_cast<uint8_t>(meaning::value(found));
                found = decodeLiteralFirst(in, lit);
                if ((found & meaning::kLiteral) == 0) {
                    in.refillFast();
                } else {
                    *out++ = static_cast<uint8_t>(meaning::value(found));
                    found = decodeLiteralFirst(in, lit);
                    if ((found & meaning::kLiteral) != 0) {
                        *out++ = static_cast<uint8_t>(meaning::value(found));
                        continue;
                    }
                    in.refillFast();
                }
            }
            if ((found & (meaning::kEnd | meaning::kRefused)) != 0)
                return (found & meaning::kEnd) != 0 ? FastEnd::Ended : FastEnd::Refused;
            const std::size_t count = meaning::value(found) + in.take(meaning::extraBits(found));
            const uint32_t distance = decode(in, dist);
            if ((distance & meaning::kRefused) != 0)
                return FastEnd::Refused;
            const std::size_t back = meaning::value(distance) + in.take(meaning::extraBits(distance));
            if (back > static_cast<std::size_t>(out - begin))
                return FastEnd::Refused; // before the stream's start
            copyWords(out, back, count);
            out += count;
        }
        return FastEnd::NearAnEnd;
    }

    static void copyMatch(uint8_t* to, std::size_t back, std::size_t count, const uint8_t* end)
    {
        const uint8_t* from = to - back;
        if (static_cast<std::size_t>(end - to) < count + 16) {
            for (std::size_t k = 0; k < count; ++k)
                to[k] = from[k];
            return;
        }
        copyWords(to, back, count);
    }

    // Copies a match with room for 16 bytes past it.
    static void copyWords(uint8_t* to, std::size_t back, std::size_t count)
    {
        const uint8_t* from = to - back;
        if (back >= 16) { // sixteen bytes at a time: each read lies wholly before the bytes it writes
            for (std::size_t k = 0; k < count; k += 16)
                std::memcpy(to + k, from + k, 16);
            return;
        }
        // Eight bytes at a time; the last word may write past the match, into room not yet produced.
        if (back == 1) {
            const uint64_t word = *from * uint64_t{0x0101010101010101};
            for (std::size_t k = 0; k < count; k += 8)
                std::memcpy(to + k, &word, 8);
            return;
        }
        // The match repeats every `back` bytes: past its first `period` bytes (a multiple of back, 8 or more)
        // every byte equals the one `period` before.
        std::size_t period = back;
        std::size_t k = 0;
        if (back < 8) {
            while (period < 8)
                period += back;
            for (; k < std::min(count, period); ++k)
                to[k] = from[k];
        }
        for (; k < count; k += 8)
            std::memcpy(to + k, to + k - period, 8);
    }

    FastInflaterState& m_codes;
    BitReader m_in;
    uint8_t* m_begin;
    uint8_t* m_out;
    uint8_t* m_end;
};

// The fixed codes of block type 1: 288 literal/length and 32 distance codes, the reserved ones among them.
void buildFixedCodes(FastInflaterState& state)
{
    std::array<uint8_t, kLitSymbols> lit{};
    std::fill(lit.begin(), lit.begin() + 144, 8);
    std::fill(lit.begin() + 144, lit.begin() + 256, 9);
    std::fill(lit.begin() + 256, lit.begin() + 280, 7);
    std::fill(lit.begin() + 280, lit.end(), 8);
    std::array<uint8_t, kDistSymbols> dist{};
    dist.fill(5);
    (void)buildCode(state.fixedLit, lit.data(), kLitSymbols, CodeKind::Literals);
    (void)buildCode(state.fixedDist, dist.data(), kDistSymbols, CodeKind::Distances);
}

} // namespace

bool inflateFast(std::span<const uint8_t> compressed, uint8_t* out, std::size_t room,
    std::unique_ptr<FastInflaterState, FastInflaterStateFree>& state, std::size_t& produced)
{
    if (!state) {
        state.reset(new (std::nothrow) FastInflaterState);
        if (!state)
            return false;
        setMeanings(state->lit);
        setMeanings(state->fixedLit);
        setMeanings(state->dist);
        setMeanings(state->fixedDist);
        setMeanings(state->lengths);
        buildFixedCodes(*state);
    }
    std::size_t made = 0;
    if (!Inflater(*state, compressed, out, room).run(made))
        return false;
    produced = made;
    return true;
}
