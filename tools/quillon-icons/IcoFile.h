#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

// A Windows icon file (.ico) holding the given pictures, each square and at most 256 pixels wide: the small ones
// as 32-bit bitmaps with their mask, which every Windows reads, the large ones as PNG, which keeps the file small.
[[nodiscard]] QByteArray icoFile(const std::vector<QImage>& images);
