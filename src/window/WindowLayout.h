#pragma once

#include <optional>
#include <string_view>

// The main window's fixed design: every control's rectangle, in pixels of the design's 96 dpi, relative to
// the control it stands in (the window or a frame), and its fixed caption and tooltip. Every view places and
// labels its controls from this one table.
struct LayoutRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The window's client area.
inline constexpr LayoutRect kWindowRect{0, 0, 912, 502};

// The rectangle of the control of that design name (a control array element with its index appended:
// "cmdAdd1"), or nothing for a control the table does not place.
[[nodiscard]] std::optional<LayoutRect> layoutOf(std::string_view controlName);

// A control's fixed texts (UTF-8): its caption, with "&" before its access key, and its tooltip, with "|"
// between lines. Empty where the control has none or the model's state gives it (cmdStart, lblMatch, ...).
struct ControlTexts
{
    std::string_view caption;
    std::string_view tooltip;
};

[[nodiscard]] ControlTexts textsOf(std::string_view controlName);

// The design is laid out for fonts of 96 dpi. A larger font gets a layout grown by the same factor, so that
// every caption stays whole; a window that would then be larger than the screen's room (less its frame) is
// made smaller, fonts with it (a little more). scale multiplies every rectangle; fontScale the design's font sizes.
struct LayoutScale
{
    double scale = 1;
    double fontScale = 1;
};

inline constexpr double kDesignFontDpi = 96;

// fontDpi: the dots per inch the fonts are drawn at; room: the screen's available area and the window frame's
// width and height around the client area.
[[nodiscard]] LayoutScale layoutScaleFor(double fontDpi, LayoutRect room, int frameWidth, int frameHeight);

// rect with its place and size multiplied by scale, rounded so that neighbours that touch go on touching.
[[nodiscard]] LayoutRect scaled(const LayoutRect& rect, double scale);
