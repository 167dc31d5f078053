#include "app/ReportPane.h"

#include "matching/ReportLine.h"
#include "window/ReportSaves.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

bool isRule(QStringView line)
{
    return isReportRule(std::u16string_view(line.utf16(), static_cast<std::size_t>(line.size())));
}

// The report's rules and indented columns line up, and a header's rule fits on one line of the pane, in a
// fixed-pitch font at the window's size.
QFont reportFont(const QFont& windowFont)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(windowFont.pointSizeF());
    return font;
}

} // namespace

ReportPane::ReportPane(QWidget* parent)
    : QGroupBox(QStringLiteral("Report"), parent)
{
    setObjectName(QStringLiteral("fraReport"));
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("txtReport"));
    m_view->setReadOnly(true);
    // Ctrl+End, Ctrl+Home and the other moving keys work in the read-only text.
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setUndoRedoEnabled(false);
    m_view->setFont(reportFont(font()));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &ReportPane::showContextMenu);
    // New lines go in at the end; a caret or selection that reaches the end stays where the reader put it
    // instead of taking in every line written after (a Select All would otherwise grow with the report).
    QTextCursor caret = m_view->textCursor();
    caret.setKeepPositionOnInsert(true);
    m_view->setTextCursor(caret);

    QScrollBar* bar = m_view->verticalScrollBar();
    // Only the reader decides whether the view follows: the box itself moves the bar as it lays lines out.
    connect(bar, &QAbstractSlider::actionTriggered, this, &ReportPane::readerMoved, Qt::QueuedConnection);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // The text grew, or was laid out once the pane showed: back to its end while following it, once the box
    // has settled its own scroll position.
    connect(bar, &QScrollBar::rangeChanged, this, &ReportPane::scrollToEndIfFollowing, Qt::QueuedConnection);
}

bool ReportPane::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (const auto* key = static_cast<QKeyEvent*>(event);
            key->key() == Qt::Key_End && (key->modifiers() & Qt::ControlModifier)) {
            // The end of the text, and from now on whatever comes after it.
            QMetaObject::invokeMethod(
                this,
                [this]() {
                    m_follow.userWentToTarget();
                    scrollToEndIfFollowing();
                },
                Qt::QueuedConnection);
            break;
        }
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            copy();
            return true;
        }
        [[fallthrough]];
    case QEvent::Wheel:
    case QEvent::MouseButtonRelease:
        QMetaObject::invokeMethod(this, &ReportPane::readerMoved, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QGroupBox::eventFilter(watched, event);
}

void ReportPane::readerMoved()
{
    const QScrollBar* bar = m_view->verticalScrollBar();
    m_follow.userMoved(ViewFollow::showsEnd(bar->value(), bar->maximum()));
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
    insertForDisplay(m_pending);
    m_pending.clear();
    QMetaObject::invokeMethod(this, &ReportPane::scrollToEndIfFollowing, Qt::QueuedConnection);
}

void ReportPane::scrollToEndIfFollowing()
{
    QScrollBar* bar = m_view->verticalScrollBar();
    if (m_follow.follows())
        bar->setValue(bar->maximum());
}

QString ReportPane::forDisplay(const QString& text, QList<CutRule>* cuts) const
{
    // The box shows each rule cut to the width of the pane, so that it stays one line; the report itself
    // keeps it as written.
    const QFontMetricsF metrics(m_view->font());
    // From the pane's own width: a pane that has not been shown yet has not laid its box out.
    const qreal room = width() - 16 - 2 * m_view->frameWidth() - m_view->verticalScrollBar()->sizeHint().width()
        - 2 * m_view->document()->documentMargin() - 4;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        if (!isRule(line))
            continue;
        const auto fits = static_cast<qsizetype>(room / metrics.horizontalAdvance(line.front()));
        if (fits > 0 && line.size() > fits) {
            cuts->push_back({fits, line.size() - fits});
            line.truncate(fits);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void ReportPane::insertForDisplay(const QString& text)
{
    QList<CutRule> cuts;
    const QString shown = forDisplay(text, &cuts);
    // A cursor of the document, not the view's: the caret stays where it is.
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    QTextBlock block = cursor.block();
    cursor.insertText(shown);
    // Each cut rule's block keeps how much of it the box does not show, for Copy.
    for (auto cut = cuts.cbegin(); block.isValid() && cut != cuts.cend(); block = block.next()) {
        if (block.text().size() == cut->shown && isRule(block.text())) {
            block.setUserState(static_cast<int>(cut->hidden));
            ++cut;
        }
    }
}

QString ReportPane::selectedAsWritten() const
{
    const QTextCursor selection = m_view->textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextDocument* document = m_view->document();
    QStringList lines;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        const QString line = block.text();
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), static_cast<int>(line.size()));
        QString piece = line.mid(from, to - from);
        // A cut rule selected to its end is copied whole.
        if (to == line.size() && block.userState() > 0 && !line.isEmpty())
            piece += QString(block.userState(), line.front());
        lines.push_back(piece);
        if (end < block.position() + block.length())
            break;
    }
    return lines.join(QLatin1Char('\n'));
}

void ReportPane::copy()
{
    if (m_view->textCursor().hasSelection())
        QGuiApplication::clipboard()->setText(selectedAsWritten());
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
    m_view->clear();
    insertForDisplay(text);
    m_view->moveCursor(QTextCursor::Start); // where a new text puts the caret
    m_follow.restart();
    scrollToEndIfFollowing();
}

void ReportPane::showContextMenu(const QPoint& at)
{
    flush();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuReport"));
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &ReportPane::copy);
    copy->setEnabled(m_view->textCursor().hasSelection());
    menu.addAction(QStringLiteral("Select &All"), m_view, &QPlainTextEdit::selectAll);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Save as Text..."), this, &ReportPane::saveRequested);
    menu.addAction(QStringLiteral("Save &Pairs as CSV..."), this, &ReportPane::savePairsRequested);
    menu.addSeparator();
    QAction* undo = menu.addAction(QStringLiteral("&Undo Last Run"), this, &ReportPane::undoRequested);
    undo->setEnabled(m_undoEnabled);
    menu.addSeparator();
    menu.addAction(QStringLiteral("A&bout Quillon..."), this, &ReportPane::aboutRequested);
    menu.exec(m_view->mapToGlobal(at));
}

QString ReportPane::reportLine(const QTime& time, const QString& literalAndMessage)
{
    const std::chrono::seconds seconds(time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1);
    return QLatin1Char('[') + QString::fromStdString(ReportTime(seconds)) + literalAndMessage + QLatin1String(kCrLf);
}

void ReportPane::resizeEvent(QResizeEvent*)
{
    m_view->setGeometry(8, 18, width() - 16, height() - 26);
}
