#pragma once

#include "window/TooltipMachine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QFontMetrics;
class QScreen;

// How wide the lines of a balloon or tooltip may be on screen (null: the primary screen), in pixels.
[[nodiscard]] int balloonRoom(const QScreen* screen);
// The lines as drawn in metrics' font: each one wrapped to room (window/LineWrap).
[[nodiscard]] QStringList wrappedLines(const QStringList& lines, const QFontMetrics& metrics, int room);

// The balloon: a pale yellow, rounded tip with black text, one line per line of its text (a line too wide for
// the screen goes on over more).
class BalloonTip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BalloonTip)

public:
    // pressed is called on a mouse press, double click or wheel on the anchor.
    BalloonTip(const QString& text, QWidget* anchor, std::function<void()> pressed = {});

    [[nodiscard]] const QString& text() const { return m_text; }
    // The lines as drawn.
    [[nodiscard]] const QStringList& lines() const { return m_lines; }
    [[nodiscard]] QWidget* anchor() const { return m_anchor; }
    // Shows the balloon with its stem at globalPos, kept on the screen.
    void showAt(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_text;
    QStringList m_lines;
    QPointer<QWidget> m_anchor;
    std::function<void()> m_pressed;
};

// The multi-line tooltips of the window (RegisterTooltips and UpdateTooltip): feeds the tooltip machine the
// control under the mouse and the time, gives the controls the texts it holds or gives back, and shows its
// balloon.
class TooltipController final
{
public:
    TooltipController();
    ~TooltipController();
    TooltipController(const TooltipController&) = delete;
    TooltipController& operator=(const TooltipController&) = delete;

    // Registers every control of the window that takes balloons: a control with a window of its own, marked
    // with the property "balloonAlways" or "linkLabel" where it is one.
    void RegisterTooltips(QWidget* window);
    // One tick: hovered is the widget under the mouse (or null).
    void UpdateTooltip(QWidget* hovered);
    // Gives a control a new tooltip text. Taking the text away from the control under the mouse also takes
    // its balloon away, and the old text is not given back when the mouse moves on.
    void setToolTipText(QWidget* control, const QString& text);

    [[nodiscard]] bool isRegistered(const QWidget* widget) const;
    [[nodiscard]] BalloonTip* balloon() const { return m_balloon; }
    [[nodiscard]] QWidget* tooltipControl() const { return widgetFor(m_machine.control()); }
    [[nodiscard]] QString savedTooltipText() const { return QString::fromStdString(m_machine.savedText()); }
    // Milliseconds until the balloon shows (0 once shown, -1 when it waits for nothing).
    [[nodiscard]] int remainingDelay() const;
    // The delay before a balloon shows; tests set 0.
    void setShowDelay(int ms) { m_machine.setShowDelay(TooltipMachine::Milliseconds(ms)); }

private:
    // The registered control for the widget under the mouse: itself, or the view that owns it.
    [[nodiscard]] QWidget* registeredFor(QWidget* hovered) const;
    [[nodiscard]] QWidget* widgetFor(TooltipMachine::Control control) const;
    [[nodiscard]] TooltipMachine::Milliseconds now() const;
    void apply(const TooltipMachine::Change& change);
    void rebuildBalloon(bool atMouse);
    [[nodiscard]] static TooltipMachine::Part partAtCursor(const QWidget* control);
    // The balloon shown or hidden as the machine has it now; the timer wakes it when its delay is over.
    void showOrHide();

    TooltipMachine m_machine;
    QElapsedTimer m_clock;
    QTimer m_showTimer;
    QPointer<BalloonTip> m_balloon;
    QHash<const QWidget*, QPointer<QWidget>> m_tooltipControls;
};
