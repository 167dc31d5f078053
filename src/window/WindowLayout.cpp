#include "window/WindowLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

struct Placed
{
    std::string_view name;
    LayoutRect rect;
    std::string_view caption;
    std::string_view tooltip;
};

constexpr int kStatusHeight = 23;

// The lists stand at x 4 and 682; the comparison sides at x 22 and 228 of the comparison frame.
constexpr std::array kLayout{
    Placed{"fraTextures0", {4, 2, 226, 475}, "Source Textures", {}},
    Placed{"fraTextures1", {682, 2, 226, 475}, "Match Textures", {}},
    // The trees stand over their frames, on the window, so a disabled frame leaves them usable.
    Placed{"tvwTextures0", {12, 20, 210, 390}, {}, {}},
    Placed{"tvwTextures1", {690, 20, 210, 390}, {}, {}},
    Placed{"lblCount0", {8, 412, 100, 18}, {}, {}},
    Placed{"lblCount1", {8, 412, 100, 18}, {}, {}},
    Placed{"prgTextures0", {112, 414, 106, 14}, {}, {}},
    Placed{"prgTextures1", {112, 414, 106, 14}, {}, {}},
    // Access keys: Alt+A, R, C on the Source list, Alt+D, E, L on the Match list.
    Placed{"cmdAdd0", {8, 436, 68, 27}, "&Add",
        "Add texture files or folders to the Source list.|These are the textures you wish to "
        "operate on.|Shift+Click to search subfolders."},
    Placed{"cmdAdd1", {8, 436, 68, 27}, "A&dd",
        "Add texture files or folders to the Match list.|These are the textures that will be "
        "matched against.|Shift+Click to search subfolders."},
    Placed{
        "cmdRemove0", {79, 436, 68, 27}, "&Remove", "Remove the selected texture file or folder from the Source list."},
    Placed{
        "cmdRemove1", {79, 436, 68, 27}, "R&emove", "Remove the selected texture file or folder from the Match list."},
    Placed{"cmdClear0", {150, 436, 68, 27}, "&Clear", "Clear the Source list."},
    Placed{"cmdClear1", {150, 436, 68, 27}, "C&lear", "Clear the Match list."},

    Placed{"fraComparison", {234, 2, 444, 268}, "Comparison", {}},
    Placed{"fraReport", {234, 2, 444, 268}, {}, {}},
    Placed{"picThumbnail0", {22, 20, 194, 194}, {}, {}},
    Placed{"picThumbnail1", {228, 20, 194, 194}, {}, {}},
    Placed{"imgNotFound0", {87, 85, 64, 64}, {}, {}},
    Placed{"imgNotFound1", {293, 85, 64, 64}, {}, {}},
    Placed{"lblImgTitle0", {16, 216, 206, 15}, {}, {}},
    Placed{"lblImgTitle1", {222, 216, 206, 15}, {}, {}},
    Placed{"lblImgSize0", {16, 231, 206, 15}, {}, {}},
    Placed{"lblImgSize1", {222, 231, 206, 15}, {}, {}},
    Placed{"lblMatch", {8, 246, 428, 20}, {}, {}},
    Placed{"imgTurbo", {190, 85, 64, 64}, {}, {}},
    // The second line names kReportToggleShortcut.
    Placed{"cmdReportToggle", {650, 1, 24, 18}, "R", "Toggle Report View|Ctrl+R"},
    Placed{"cmdPairView", {570, 1, 76, 18}, "Pair &View",
        "Show the two previewed textures side by side, with where and how much they "
        "differ.|Double-clicking the comparison box does the same."},
    Placed{"picGIF", {450, 444, 24, 24}, {}, {}},

    Placed{"fraSettings", {234, 274, 444, 203}, "Settings", {}},
    Placed{"optOperation0", {12, 22, 80, 20}, "Report",
        "Generate a report detailing the textures that are successfully matched, as well as any "
        "errors during the process.|The report is also generated for all other operations.|Use the "
        "R button to toggle Report View."},
    Placed{"optOperation1", {12, 46, 80, 20}, "Convert",
        "Convert successfully matched textures.|If the Multiple Matches option is not enabled, "
        "only the first matching texture will be converted.|If an output folder is set, the "
        "textures will be first copied then converted in the destination.|An output folder must be "
        "set in order to convert textures with multiple matches, or only the first match will be "
        "converted."},
    Placed{"optOperation2", {12, 70, 80, 20}, "Copy", "Copy successful matches to the specified output folder."},
    Placed{"optOperation3", {12, 94, 80, 20}, "Delete",
        "Delete successful matches, leaving only unsuccessfully matched textures."},
    Placed{"chkApplyMirror", {100, 22, 114, 20}, "Apply to Mirror:",
        "Apply the selected operation not on the original source files, but on a separate folder "
        "with the exact same layout.|Use this option to apply the operations in your own HD "
        "texture set rather than the original textures."},
    Placed{"txtMirror", {216, 21, 184, 22}, {}, {}},
    Placed{"cmdBrowseMirror", {404, 21, 28, 22}, "...", "Browse for Mirror Folder"},
    Placed{"lblOutput", {119, 49, 95, 18}, "Output Folder:",
        "Output folder where successfully matched textures will be copied to, if the Copy "
        "operation is selected.|May also be optionally set for the Rename operation, whereupon "
        "files will first be copied to it with the converted name."},
    Placed{"txtOutput", {216, 47, 184, 22}, {}, {}},
    Placed{"cmdBrowseOutput", {404, 47, 28, 22}, "...", "Browse for Output Folder..."},
    Placed{"chkMultipleTextures", {100, 78, 300, 20}, "Multiple Matches per Texture",
        "Check this if you wish to allow a single Source texture to be potentially matched against "
        "multiple textures on the Match list."},
    Placed{"chkIgnoreStretch", {100, 102, 300, 20}, "Ignore Stretching",
        "Dumped textures sometimes extend beyond the height of the original textures.|This option "
        "instructs the program to ignore the bottom 25% of the image.|Textures will be considered "
        "identical if the other 75% of the image matches successfully.|The program will also "
        "attempt to automatically resize the output if the Convert operation is selected."},
    Placed{"lblTolerance", {12, 132, 70, 18}, "Tolerance:", {}},
    Placed{"sldTolerance", {84, 126, 348, 30}, {},
        "The higher this value, the more visually dissimilar textures will be considered "
        "identical.|Try raising this value if you're not getting matches you're certain are valid."},
    // Along the settings frame's lower edge, on the window: Turbo Mode stays usable while the frame is disabled.
    Placed{"chkTurboMode", {246, 444, 120, 24}, "Turbo Mode",
        "Skip the visual comparisons and delays, and perform the operation as fast as possible."},
    // Their captions and tooltips change with the run: the model's state gives them.
    Placed{"cmdPause", {482, 441, 92, 29}, {}, {}},
    Placed{"cmdStart", {578, 441, 92, 29}, {}, {}},

    Placed{"staStatus", {0, kWindowRect.height - kStatusHeight, kWindowRect.width, kStatusHeight}, {}, {}},
};

