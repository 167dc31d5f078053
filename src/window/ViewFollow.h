#pragma once

#include <cstdint>

// Whether a view keeps its target in sight as the target moves on, like a terminal: the report pane its end as
// text comes in, a list the entry whose turn it is in a paced run. It does until the user moves the view away
// from the target, and again once the user is back at it (scrolling there, Ctrl+End) or it starts anew (a new
// report, a new run). Only the user's own moves count, not the view moving itself as it lays out or follows.
class ViewFollow
{
public:
    // The view should show the target (and keep showing it as it moves).
    [[nodiscard]] bool follows() const { return m_follows; }
    // The user scrolled or moved the caret; targetInView: the view shows the target where it left it.
    void userMoved(bool targetInView) { m_follows = targetInView; }
    // The user went to the target on purpose (Ctrl+End): it, and from now on wherever it goes.
    void userWentToTarget() { m_follows = true; }
    // A new report or a new run: shown from the start, whatever the user did before.
    void restart() { m_follows = true; }

    // Whether a text view scrolled to position of 0..last shows the text's end.
    [[nodiscard]] static bool showsEnd(int position, int last) { return position >= last; }
    // Whether a list that shows the entries at positions first..last (1-based; 0 for none) shows the one at
    // position.
    [[nodiscard]] static bool showsEntry(int32_t first, int32_t last, int32_t position)
    {
        return position > 0 && first > 0 && first <= position && position <= last;
    }

private:
    bool m_follows = true;
};
