// Closing the window: what a close asks, and when a close that waited may end.
#include "window/WindowModel.h"

#include "matching/MatchRun.h"

WindowModel::CloseAnswer WindowModel::Form_Unload()
{
    if (m_run->state().RunActive
        && !m_view.askYesNo(
            "An operation is currently in progress.\r\n\r\nAre you sure you wish to exit?", "Confirm exit?"))
        return CloseAnswer::Stay;
    // The run or the addition is on the stack below the close: the view stops it (stopForClose) and ends
    // once it has unwound.
    return m_run->state().RunInProgress || adding() ? CloseAnswer::Wait : CloseAnswer::Close;
}

WindowModel::CloseAnswer WindowModel::endOnRequest()
{
    // As a close answered Yes: nothing is asked, a run or an addition stops.
    return m_run->state().RunInProgress || adding() ? CloseAnswer::Wait : CloseAnswer::Close;
}

void WindowModel::stopForClose()
{
    m_closeWaiting = true;
    m_run->requestStop();
}

bool WindowModel::closeFinishes()
{
    if (!m_closeWaiting || adding() || m_run->state().RunInProgress)
        return false;
    m_closeWaiting = false;
    return true;
}
