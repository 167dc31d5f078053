#pragma once

#include <optional>
#include <string_view>

// The main window's fixed layout: every control's rectangle, in pixels of the design's 96 dpi, relative to
// the control it stands in (the window or a frame). Every view places its controls from this one table.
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
