#pragma once

#include <QGroupBox>
#include <QString>
#include <QTime>

class QPlainTextEdit;

// The report: the frame "Report" with its read-only text. The text is kept exactly as written, line ends
// included; the view shows it without moving the reader's caret or scroll position.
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

    // "[hh:mm:ss" + literalAndMessage + CR LF: the time-stamped report line.
    [[nodiscard]] static QString reportLine(const QTime& time, const QString& literalAndMessage);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    QString m_pending; // appended, not yet in the box
    bool m_flushPosted = false;
    QPlainTextEdit* m_view = nullptr;
};
