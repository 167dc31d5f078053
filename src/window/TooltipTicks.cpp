#include "window/TooltipTicks.h"

bool TooltipTicks::tickAgain(int x, int y, bool overProgram, bool holding)
{
    const bool moved = !m_havePlace || x != m_x || y != m_y;
    m_havePlace = true;
    m_x = x;
    m_y = y;
    m_still = moved ? 0 : m_still + 1;
    if (!overProgram && !holding)
        return false;
    return m_still < kRestingTicks;
}
