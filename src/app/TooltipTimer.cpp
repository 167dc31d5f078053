#include "app/TooltipTimer.h"

#include "app/TooltipController.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>

TooltipTimer::TooltipTimer(QTimer* timer, TooltipController* tooltips, QObject* parent)
    : QObject(parent)
    , m_timer(timer)
    , m_tooltips(tooltips)
{
    connect(m_timer, &QTimer::timeout, this, &TooltipTimer::tick);
    qApp->installEventFilter(this);
    m_timer->start();
}

TooltipTimer::~TooltipTimer()
{
    qApp->removeEventFilter(this);
}

void TooltipTimer::setFollowing(bool following)
{
    m_following = following;
    if (!following)
        m_timer->stop();
}

bool TooltipTimer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (m_following && !m_timer->isActive()) {
            m_ticks.woken();
            m_timer->start();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TooltipTimer::tick()
{
    const QPoint at = QCursor::pos();
    QWidget* hovered = QApplication::widgetAt(at);
    m_tooltips->UpdateTooltip(hovered);
    const bool holding = m_tooltips->tooltipControl() != nullptr || m_tooltips->balloon() != nullptr;
    if (!m_ticks.tickAgain(at.x(), at.y(), hovered != nullptr, holding))
        m_timer->stop();
}
