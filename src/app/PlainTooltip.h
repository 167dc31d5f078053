#pragma once

#include <QString>

// A text for Qt's own tooltip that shows as written. Qt takes a tip that looks like markup for rich text, so a
// file name such as "a<b>c.png" would lose its "<b>" and turn bold; such a text goes escaped, its lines kept
// and none wrapped again. Any other text stays as it is.
QString plainTooltip(const QString& text);
