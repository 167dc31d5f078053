#pragma once

// Whether the report's view follows its end as new text comes in, like a terminal: it does until the reader
// moves away from the end, and again once the reader is back at the end (scrolling there, or Ctrl+End) or the
// report is replaced by a new text.
class ReportFollow
{
public:
    // The view should show the newest text (and keep showing it as more comes).
    [[nodiscard]] bool follows() const { return m_follows; }
    // The reader scrolled or moved the caret, leaving the view at position of 0..last: only the reader
    // decides, not the box moving itself as it lays out lines.
    void readerMoved(int position, int last) { m_follows = position >= last; }
    // Ctrl+End: the end of the text, and from now on whatever comes after it.
    void readerWentToEnd() { m_follows = true; }
    // A new text starts a new report, shown from its end.
    void textReplaced() { m_follows = true; }
    // Where the view goes once text came in or was laid out: the end while following, else where it is.
    [[nodiscard]] int positionAfterText(int position, int last) const { return m_follows ? last : position; }

private:
    bool m_follows = true;
};
