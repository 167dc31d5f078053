#include "WindowFixture.h"

#include "support/NoFonts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The room a caption needs in its control: its text, plus a check box's or option button's mark.
int captionWidth(const QWidget* control, const QString& caption)
{
    QString shown = caption;
    shown.remove(QLatin1Char('&'));
    int width = control->fontMetrics().horizontalAdvance(shown);
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
        const bool check = qobject_cast<const QCheckBox*>(control) != nullptr;
        const QStyle* style = control->style();
        width += style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth)
            + style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing);
    }
    return width;
}

// Every caption of the window is whole at the font size the test runs at (QT_FONT_DPI 96, 120, 144 and 192 in
// the test list, and on a screen too small for the window): no text wider or taller than its control, no two
// captions over each other. With
// QUILLON_SCREENSHOTS set to a folder, the window's picture goes there, to be looked at.
class CaptionsTest : public WindowTest
{ };

TEST_F(CaptionsTest, EveryCaptionIsWholeAtTheFontSize)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << kNoFonts;
    const QByteArray asked = qgetenv("QT_FONT_DPI");
    const int dpi = asked.isEmpty() ? 96 : asked.toInt();
    std::vector<std::pair<QWidget*, QRect>> captions;
    for (QWidget* control : m_window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(m_window.get()) || control->objectName().isEmpty())
            continue;
        QString caption;
        int room = control->width();
        int height = control->height();
        if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
            caption = button->text();
            // A push button's caption keeps clear of its bevel.
            if (!qobject_cast<QCheckBox*>(control) && !qobject_cast<QRadioButton*>(control))
                room -= 4;
        } else if (const auto* label = qobject_cast<QLabel*>(control); label && !label->wordWrap()) {
            caption = label->text();
            room = label->contentsRect().width();
            height = label->contentsRect().height();
        } else if (const auto* frame = qobject_cast<QGroupBox*>(control)) {
            caption = frame->title();
            room -= 16;
            height = control->fontMetrics().height();
        }
        if (caption.isEmpty() || caption.contains(QLatin1Char('\n')))
            continue;
        EXPECT_LE(captionWidth(control, caption), room)
            << control->objectName().toStdString() << " \"" << caption.toStdString() << "\" at " << dpi << " dpi";
        EXPECT_LE(control->fontMetrics().height(), height)
            << control->objectName().toStdString() << " at " << dpi << " dpi";
        // Nor cut by the control it stands in (the status panels in their bar on a small screen).
        const QWidget* parent = control->parentWidget();
        EXPECT_TRUE(!parent || parent->rect().contains(control->geometry()))
            << control->objectName().toStdString() << " outside " << parent->objectName().toStdString() << " at " << dpi
            << " dpi";
        if (!qobject_cast<QGroupBox*>(control))
            captions.emplace_back(control, QRect(control->mapTo(m_window.get(), QPoint(0, 0)), control->size()));
    }
    EXPECT_GT(captions.size(), 20u);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        for (std::size_t j = i + 1; j < captions.size(); ++j) {
            const auto& [a, at] = captions[i];
            const auto& [b, bt] = captions[j];
            // The list frames' captions stand in the same place in their two frames; the report toggle over the
            // comparison frame's corner.
            if (a->parentWidget() != b->parentWidget() || !a->isVisible() || !b->isVisible())
                continue;
            EXPECT_FALSE(at.intersects(bt))
                << a->objectName().toStdString() << " and " << b->objectName().toStdString() << " at " << dpi << " dpi";
        }
    }
    // The whole window fits the screen's room, frame included (QT_SCALE_FACTOR 2 in the test list makes the
    // screen too small for the design's size).
    const QRect room = m_window->screen()->availableGeometry();
    EXPECT_LE(m_window->width() + 16, room.width()) << dpi << " dpi";
    EXPECT_LE(m_window->height() + 48, room.height()) << dpi << " dpi";
    if (const QByteArray folder = qgetenv("QUILLON_SCREENSHOTS"); !folder.isEmpty())
        m_window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/captions-%1.png").arg(dpi));
}

} // namespace
