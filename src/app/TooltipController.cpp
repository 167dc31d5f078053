#include "app/TooltipController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScreen>

namespace {

constexpr int kMargin = 8;
constexpr int kStem = 10;
const QColor kBalloonColour(255, 255, 231); // 0xE7FFFF as 0x00BBGGRR

// The rounded body with its stem at the top left, pointing up at the mouse.
QPainterPath balloonPath(const QSize& size)
{
    const QRectF body(0.5, kStem + 0.5, size.width() - 1.0, size.height() - kStem - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPainterPath stem;
    stem.moveTo(12, kStem + 1);
    stem.lineTo(16, 0.5);
    stem.lineTo(24, kStem + 1);
    stem.closeSubpath();
    return path.united(stem);
}

} // namespace

BalloonTip::BalloonTip(const QString& text, QWidget* anchor)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
    , m_text(text)
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("balloonTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (anchor)
        setFont(anchor->window()->font());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    resize(width + 2 * kMargin + 1, static_cast<int>(lines.size()) * metrics.lineSpacing() + 2 * kMargin + kStem + 1);
    // A shaped window: no compositor is needed for the rounded corners and the stem.
    setMask(QRegion(balloonPath(size()).toFillPolygon().toPolygon()));
    m_delay.setSingleShot(true);
    QObject::connect(&m_delay, &QTimer::timeout, this, [this]() { showAt(QCursor::pos()); });
    if (anchor) {
        anchor->installEventFilter(this);
        // A view takes its presses in its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(anchor))
            area->viewport()->installEventFilter(this);
    }
}

void BalloonTip::showAfterDelay(int delayMs)
{
    m_delayMs = delayMs;
    if (m_ownerActive && !m_dismissed)
        m_delay.start(delayMs);
}

void BalloonTip::showAt(const QPoint& globalPos)
{
    QPoint at = globalPos + QPoint(0, 4);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left() + 16, std::max(area.left() + 16, area.right() - width() + 16)));
    }
    move(at.x() - 16, at.y());
    show();
}

int BalloonTip::remainingDelay() const
{
    if (isVisible())
        return 0;
    return m_delay.isActive() ? m_delay.remainingTime() : -1;
}

void BalloonTip::continueFrom(const BalloonTip& replaced)
{
    m_dismissed = replaced.m_dismissed;
    m_ownerActive = replaced.m_ownerActive;
    m_delayMs = replaced.m_delayMs;
    if (m_dismissed || !m_ownerActive)
        return;
    if (replaced.isVisible())
        showAt(replaced.pos() + QPoint(16, -4));
    else if (replaced.m_delay.isActive())
        m_delay.start(replaced.m_delay.remainingTime());
}

void BalloonTip::setOwnerActive(bool active)
{
    if (active == m_ownerActive)
        return;
    m_ownerActive = active;
    if (!active) {
        m_delay.stop();
        hide();
    } else if (!m_dismissed) {
        m_delay.start(m_delayMs);
    }
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        m_dismissed = true;
        m_delay.stop();
        hide();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void BalloonTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = balloonPath(size());
    p.setPen(QPen(QColor(0x76, 0x76, 0x76), 1));
    p.setBrush(kBalloonColour);
    p.drawPath(path);
    p.setPen(Qt::black);
    const QFontMetrics metrics(font());
    const QStringList lines = m_text.split(QStringLiteral("\r\n"));
    int y = kStem + kMargin + metrics.ascent();
    for (const QString& line : lines) {
        p.drawText(kMargin, y, line);
        y += metrics.lineSpacing();
    }
}

TooltipController::~TooltipController()
{
    destroyBalloon();
}

