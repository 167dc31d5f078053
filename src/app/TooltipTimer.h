#pragma once

#include "window/TooltipTicks.h"

#include <QObject>

class QTimer;
class TooltipController;

// Drives the balloons from the tooltip timer, and runs that timer only while they have something to follow
// (TooltipTicks): a mouse event anywhere in the program, or a window shown, hidden or activated, starts it.
class TooltipTimer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TooltipTimer)

public:
    TooltipTimer(QTimer* timer, TooltipController* tooltips, QObject* parent);
    ~TooltipTimer() override;
    // Off: nothing starts the timer (a test's scripted mouse would otherwise move the balloons).
    void setFollowing(bool following);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();

    QTimer* m_timer;
    TooltipController* m_tooltips;
    TooltipTicks m_ticks;
    bool m_following = true;
};
