#include "app/ReportPane.h"

#include "matching/ReportLine.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

QString forDisplay(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

ReportPane::ReportPane(QWidget* parent)
    : QGroupBox(QStringLiteral("Report"), parent)
{
    setObjectName(QStringLiteral("fraReport"));
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("txtReport"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setUndoRedoEnabled(false);
}

void ReportPane::Append(const QString& text)
{
    m_text += text;
    // The box shows new text when the window next gets to its events, all lines since then in one insert:
    // a run that reports thousands of matches would otherwise spend much of its time laying out lines.
    m_pending += text;
    if (!m_flushPosted) {
        m_flushPosted = true;
        QTimer::singleShot(0, this, [this] { flush(); });
    }
}

void ReportPane::flush()
{
    m_flushPosted = false;
    if (m_pending.isEmpty())
        return;
    // A cursor of the document, not the view's: the caret and the scroll position stay where they are.
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(forDisplay(m_pending));
    m_pending.clear();
}

QPlainTextEdit* ReportPane::textBox()
{
    flush();
    return m_view;
}

void ReportPane::Replace(const QString& text)
{
    m_text = text;
    m_pending.clear();
    m_view->setPlainText(forDisplay(text));
}

QString ReportPane::reportLine(const QTime& time, const QString& literalAndMessage)
{
    return ReportLine(time, literalAndMessage);
}

void ReportPane::resizeEvent(QResizeEvent*)
{
    m_view->setGeometry(8, 18, width() - 16, height() - 26);
}
