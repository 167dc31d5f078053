#pragma once

#include <string_view>

// Why a load failed, in detail; LoadPNGFile reduces it to its result code with pngResultCode().
enum class PngError
{
    None,
    // File level (result codes 1 and 2).
    FileMissing,
    CannotOpen,
    // Everything below is result code 3.
    FileTooLarge,
    BadSignature,
    ChunkPastEnd,
    NegativeChunkLength,
    ReservedBitSet,
    UnknownCriticalChunk,
    IhdrNotFirst,
    IhdrBadLength,
    BadDimensions,
    BadColorTypeOrDepth,
    BadCompressionMethod,
    BadFilterMethod,
    BadInterlaceMethod,
    TooWide,
    TooTall,
    TooLarge,
    SizeOverflow,
    MissingIhdr,
    PlteDuplicate,
    PlteAfterIdat,
    PlteBadLength,
    PlteNotAllowed,
    PlteTooManyEntries,
    MissingPlte,
    TrnsWithoutPlte,
    TrnsTooLong,
    TrnsAfterIdat,
    TrnsNotAllowed,
    BkgdWithoutPlte,
    BkgdAfterIdat,
    IdatNotConsecutive,
    TrailingData,
    MissingIend,
    MissingIdat,
    InflateFailed,
    OutOfMemory,
    TooLargeForMemory, // larger than what the process may have (PngLimits::maxPictureBytes)
};

// The one place where a detailed reason becomes LoadPNGFile's result code: 0 loaded, 1 missing, 2 cannot
// open, 3 not an acceptable PNG.
[[nodiscard]] int pngResultCode(PngError error);

// A short English description for messages ("chunk runs past the end of the file").
[[nodiscard]] std::string_view pngErrorText(PngError error);
