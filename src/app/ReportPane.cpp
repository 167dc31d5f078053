#include "app/ReportPane.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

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
    // A cursor of the document, not the view's: the caret and the scroll position stay where they are.
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(forDisplay(text));
}

void ReportPane::Replace(const QString& text)
{
    m_text = text;
    m_view->setPlainText(forDisplay(text));
}

QString ReportPane::reportLine(const QTime& time, const QString& literalAndMessage)
{
    return QLatin1Char('[') + time.toString(QStringLiteral("HH:mm:ss")) + literalAndMessage + QStringLiteral("\r\n");
}

void ReportPane::resizeEvent(QResizeEvent*)
{
    m_view->setGeometry(8, 18, width() - 16, height() - 26);
}
