#include "matching/FastRunEvents.h"

#include "matching/Pacing.h"
#include "matching/RunEffects.h"
#include "matching/RunHost.h"
#include "matching/RunState.h"

#include <algorithm>

FastRunEvents::FastRunEvents(RunHost& host, RunState& state, RunEffects& effects, std::chrono::milliseconds interval)
    : m_host(host)
    , m_state(state)
    , m_effects(effects)
    , m_interval(interval)
{ }

bool FastRunEvents::letRun()
{
    m_last = Clock::now();
    m_effects.showProgress(m_settled);
    m_host.processEvents();
    if (!m_state.RunActive && !m_state.AbortRequested)
        PauseWait(m_host, m_state);
    m_last = Clock::now();
    if (m_state.AbortRequested) {
        m_state.AbortRequested = false;
        return false;
    }
    return true;
}

std::chrono::milliseconds FastRunEvents::slice() const
{
    return std::max(std::chrono::milliseconds(1), m_interval / 4);
}