const Placed* find(std::string_view controlName)
{
    for (const Placed& placed : kLayout) {
        if (placed.name == controlName)
            return &placed;
    }
    return nullptr;
}

} // namespace

std::optional<LayoutRect> layoutOf(std::string_view controlName)
{
    const Placed* placed = find(controlName);
    return placed ? std::optional<LayoutRect>(placed->rect) : std::nullopt;
}

ControlTexts textsOf(std::string_view controlName)
{
    const Placed* placed = find(controlName);
    return placed ? ControlTexts{placed->caption, placed->tooltip} : ControlTexts{};
}

LayoutScale layoutScaleFor(double fontDpi, LayoutRect room, int frameWidth, int frameHeight)
{
    const double grown = fontDpi > 0 ? fontDpi / kDesignFontDpi : 1;
    const int width = room.width - frameWidth;
    const int height = room.height - frameHeight;
    if (width <= 0 || height <= 0)
        return {grown, 1};
    const double fits
        = std::min(static_cast<double>(width) / kWindowRect.width, static_cast<double>(height) / kWindowRect.height);
    if (fits >= grown)
        return {grown, 1};
    // Small fonts are drawn relatively wider than large ones (hinting, whole pixels): a tenth smaller still keeps
    // the captions inside their shrunk rectangles.
    return {fits, 0.9 * fits / grown};
}

LayoutRect scaled(const LayoutRect& rect, double scale)
{
    const auto at = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
    const int x = at(rect.x);
    const int y = at(rect.y);
    return {x, y, at(rect.x + rect.width) - x, at(rect.y + rect.height) - y};
}
