#include "app/CutLabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

QRect CutLabel::textRect() const
{
    // Where QLabel draws: inside the frame and margin, the indent on the side the text is aligned to.
    QRect rect = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int indent = std::max(0, this->indent());
    if (alignment() & Qt::AlignLeft)
        rect.setLeft(rect.left() + indent);
    else if (alignment() & Qt::AlignRight)
        rect.setRight(rect.right() - indent);
    return rect;
}

QString CutLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

void CutLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(
        &painter, textRect(), static_cast<int>(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}
