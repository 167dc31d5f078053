#pragma once

#include <QModelIndex>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

// tvwTextures(i): a tree with dotted tree lines, icons and text, and no expand buttons (folders stay open).
// It takes files and folders dropped from a file manager, the Delete key and a context menu request, and
// says which row the mouse rests on; the window decides what each of these does.
class TextureTreeView final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextureTreeView)

public:
    // The width of the highlighted frame, in pixels.
    static constexpr int kDropFrameWidth = 2;

    explicit TextureTreeView(QWidget* parent = nullptr);

    // Whether a drop would be taken now (the list can be changed); null: always.
    void setDropsAllowed(std::function<bool()> allowed) { m_dropsAllowed = std::move(allowed); }
    // A drag of files it would take is over the list: its frame is drawn in the highlight colour.
    [[nodiscard]] bool dropHighlighted() const { return m_dropHighlighted; }

signals:
    // Local files and folders dropped (native paths), in the drop's order; subfolders when Shift alone was held.
    void pathsDropped(const std::vector<std::string>& paths, bool subfolders);
    void deleteRequested();
    // The row under the mouse (invalid: none).
    void hoveredRowChanged(const QModelIndex& index);
    // The user scrolled, or moved in the list by key or mouse; sent once the view has moved.
    void userScrolled();

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Accepts the drag or drop when it brings local files and the list can change now; ignores it otherwise.
    [[nodiscard]] bool takeDrop(QDropEvent* event) const;
    void setHovered(const QModelIndex& index);
    void setDropHighlighted(bool highlighted);

    std::function<bool()> m_dropsAllowed;
    QPersistentModelIndex m_hovered;
    bool m_dropHighlighted = false;
    bool m_barMovedByUser = false; // the bar is about to take the position of a user's action
};
