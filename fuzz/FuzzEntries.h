#pragma once

#include "png/PngLimits.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// What each fuzz target does with one input, shared with the replay test so that a saved input is run
// through exactly the code that found it. Every entry returns "" when everything that must hold for any
// input held, and otherwise a description of the first thing that did not; crashes and sanitizer reports
// are left to the process.
namespace fuzzing {

// The decoder's limits under fuzzing: the product's, except that the pixel count is lowered so that one
// input decodes and draws in milliseconds instead of filling half a gigabyte from a 60-byte file.
[[nodiscard]] PngLimits fuzzLimits();

// Decodes the bytes as the loader does, after a picture of noise and a small valid image, then checks: the result code
// is 0 or 3; a failed load leaves the earlier image, header and chunk table as they were; a loaded image is not empty,
// lies within the limits and has a consistent layout; a fresh decoder gives the same image (so nothing
// left from the earlier pictures is read); drawing onto a
// white surface of the image's size gives the pixels that the bitmap describes; drawing at other positions
// (negative, partly and wholly outside) onto a small surface gives the matching part of that drawing.
[[nodiscard]] std::string DecodeAndDraw(std::span<const uint8_t> data);

// Decodes the bytes with our decoder and with libpng (set up to convert as ours must, CRCs not checked) and,
// where both accept the file, checks that the two pictures drawn over white are the same size and agree in
// every pixel. Files that only one of them accepts are not compared: their rules differ on purpose.
[[nodiscard]] std::string DecodeAgainstLibpng(std::span<const uint8_t> data);

// Builds a well-formed PNG from the input and runs it through DecodeAndDraw and DecodeAgainstLibpng, so that
// the pixel pipeline sees arbitrary image data at every size, depth, colour type and filter instead of the few
// streams that survive random mutation. Layout: width - 1, height - 1 (one byte each, so up to 256 x 256),
// a byte choosing colour type and depth, a flags byte (bit 0 interlaced, bit 1 a palette, bit 2 a tRNS chunk,
// bits 4-7 the number of IDAT chunks - 1), the PLTE and tRNS lengths (one byte each, PLTE counted in entries),
// their bytes, then the scan lines, filter bytes included, cut or zero-padded to the size the header implies.
[[nodiscard]] std::string DecodeBuiltPng(std::span<const uint8_t> data);

// Layout of an input: tolerance byte, flags byte, 2-byte big-endian length of the first PNG, the first PNG,
// then the rest. Flags bit 0 is Ignore Stretching. With flags bit 1 clear the rest is the second PNG; with it
// set the second surface is made from the first: one signed byte of height change, one byte filling new
// rows, then groups of 4 bytes (x, y, channel, signed change) altering single bytes.
// Both sides are drawn as a comparison surface is drawn, and CompareImage is checked against a plain
// reading of the comparison rule, against itself with the sides swapped, and against the event-running and
// preview forms.
[[nodiscard]] std::string CompareDecoded(std::span<const uint8_t> data);

// Runs one zlib stream through both inflaters and through InflateData and checks that InflateData gives
// zlib's outcome and bytes, and that the whole-buffer inflater, wherever it accepts a stream that zlib
// accepts, gives the same bytes. The one difference let through: a stream that InflateData accepts and zlib
// refuses for breaking a rule of the deflate format's code tables that the whole-buffer inflater does not
// enforce (FuzzInflate.cpp names them). Layout: a flags byte, a signed byte and a 2-byte big-endian room, then the
// stream. With flags bit 0 clear the rest is the zlib stream as it stands and the room is the 2-byte value
// + 1; with it set the rest is raw deflate data, wrapped in a zlib header and the Adler-32 of what it
// inflates to (so that mutations reach the deflate decoding rather than fail the check), the room being
// that length plus the signed byte; flags bit 1 then adds the 2-byte value's low byte as bytes after the
// stream.
[[nodiscard]] std::string InflateBothWays(std::span<const uint8_t> data);

// The largest number of bytes the targets look at (libFuzzer's -max_len).
inline constexpr std::size_t kMaxInputBytes = 1 << 16;

} // namespace fuzzing
