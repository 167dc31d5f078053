#include "png/PngError.h"

int pngResultCode(PngError error)
{
    switch (error) {
    case PngError::None:
        return 0;
    case PngError::FileMissing:
        return 1;
    case PngError::CannotOpen:
        return 2;
    default:
        return 3;
    }
}

std::string_view pngErrorText(PngError error)
{
    switch (error) {
    case PngError::None:
        return "no error";
    case PngError::FileMissing:
        return "file does not exist";
    case PngError::CannotOpen:
        return "file cannot be opened for reading";
    case PngError::FileTooLarge:
        return "file is too large";
    case PngError::BadSignature:
        return "not a PNG file (bad signature)";
    case PngError::ChunkPastEnd:
        return "chunk runs past the end of the file";
    case PngError::NegativeChunkLength:
        return "chunk length is negative";
    case PngError::ReservedBitSet:
        return "chunk type has the reserved bit set";
    case PngError::UnknownCriticalChunk:
        return "unknown critical chunk";
    case PngError::IhdrNotFirst:
        return "IHDR is not the first chunk";
    case PngError::IhdrBadLength:
        return "IHDR length is not 13";
    case PngError::BadDimensions:
        return "width or height is zero or negative";
    case PngError::BadColorTypeOrDepth:
        return "invalid colour type or bit depth";
    case PngError::BadCompressionMethod:
        return "unknown compression method";
    case PngError::BadFilterMethod:
        return "unknown filter method";
    case PngError::BadInterlaceMethod:
        return "unknown interlace method";
    case PngError::TooWide:
        return "image is too wide";
    case PngError::TooTall:
        return "image is too tall";
    case PngError::TooLarge:
        return "image has too many pixels";
    case PngError::SizeOverflow:
        return "image size overflows";
    case PngError::MissingIhdr:
        return "file has no IHDR chunk first";
    case PngError::PlteDuplicate:
        return "second PLTE chunk";
    case PngError::PlteAfterIdat:
        return "PLTE after image data";
    case PngError::PlteBadLength:
        return "PLTE length is not a positive multiple of 3";
    case PngError::PlteNotAllowed:
        return "PLTE not allowed for this colour type";
    case PngError::PlteTooManyEntries:
        return "PLTE has more entries than the bit depth allows";
    case PngError::MissingPlte:
        return "palette image without PLTE";
    case PngError::TrnsWithoutPlte:
        return "tRNS before PLTE";
    case PngError::TrnsTooLong:
        return "tRNS longer than the palette";
    case PngError::TrnsAfterIdat:
        return "tRNS after image data";
    case PngError::TrnsNotAllowed:
        return "tRNS not allowed for an image with alpha";
    case PngError::BkgdWithoutPlte:
        return "bKGD before PLTE";
    case PngError::BkgdAfterIdat:
        return "bKGD after image data";
    case PngError::IdatNotConsecutive:
        return "IDAT chunks are not consecutive";
    case PngError::TrailingData:
        return "data after IEND";
    case PngError::MissingIend:
        return "file ends without IEND";
    case PngError::MissingIdat:
        return "no image data";
    case PngError::InflateFailed:
        return "image data does not inflate to the expected size";
    case PngError::OutOfMemory:
        return "not enough memory for the picture";
    case PngError::TooLargeForMemory:
        return "too large for the memory available";
    }
    return "unknown error";
}
