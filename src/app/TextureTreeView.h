#pragma once

#include <QTreeView>

// tvwTextures(i): a tree with dotted tree lines, icons and text, and no expand buttons (folders stay open).
class TextureTreeView final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextureTreeView)

public:
    explicit TextureTreeView(QWidget* parent = nullptr);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};
