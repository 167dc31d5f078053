#include "window/TooltipMachine.h"

#include <algorithm>

bool TooltipMachine::takesBalloons(const ControlKind& kind)
{
    return kind.isTree || kind.balloonAlways || ((!kind.isLabel || kind.isLinkLabel) && kind.hasText);
}

std::string TooltipMachine::balloonText(const std::string& tooltipText)
{
    std::string text;
    for (const char c : tooltipText) {
        if (c == '|')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

const std::string& TooltipMachine::text() const
{
    static const std::string none;
    return m_balloon ? m_balloon->text : none;
}

void TooltipMachine::setOwnerActive(bool active, Milliseconds now)
{
    if (!m_balloon || active == m_balloon->ownerActive)
        return;
    m_balloon->ownerActive = active;
    // Back in front: the balloon waits the whole delay again.
    m_balloon->showAt.reset();
    if (active && !m_balloon->dismissed)
        m_balloon->showAt = now + m_balloon->delay;
}

TooltipMachine::Change TooltipMachine::tick(
    Control hovered, const std::string& hoveredText, bool ownerActive, Milliseconds now, Part part)
{
    Change change;
    if (m_control)
        setOwnerActive(ownerActive, now);
    const bool sameControl = m_haveLastHover && hovered == m_lastHover;
    const bool otherPart = sameControl && part != m_lastPart;
    m_lastPart = part;
    change.placeAgain = otherPart && m_balloon.has_value();
    if (!sameControl) {
        m_haveLastHover = true;
        m_lastHover = hovered;
        if (m_control) {
            change.restore = m_control;
            change.restoreText = m_savedText;
        }
    } else if (!m_control || hoveredText.empty() || hoveredText == m_savedText) {
        return change;
    }

    // A control that changes its text under the mouse (the progress bar during a run) keeps its balloon's
    // timing: rebuilt with a fresh delay at every change, it would never show.
    std::optional<Balloon> replaced;
    if (hovered && hovered == m_control)
        replaced = std::move(m_balloon);
    change.balloonChanged = m_balloon.has_value() || replaced.has_value();
    m_balloon.reset();
    m_control = hovered;
    m_savedText.clear();
    if (!hovered)
        return change;
    change.blank = hovered;
    m_savedText = hoveredText;
    if (hoveredText.empty())
        return change;
    change.balloonChanged = true;
    if (replaced) {
        m_balloon = std::move(replaced);
        m_balloon->text = balloonText(hoveredText);
        return change;
    }
    m_balloon = Balloon{balloonText(hoveredText), ownerActive, false, m_showDelay, std::nullopt};
    if (ownerActive)
        m_balloon->showAt = now + m_showDelay;
    return change;
}

TooltipMachine::Change TooltipMachine::textSet(Control control, const std::string& text)
{
    Change change;
    if (control == m_control && text.empty()) {
        m_savedText.clear();
        change.balloonChanged = m_balloon.has_value();
        m_balloon.reset();
    }
    return change;
}

void TooltipMachine::pressed()
{
    if (!m_balloon)
        return;
    m_balloon->dismissed = true;
    m_balloon->showAt.reset();
}

bool TooltipMachine::shown(Milliseconds now) const
{
    return m_balloon && m_balloon->showAt && now >= *m_balloon->showAt;
}

std::optional<TooltipMachine::Milliseconds> TooltipMachine::remainingDelay(Milliseconds now) const
{
    if (!m_balloon || !m_balloon->showAt)
        return std::nullopt;
    return std::max(*m_balloon->showAt - now, Milliseconds(0));
}
