#pragma once

#include "window/ViewFollow.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QTime>

class QPlainTextEdit;

// The report: the frame "Report" with its read-only text. The text is kept exactly as written, line ends
// included; the box shows its rules cut to its width. The view follows the end as new text comes in, like a terminal,
// until the reader scrolls away from the end; scrolling back to the end (or Ctrl+End) makes it follow again. The caret
// stays where it is.
class ReportPane final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPane)

public:
    explicit ReportPane(QWidget* parent = nullptr);

    void Append(const QString& text);
    void Replace(const QString& text);
    [[nodiscard]] const QString& text() const { return m_text; }
    // The text box, showing everything appended so far.
    [[nodiscard]] QPlainTextEdit* textBox();
    // Puts the text appended since the last time into the box (done on its own when events run).
    void flush();
    // The view shows the newest text and keeps showing it as more comes.
    [[nodiscard]] bool followsEnd() const { return m_follow.follows(); }

    // "[hh:mm:ss" + literalAndMessage + CR LF: the time-stamped report line.
    [[nodiscard]] static QString reportLine(const QTime& time, const QString& literalAndMessage);

    // Whether the menu offers Undo Last Run (not while a run or an addition is under way).
    void setUndoEnabled(bool enabled) { m_undoEnabled = enabled; }

signals:
    // "Save as Text..." was chosen from the report's menu.
    void saveRequested();
    // "About Quillon..." was chosen.
    void aboutRequested();
    // "Save Pairs as CSV..." was chosen.
    void savePairsRequested();
    // "Undo Last Run" was chosen.
    void undoRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CutRule
    {
        qsizetype shown = 0;
        qsizetype hidden = 0;
    };
    // The text as the box shows it; cuts gets each rule it cut, in order.
    [[nodiscard]] QString forDisplay(const QString& text, QList<CutRule>* cuts) const;
    void insertForDisplay(const QString& text);
    // The selection with the rules as written (Copy and Ctrl+C): what Save as Text would write of it.
    [[nodiscard]] QString selectedAsWritten() const;
    void copy();
    void showContextMenu(const QPoint& at);
    void scrollToEndIfFollowing();
    // The reader scrolled or moved the caret.
    void readerMoved();

    QString m_text;
    QString m_pending; // appended, not yet in the box
    bool m_flushPosted = false;
    ViewFollow m_follow; // of the text's end
    bool m_undoEnabled = true;
    QPlainTextEdit* m_view = nullptr;
};
