#pragma once

#include <QLabel>

// A one-line label that draws a text too wide for it cut at the right with an ellipsis, so that a cut is seen
// as one (the whole text stays its text(), for its balloon and for readers).
class CutLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    // The text as drawn at the label's present width.
    [[nodiscard]] QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRect textRect() const;
};
