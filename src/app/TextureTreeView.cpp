#include "app/TextureTreeView.h"

#include <QPainter>

namespace {

bool hasNextSibling(const QModelIndex& index)
{
    return index.model()->index(index.row() + 1, 0, index.parent()).isValid();
}

} // namespace

TextureTreeView::TextureTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(20);
}

void TextureTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    int depth = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++depth;
    if (depth == 0)
        return; // top-level entries have no branch column
    painter->save();
    QPen pen(palette().color(QPalette::Dark));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    const int indent = indentation();
    // The line runs down from the middle of the parent's icon and across to this entry's icon.
    const int lineOffset = std::min(indent - 4, 14);
    const int midY = rect.center().y();
    int columnLeft = rect.right() + 1 - indent;
    int x = columnLeft + lineOffset;
    painter->drawLine(x, rect.top(), x, hasNextSibling(index) ? rect.bottom() : midY);
    painter->drawLine(x, midY, columnLeft + indent + 1, midY);
    QModelIndex ancestor = index.parent();
    for (int level = depth - 1; level >= 1; --level) {
        columnLeft -= indent;
        x = columnLeft + lineOffset;
        if (hasNextSibling(ancestor))
            painter->drawLine(x, rect.top(), x, rect.bottom());
        ancestor = ancestor.parent();
    }
    painter->restore();
}
