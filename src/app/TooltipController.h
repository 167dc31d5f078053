#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

// The balloon: a pale yellow, rounded tip with black text, one line per line of its text.
class BalloonTip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BalloonTip)

public:
    BalloonTip(const QString& text, QWidget* anchor);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] QWidget* anchor() const { return m_anchor; }
    // Shows the balloon with its stem at the mouse, once the usual hover delay has passed.
    void showAfterDelay(int delayMs);
    // Like a system tooltip, the balloon stays away while its window is behind a dialog or message box, and a
    // mouse press on the control puts it away until the mouse moves on.
    void setOwnerActive(bool active);
    [[nodiscard]] bool dismissed() const { return m_dismissed; }
    // Milliseconds until the balloon shows (0 once shown, -1 when it waits for nothing).
    [[nodiscard]] int remainingDelay() const;
    // Takes over the state of the balloon this one replaces for the same control: shown at once if that was
    // shown, after what was left of its delay otherwise, and not at all if the user put it away.
    void continueFrom(const BalloonTip& replaced);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAt(const QPoint& globalPos);

    QString m_text;
    QPointer<QWidget> m_anchor;
    QTimer m_delay;
    int m_delayMs = 0;
    bool m_ownerActive = true;
    bool m_dismissed = false;
};

// The multi-line tooltips of the window (RegisterTooltips and UpdateTooltip): the registered controls keep
// their tooltip text with "|" for line breaks; while the mouse rests on one, its own text is blanked, so
// that Qt's tooltip stays away, and a balloon shows the text instead.
class TooltipController final
{
public:
    TooltipController() = default;
    ~TooltipController();
    TooltipController(const TooltipController&) = delete;
    TooltipController& operator=(const TooltipController&) = delete;

    // Registers every tree view and every control marked with the property "balloonAlways", and every other
    // control with a window of its own (not a label, except a link label marked with the property "linkLabel")
    // that has a tooltip text.
    void RegisterTooltips(QWidget* window);
    // One tick: hovered is the widget under the mouse (or null).
    void UpdateTooltip(QWidget* hovered);
    // The tick as the timer runs it: the widget under the mouse cursor.
    void UpdateTooltipAtCursor();
    // Gives a control a new tooltip text. Taking the text away from the control under the mouse also takes
    // its balloon away, and the old text is not given back when the mouse moves on.
    void setToolTipText(QWidget* control, const QString& text);

    [[nodiscard]] bool isRegistered(const QWidget* widget) const;
    [[nodiscard]] BalloonTip* balloon() const { return m_tooltipWindow; }
    [[nodiscard]] QWidget* tooltipControl() const { return m_tooltipControl; }
    [[nodiscard]] const QString& savedTooltipText() const { return m_savedTooltipText; }
    // The delay before a balloon shows; tests set 0.
    void setShowDelay(int ms) { m_showDelay = ms; }

private:
    // The registered control for the widget under the mouse: itself, or the view that owns it.
    [[nodiscard]] QWidget* registeredFor(QWidget* hovered) const;
    void destroyBalloon();

    QPointer<QWidget> m_lastHoverWindow;
    bool m_haveLastHover = false;
    QString m_savedTooltipText;
    QPointer<QWidget> m_tooltipControl;
    QPointer<BalloonTip> m_tooltipWindow;
    QHash<const QWidget*, QPointer<QWidget>> m_tooltipControls;
    int m_showDelay = 500;
};
