#include "app/StateProgressBar.h"

#include <QPainter>

#include <algorithm>

StateProgressBar::StateProgressBar(QWidget* parent)
    : QWidget(parent)
{
    m_sweepTimer.setInterval(40);
    connect(&m_sweepTimer, &QTimer::timeout, this, &StateProgressBar::sweep);
}

void StateProgressBar::setValue(int value)
{
    m_value = value;
    update();
}

void StateProgressBar::setMaximum(int maximum)
{
    m_maximum = maximum;
    update();
}

void StateProgressBar::setValueAndMaximum(int value, int maximum)
{
    m_value = value;
    m_maximum = maximum;
    update();
}

void StateProgressBar::setState(State state)
{
    m_state = state;
    if (state == State::Indeterminate)
        m_sweepTimer.start();
    else
        m_sweepTimer.stop();
    update();
}

double StateProgressBar::fraction() const
{
    if (m_maximum <= 0)
        return 0.0;
    return std::clamp(static_cast<double>(m_value) / m_maximum, 0.0, 1.0);
}

void StateProgressBar::sweep()
{
    m_sweep = (m_sweep + 1) % 100;
    update();
}

void StateProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(QColor(0xe9, 0xe9, 0xe9));
    p.drawRect(outer);
    const QRect inner = outer.adjusted(2, 2, -1, -1);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    switch (m_state) {
    case State::None:
        return;
    case State::Indeterminate: {
        const int block = std::max(12, inner.width() / 4);
        const int travel = inner.width() + block;
        const int x = inner.left() - block + travel * m_sweep / 100;
        p.fillRect(QRect(x, inner.top(), block, inner.height()).intersected(inner), QColor(0x3c, 0xb4, 0x4b));
        return;
    }
    case State::Normal:
    case State::Paused: {
        const int w = static_cast<int>(inner.width() * fraction() + 0.5);
        const QColor colour = m_state == State::Paused ? QColor(0xe6, 0xb4, 0x1e) : QColor(0x3c, 0xb4, 0x4b);
        p.fillRect(QRect(inner.left(), inner.top(), w, inner.height()), colour);
        return;
    }
    }
}