void TooltipController::RegisterTooltips(QWidget* window)
{
    m_tooltipControls.clear();
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (m_tooltipControls.contains(control))
            continue;
        const bool isTree = qobject_cast<QAbstractItemView*>(control) != nullptr;
        const bool isLabel = qobject_cast<QLabel*>(control) != nullptr;
        const bool isLinkLabel = control->property("linkLabel").toBool();
        // Like a tree, a control marked "balloonAlways" gets its text only later (the status progress bar).
        const bool always = isTree || control->property("balloonAlways").toBool();
        if (always || ((!isLabel || isLinkLabel) && !control->toolTip().isEmpty()))
            m_tooltipControls.insert(control, control);
    }
}

bool TooltipController::isRegistered(const QWidget* widget) const
{
    return m_tooltipControls.contains(widget);
}

QWidget* TooltipController::registeredFor(QWidget* hovered) const
{
    // A view's viewport and scroll bars belong to the view, as they do to one window elsewhere.
    for (QWidget* w = hovered; w; w = w->parentWidget()) {
        if (m_tooltipControls.contains(w))
            return w;
        if (w != hovered && !qobject_cast<QAbstractItemView*>(w))
            break;
        if (w->isWindow())
            break;
    }
    return hovered;
}

void TooltipController::destroyBalloon()
{
    delete m_tooltipWindow.data();
    m_tooltipWindow = nullptr;
}

void TooltipController::setToolTipText(QWidget* control, const QString& text)
{
    control->setToolTip(text);
    if (control == m_tooltipControl && text.isEmpty()) {
        m_savedTooltipText.clear();
        destroyBalloon();
    }
}

void TooltipController::UpdateTooltipAtCursor()
{
    UpdateTooltip(QApplication::widgetAt(QCursor::pos()));
}

namespace {

// Not behind a dialog or message box, and not while another window of the program has the activation. With
// no active window at all (another program has it, or nothing hands out activation) balloons still show.
bool ownerActive(const QWidget* control)
{
    const QWidget* window = control->window();
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window)
        return false;
    const QWidget* active = QApplication::activeWindow();
    return !active || active == window;
}

} // namespace

void TooltipController::UpdateTooltip(QWidget* hovered)
{
    if (m_tooltipWindow && m_tooltipControl)
        m_tooltipWindow->setOwnerActive(ownerActive(m_tooltipControl));
    // The mouse on the balloon is still on the control the balloon belongs to.
    if (auto* balloon = hovered ? qobject_cast<BalloonTip*>(hovered->window()) : nullptr)
        hovered = balloon->anchor();
    QWidget* h = hovered ? registeredFor(hovered) : nullptr;
    if (!m_haveLastHover || h != m_lastHoverWindow) {
        m_haveLastHover = true;
        m_lastHoverWindow = h;
        if (m_tooltipControl)
            m_tooltipControl->setToolTip(m_savedTooltipText);
    } else {
        if (!m_tooltipControl)
            return;
        const QString now = m_tooltipControl->toolTip();
        if (now.isEmpty() || now == m_savedTooltipText)
            return;
    }

    // A control that changes its text under the mouse (the progress bar during a run) keeps its balloon's
    // timing: rebuilt with a fresh delay at every change, it would never show.
    QPointer<BalloonTip> replaced = h && h == m_tooltipControl ? m_tooltipWindow : nullptr;
    if (!replaced)
        destroyBalloon();
    m_tooltipWindow = nullptr;
    m_tooltipControl = nullptr;
    const auto dropReplaced = qScopeGuard([&replaced]() { delete replaced.data(); });
    if (!h || !m_tooltipControls.contains(h))
        return;
    m_tooltipControl = h;
    QString text = h->toolTip();
    h->setToolTip(QString());
    m_savedTooltipText = text;
    if (text.isEmpty())
        return;
    text.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    m_tooltipWindow = new BalloonTip(text, h);
    if (replaced) {
        m_tooltipWindow->continueFrom(*replaced);
        return;
    }
    m_tooltipWindow->setOwnerActive(ownerActive(h));
    m_tooltipWindow->showAfterDelay(m_showDelay);
}
