#pragma once

// Why a test of text widths is skipped where the platform has no fonts at all: Qt's offscreen platform on
// Windows reads font files from a folder and found none under Wine, so that every glyph is drawn as a box as
// wide as the font is high (the font database is empty, QFontDatabase::families()).
inline constexpr char kNoFonts[] = "the platform has no fonts: text widths would be those of boxes";
