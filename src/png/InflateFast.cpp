#include "png/InflateEngines.h"

#if QUILLON_HAVE_LIBDEFLATE
#include <libdeflate.h>

#include <new>

struct FastInflaterState
{
    libdeflate_decompressor* decompressor = nullptr;
};

void FastInflaterStateFree::operator()(FastInflaterState* state) const
{
    if (state != nullptr)
        libdeflate_free_decompressor(state->decompressor);
    delete state;
}

bool haveFastInflater()
{
    return true;
}

bool inflateFast(std::span<const uint8_t> compressed, uint8_t* out, std::size_t room,
    std::unique_ptr<FastInflaterState, FastInflaterStateFree>& state, std::size_t& produced)
{
    if (!state) {
        libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
        if (decompressor == nullptr)
            return false;
        state.reset(new (std::nothrow) FastInflaterState{decompressor});
        if (!state) {
            libdeflate_free_decompressor(decompressor);
            return false;
        }
    }
    // With the actual size asked for, a stream that ends early is taken and one that would overrun room
    // is refused; the Adler-32 is checked on what was produced.
    std::size_t actual = 0;
    if (libdeflate_zlib_decompress(state->decompressor, compressed.data(), compressed.size(), out, room, &actual)
        != LIBDEFLATE_SUCCESS)
        return false;
    produced = actual;
    return true;
}

#else

struct FastInflaterState
{ };

void FastInflaterStateFree::operator()(FastInflaterState* state) const
{
    delete state;
}

bool haveFastInflater()
{
    return false;
}

bool inflateFast(std::span<const uint8_t>, uint8_t*, std::size_t,
    std::unique_ptr<FastInflaterState, FastInflaterStateFree>&, std::size_t&)
{
    return false;
}

#endif
