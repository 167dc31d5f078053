#include "app/TooltipController.h"

#include "window/LineWrap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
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

int balloonRoom(const QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 1024;
    // Lines much wider than half the screen are hard to follow; none may be wider than the screen.
    return std::min(std::max(width / 2, 400), width - 48);
}

QStringList wrappedLines(const QStringList& lines, const QFontMetrics& metrics, int room)
{
    QStringList wrapped;
    const auto widthOf = [&metrics](std::string_view piece) {
        return metrics.horizontalAdvance(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    };
    for (const QString& line : lines) {
        for (const std::string& piece : wrapToWidth(line.toStdString(), room, widthOf))
            wrapped.push_back(QString::fromStdString(piece));
    }
    return wrapped;
}

BalloonTip::BalloonTip(const QString& text, QWidget* anchor, std::function<void()> pressed)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
    , m_text(text)
    , m_anchor(anchor)
    , m_pressed(std::move(pressed))
{
    setObjectName(QStringLiteral("balloonTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (anchor)
        setFont(anchor->window()->font());
    const QFontMetrics metrics(font());
    // A long name goes on over more lines rather than run off the screen with its end.
    m_lines = wrappedLines(text.split(QStringLiteral("\r\n")), metrics,
        balloonRoom(anchor ? anchor->screen() : nullptr) - 2 * kMargin - 1);
    int width = 0;
    for (const QString& line : m_lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    resize(width + 2 * kMargin + 1, static_cast<int>(m_lines.size()) * metrics.lineSpacing() + 2 * kMargin + kStem + 1);
    // A shaped window: no compositor is needed for the rounded corners and the stem.
    setMask(QRegion(balloonPath(size()).toFillPolygon().toPolygon()));
    if (anchor) {
        anchor->installEventFilter(this);
        // A view takes its presses in its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(anchor))
            area->viewport()->installEventFilter(this);
    }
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

bool BalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (m_pressed)
            m_pressed();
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
    int y = kStem + kMargin + metrics.ascent();
    for (const QString& line : m_lines) {
        p.drawText(kMargin, y, line);
        y += metrics.lineSpacing();
    }
}

TooltipController::TooltipController()
{
    m_clock.start();
    m_showTimer.setSingleShot(true);
    m_showTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_showTimer, &QTimer::timeout, [this]() { showOrHide(); });
}

TooltipController::~TooltipController()
{
    delete m_balloon.data();
}

void TooltipController::RegisterTooltips(QWidget* window)
{
    m_tooltipControls.clear();
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        TooltipMachine::ControlKind kind;
        kind.isTree = qobject_cast<QAbstractItemView*>(control) != nullptr;
        kind.isLabel = qobject_cast<QLabel*>(control) != nullptr;
        kind.isLinkLabel = control->property("linkLabel").toBool();
        kind.balloonAlways = control->property("balloonAlways").toBool();
        kind.hasText = !control->toolTip().isEmpty();
        if (TooltipMachine::takesBalloons(kind))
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

QWidget* TooltipController::widgetFor(TooltipMachine::Control control) const
{
    return control ? m_tooltipControls.value(static_cast<const QWidget*>(control)).data() : nullptr;
}

TooltipMachine::Milliseconds TooltipController::now() const
{
    return TooltipMachine::Milliseconds(m_clock.elapsed());
}

int TooltipController::remainingDelay() const
{
    const auto remaining = m_machine.remainingDelay(now());
    return remaining ? static_cast<int>(remaining->count()) : -1;
}

void TooltipController::setToolTipText(QWidget* control, const QString& text)
{
    control->setToolTip(text);
    apply(m_machine.textSet(control, text.toStdString()));
}

namespace {

// Not behind a dialog or message box, and not while another window of the program has the activation. With
// no active window at all (another program has it, or nothing hands out activation) balloons still show.
bool ownerActive(const QWidget* control)
{
    if (!control)
        return true;
    const QWidget* window = control->window();
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window)
        return false;
    const QWidget* active = QApplication::activeWindow();
    return !active || active == window;
}

} // namespace

TooltipMachine::Part TooltipController::partAtCursor(const QWidget* control)
{
    // A view's rows are its parts: the item under the mouse, told apart by what it stands for.
    const auto* view = qobject_cast<const QAbstractItemView*>(control);
    if (!view)
        return 0;
    const QModelIndex row = view->indexAt(view->viewport()->mapFromGlobal(QCursor::pos()));
    return row.isValid() ? reinterpret_cast<TooltipMachine::Part>(row.internalPointer()) : 0;
}

void TooltipController::UpdateTooltip(QWidget* hovered)
{
    // The mouse on the balloon is still on the control the balloon belongs to.
    if (auto* balloon = hovered ? qobject_cast<BalloonTip*>(hovered->window()) : nullptr)
        hovered = balloon->anchor();
    QWidget* h = hovered ? registeredFor(hovered) : nullptr;
    QWidget* registered = h && m_tooltipControls.contains(h) ? h : nullptr;
    const QWidget* current = tooltipControl();
    const std::string text = registered ? registered->toolTip().toStdString() : std::string();
    apply(
        m_machine.tick(registered, text, ownerActive(current ? current : registered), now(), partAtCursor(registered)));
}

void TooltipController::apply(const TooltipMachine::Change& change)
{
    if (QWidget* control = widgetFor(change.restore))
        control->setToolTip(QString::fromStdString(change.restoreText));
    // Qt's own tooltip stays away while the balloon has the text.
    if (QWidget* control = widgetFor(change.blank))
        control->setToolTip(QString());
    if (change.balloonChanged)
        rebuildBalloon(change.placeAgain);
    else if (change.placeAgain && m_balloon && m_balloon->isVisible())
        m_balloon->showAt(QCursor::pos());
    showOrHide();
}

void TooltipController::rebuildBalloon(bool atMouse)
{
    QPointer<BalloonTip> replaced = m_balloon;
    m_balloon = nullptr;
    QWidget* control = tooltipControl();
    if (m_machine.hasBalloon() && control) {
        m_balloon = new BalloonTip(QString::fromStdString(m_machine.text()), control, [this]() {
            m_machine.pressed();
            showOrHide();
        });
        // A new text for the same control: shown where the old one stood, if it was shown, or by the mouse when
        // the mouse went on to another row.
        if (replaced && replaced->anchor() == control && replaced->isVisible() && m_machine.shown(now()))
            m_balloon->showAt(atMouse ? QCursor::pos() : replaced->pos() + QPoint(16, -4));
    }
    delete replaced.data();
}

void TooltipController::showOrHide()
{
    m_showTimer.stop();
    if (!m_balloon)
        return;
    const TooltipMachine::Milliseconds at = now();
    if (m_machine.shown(at)) {
        if (!m_balloon->isVisible())
            m_balloon->showAt(QCursor::pos());
        return;
    }
    m_balloon->hide();
    if (const auto wait = m_machine.remainingDelay(at))
        m_showTimer.start(static_cast<int>(wait->count()));
}
