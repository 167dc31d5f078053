#include "app/StatusPanels.h"

#include "app/CutLabel.h"
#include "app/StateProgressBar.h"

#include <algorithm>

namespace {

constexpr int kPadding = 12;
constexpr std::array<int, 6> kMinimumWidths{0, 0, 0, 90, 90, 200};
constexpr std::array<const char*, 6> kStartTexts{
    "Status: Waiting for Textures.", "Operation: Report", "Flags: IGNORE", "Matches: 0", "Scanned: 0%", ""};

} // namespace

StatusPanels::StatusPanels(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staStatus"));
    for (int i = 0; i < 6; ++i) {
        // The status panel's text may be cut by the panels beside it: it shows the cut as an ellipsis.
        QLabel* label = i == 0 ? new CutLabel(QString::fromLatin1(kStartTexts[i]), this)
                               : new QLabel(QString::fromLatin1(kStartTexts[i]), this);
        label->setObjectName(
            QStringLiteral("staStatus_") + QString::fromLatin1(statusPanelKey(static_cast<StatusPanel>(i))));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignVCenter | (i == 0 || i == 5 ? Qt::AlignLeft : Qt::AlignHCenter));
        label->setIndent(3);
        // The status names files: shown as written, never taken for markup.
        label->setTextFormat(Qt::PlainText);
        m_panels[i] = label;
    }
    // A status text cut by the panels beside it is shown whole in its balloon.
    m_panels[0]->setProperty("balloonAlways", true);
    m_progress = new StateProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgStatus"));
    // Its multi-line text (the count and the time left) comes with the run.
    m_progress->setProperty("balloonAlways", true);
    m_progress->hide();
    relayout();
}

void StatusPanels::setPanelText(StatusPanel panel, const QString& text)
{
    QLabel* label = m_panels[static_cast<int>(panel)];
    if (label->property("alert").toBool()) {
        label->setProperty("alert", false);
        label->setPalette(palette());
    }
    if (label->text() == text)
        return;
    label->setText(text);
    relayout();
}

void StatusPanels::setPanelAlert(StatusPanel panel, const QString& text)
{
    setPanelText(panel, text);
    QLabel* label = m_panels[static_cast<int>(panel)];
    QPalette alert = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        alert.setColor(group, QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(alert);
    label->setProperty("alert", true);
}

bool StatusPanels::panelAlert(StatusPanel panel) const
{
    return m_panels[static_cast<int>(panel)]->property("alert").toBool();
}

QString StatusPanels::panelText(StatusPanel panel) const
{
    return m_panels[static_cast<int>(panel)]->text();
}

void StatusPanels::resizeEvent(QResizeEvent*)
{
    relayout();
}

void StatusPanels::relayout()
{
    std::array<int, 6> widths{};
    int fixed = 0;
    for (int i = 1; i < 6; ++i) {
        const int fit = i == 5 ? 0 : m_panels[i]->fontMetrics().horizontalAdvance(m_panels[i]->text()) + kPadding;
        widths[i] = std::max(fit, kMinimumWidths[i]);
        fixed += widths[i];
    }
    widths[0] = std::max(0, width() - fixed);
    // The bar's own height, the design's 23 pixels scaled with the window: a window shrunk to fit a small screen
    // has smaller panels (and fonts), which stay whole inside it.
    int x = 0;
    for (int i = 0; i < 6; ++i) {
        m_panels[i]->setGeometry(x, 1, widths[i], std::max(1, height() - 1));
        x += widths[i];
    }
    const auto* status = static_cast<CutLabel*>(m_panels[0]);
    m_panels[0]->setToolTip(status->shownText() == status->text() ? QString() : status->text());
    // The bar lies over the last panel, 197 x 17 (less in a smaller panel).
    const QRect last = m_panels[5]->geometry();
    const int barHeight = std::min(17, std::max(1, last.height() - 4));
    m_progress->setGeometry(last.left() + 2, last.top() + (last.height() - barHeight) / 2, 197, barHeight);
    m_progress->raise();
}
