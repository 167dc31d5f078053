#pragma once

#include "lists/StateKey.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The window's own pictures, drawn in code at start-up: the nine state icons of the lists, the placeholder
// shown for a texture that cannot be shown, the turbo picture, the thumbnail background, the run animation
// strip and the window icon.
namespace Pictures {

inline constexpr int kStateIconSize = 24;
inline constexpr int kThumbnailInner = 192;
inline constexpr int kAnimFrame = 24;
inline constexpr int kAnimFrames = 8;

[[nodiscard]] QPixmap stateIcon(StateKey key);
// 64 x 64: a picture frame with a question mark.
[[nodiscard]] QPixmap placeholderPicture();
// 64 x 64: a lightning bolt in a grey disc.
[[nodiscard]] QPixmap turboPicture();
// 192 x 192, white and light grey squares, in the thumbnail's 32-bit format.
[[nodiscard]] QImage thumbnailBackground();
// 24 x 192: eight frames of a turning wheel, one below the other.
[[nodiscard]] QPixmap animationStrip();
// 16, 24, 32 and 48 pixel sizes.
[[nodiscard]] QIcon windowIcon();
// The window icon's picture at size x size; the desktop's icon theme is rendered from it too.
[[nodiscard]] QImage windowIconImage(int size);

} // namespace Pictures
