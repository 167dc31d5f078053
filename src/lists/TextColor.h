#pragma once

#include <cstdint>

// A text colour as stored on list entries and verdict labels: 0x00BBGGRR, or a system-colour reference
// (high bit set, the low byte names the system colour). The window maps it to a real colour when it paints.
using TextColor = uint32_t;

[[nodiscard]] constexpr TextColor rgbColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<TextColor>(red) | (static_cast<TextColor>(green) << 8) | (static_cast<TextColor>(blue) << 16);
}

[[nodiscard]] constexpr bool isSystemColor(TextColor colour)
{
    return (colour & 0x80000000u) != 0;
}

// The system window-text colour: the default text colour of every entry.
inline constexpr TextColor kWindowTextColor = 0x80000008u;

// Styles that a successful operation leaves on a Source entry.
inline constexpr TextColor kConvertedColor = rgbColor(0, 180, 0);
inline constexpr TextColor kMirrorConvertedColor = rgbColor(0, 0, 255);
inline constexpr TextColor kDeletedColor = rgbColor(255, 0, 0);
