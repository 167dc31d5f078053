#include "window/WindowLayout.h"

#include <array>
#include <utility>

namespace {

struct Placed
{
    std::string_view name;
    LayoutRect rect;
};

constexpr int kStatusHeight = 23;

// The lists stand at x 4 and 682; the comparison sides at x 22 and 228 of the comparison frame.
constexpr std::array kLayout{
    Placed{"fraTextures0", {4, 2, 226, 475}},
    Placed{"fraTextures1", {682, 2, 226, 475}},
    // The trees stand over their frames, on the window, so a disabled frame leaves them usable.
    Placed{"tvwTextures0", {12, 20, 210, 390}},
    Placed{"tvwTextures1", {690, 20, 210, 390}},
    Placed{"lblCount0", {8, 412, 100, 18}},
    Placed{"lblCount1", {8, 412, 100, 18}},
    Placed{"prgTextures0", {112, 414, 106, 14}},
    Placed{"prgTextures1", {112, 414, 106, 14}},
    Placed{"cmdAdd0", {8, 436, 68, 27}},
    Placed{"cmdAdd1", {8, 436, 68, 27}},
    Placed{"cmdRemove0", {79, 436, 68, 27}},
    Placed{"cmdRemove1", {79, 436, 68, 27}},
    Placed{"cmdClear0", {150, 436, 68, 27}},
    Placed{"cmdClear1", {150, 436, 68, 27}},

    Placed{"fraComparison", {234, 2, 444, 268}},
    Placed{"fraReport", {234, 2, 444, 268}}, // over the comparison frame
    Placed{"picThumbnail0", {22, 20, 194, 194}},
    Placed{"picThumbnail1", {228, 20, 194, 194}},
    Placed{"imgNotFound0", {87, 85, 64, 64}},
    Placed{"imgNotFound1", {293, 85, 64, 64}},
    Placed{"lblImgTitle0", {16, 216, 206, 15}},
    Placed{"lblImgTitle1", {222, 216, 206, 15}},
    Placed{"lblImgSize0", {16, 231, 206, 15}},
    Placed{"lblImgSize1", {222, 231, 206, 15}},
    Placed{"lblMatch", {8, 246, 428, 20}},
    Placed{"imgTurbo", {190, 85, 64, 64}},
    Placed{"cmdReportToggle", {650, 1, 24, 18}},
    Placed{"cmdPairView", {570, 1, 76, 18}},
    Placed{"picGIF", {450, 444, 24, 24}},

    Placed{"fraSettings", {234, 274, 444, 203}},
    Placed{"optOperation0", {12, 22, 80, 20}},
    Placed{"optOperation1", {12, 46, 80, 20}},
    Placed{"optOperation2", {12, 70, 80, 20}},
    Placed{"optOperation3", {12, 94, 80, 20}},
    Placed{"chkApplyMirror", {100, 22, 114, 20}},
    Placed{"txtMirror", {216, 21, 184, 22}},
    Placed{"cmdBrowseMirror", {404, 21, 28, 22}},
    Placed{"lblOutput", {119, 49, 95, 18}},
    Placed{"txtOutput", {216, 47, 184, 22}},
    Placed{"cmdBrowseOutput", {404, 47, 28, 22}},
    Placed{"chkMultipleTextures", {100, 78, 300, 20}},
    Placed{"chkIgnoreStretch", {100, 102, 300, 20}},
    Placed{"lblTolerance", {12, 132, 70, 18}},
    Placed{"sldTolerance", {84, 126, 348, 30}},
    // Along the settings frame's lower edge, on the window: Turbo Mode stays usable while the frame is disabled.
    Placed{"chkTurboMode", {246, 444, 120, 24}},
    Placed{"cmdPause", {482, 441, 92, 29}},
    Placed{"cmdStart", {578, 441, 92, 29}},

    Placed{"staStatus", {0, kWindowRect.height - kStatusHeight, kWindowRect.width, kStatusHeight}},
};

} // namespace

std::optional<LayoutRect> layoutOf(std::string_view controlName)
{
    for (const Placed& placed : kLayout) {
        if (placed.name == controlName)
            return placed.rect;
    }
    return std::nullopt;
}
