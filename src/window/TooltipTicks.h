#pragma once

// When the tooltip timer may stop. The balloons follow the control under the mouse, which changes only while
// the mouse moves or the window changes under it; the view starts the timer again on those events. So the
// timer ticks while the pointer moves, a little after it rests, and not at all once the pointer is outside the
// program's windows with no control held: an idle window wakes for nothing.
class TooltipTicks
{
public:
    // 250 ms at the timer's 10 ms.
    static constexpr int kRestingTicks = 25;

    // The timer was started again (a mouse event, a window shown or activated).
    void woken() { m_still = 0; }
    // After one tick: where the pointer is, whether it is over a window of the program, whether the balloons
    // hold a control (a balloon shown or waiting). False: the timer may stop.
    [[nodiscard]] bool tickAgain(int x, int y, bool overProgram, bool holding);

private:
    bool m_havePlace = false;
    int m_x = 0;
    int m_y = 0;
    int m_still = 0;
};
