#include "app/TextureTreeView.h"

#include "dialogs/NativePath.h"

#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <utility>

namespace {

bool hasNextSibling(const QModelIndex& index)
{
    return index.model()->index(index.row() + 1, 0, index.parent()).isValid();
}

// The dropped local paths as native bytes: from the URL's percent-encoded form, so that a name that is not
// valid UTF-8 keeps its bytes.
std::vector<std::string> localPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
#if defined(Q_OS_WIN)
        paths.push_back(toNativePath(QDir::cleanPath(url.toLocalFile())));
#else
        std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
        // A folder's URL may end in a separator; the folder entry takes its name from what comes before it.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        paths.push_back(std::move(path));
#endif
    }
    return paths;
}

} // namespace

TextureTreeView::TextureTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(20);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Only the user's moves count: the view moves its bar itself when it follows an entry. The bar takes an
    // action's position right after announcing it, and the view has moved once it has.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar]() {
        if (bar->sliderPosition() == bar->value())
            emit userScrolled();
        else
            m_barMovedByUser = true;
    });
    connect(bar, &QAbstractSlider::valueChanged, this, [this]() {
        if (std::exchange(m_barMovedByUser, false))
            emit userScrolled();
    });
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

bool TextureTreeView::takeDrop(QDropEvent* event) const
{
    // The whole list takes a drop, wherever it lands: entries are always appended.
    if (localPaths(event->mimeData()).empty() || (m_dropsAllowed && !m_dropsAllowed())) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void TextureTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    setDropHighlighted(takeDrop(event));
}

void TextureTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // A run may start while the drag rests over the list.
    setDropHighlighted(takeDrop(event));
}

void TextureTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropHighlighted(false);
    QTreeView::dragLeaveEvent(event);
}

void TextureTreeView::dropEvent(QDropEvent* event)
{
    setDropHighlighted(false);
    if (!takeDrop(event))
        return;
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const std::vector<std::string> paths = localPaths(event->mimeData());
    const bool subfolders = held == Qt::ShiftModifier;
    // The file manager waits for the drop to end: the adding starts once it has.
    QMetaObject::invokeMethod(
        this, [this, paths, subfolders]() { emit pathsDropped(paths, subfolders); }, Qt::QueuedConnection);
}

void TextureTreeView::setDropHighlighted(bool highlighted)
{
    if (m_dropHighlighted == highlighted)
        return;
    m_dropHighlighted = highlighted;
    viewport()->update();
}

void TextureTreeView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (!m_dropHighlighted)
        return;
    // Over the entries, along the inside of the list's own frame: the whole list takes the drop.
    QPainter painter(viewport());
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    const QRect all = viewport()->rect();
    const int w = kDropFrameWidth;
    painter.fillRect(QRect(all.left(), all.top(), all.width(), w), colour);
    painter.fillRect(QRect(all.left(), all.bottom() - w + 1, all.width(), w), colour);
    painter.fillRect(QRect(all.left(), all.top(), w, all.height()), colour);
    painter.fillRect(QRect(all.right() - w + 1, all.top(), w, all.height()), colour);
}

void TextureTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deleteRequested();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
    emit userScrolled();
}

bool TextureTreeView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        setHovered(indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        break;
    case QEvent::Leave:
        setHovered(QModelIndex());
        break;
    case QEvent::Wheel:
    case QEvent::MouseButtonRelease: {
        // Once the view has moved.
        const bool taken = QTreeView::viewportEvent(event);
        emit userScrolled();
        return taken;
    }
    case QEvent::ToolTip:
        // The window's balloon shows the row's text; Qt's own tip would show at the same time.
        return true;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void TextureTreeView::setHovered(const QModelIndex& index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    emit hoveredRowChanged(index);
}
