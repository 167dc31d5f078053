#include "app/PictureBoxes.h"

#include "app/PlainTooltip.h"
#include "app/TooltipController.h"
#include "png/cPNG.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// About what a tooltip's frame and margins take of its width.
constexpr int kTipMargin = 12;

void copyInto(Surface& surface, const QImage& image)
{
    surface.reset(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        std::span<uint32_t> row = surface.row(y);
        std::memcpy(row.data(), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
        for (uint32_t& pixel : row)
            pixel &= 0x00FFFFFFu; // a surface keeps its fourth byte clear
    }
}

} // namespace

ThumbnailBox::ThumbnailBox(const QImage& background, QWidget* parent)
    : QWidget(parent)
    , m_background(background.convertToFormat(QImage::Format_RGB32))
{
    // Never larger; smaller only in a window shrunk to fit a small screen, which shows the drawing shrunk too.
    setMaximumSize(kOuter, kOuter);
    resize(kOuter, kOuter);
    copyInto(m_surface, m_background);
}

void ThumbnailBox::clearDrawing()
{
    copyInto(m_surface, m_background);
    m_hasDrawing = false;
    update();
}

void ThumbnailBox::drawTexture(const cPNG& texture)
{
    copyInto(m_surface, m_background);
    const int x = innerWidth() / 2 - texture.Width() / 2;
    const int y = innerHeight() / 2 - texture.Height() / 2;
    texture.DrawToDC(m_surface, x, y);
    m_hasDrawing = true;
    repaint();
}

void ThumbnailBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int right = width() - 1;
    const int bottom = height() - 1;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, 0, right, 0);
    p.drawLine(0, 0, 0, bottom);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(right, 1, right, bottom);
    p.drawLine(1, bottom, right, bottom);
    // The surface has the byte layout of Format_RGB32; wrap it without copying.
    const QImage view(
        m_surface.bytes(), m_surface.width(), m_surface.height(), m_surface.width() * 4, QImage::Format_RGB32);
    if (size() == QSize(kOuter, kOuter)) {
        p.drawImage(1, 1, view);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(1, 1, width() - 2, height() - 2), view);
    }
}

AnimationBox::AnimationBox(const QPixmap& strip, QWidget* parent)
    : QWidget(parent)
    , m_strip(strip)
{
    setFixedSize(24, 24);
}

void AnimationBox::setImgAnimTop(int top)
{
    m_top = top;
    update();
}

void AnimationBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, m_top, m_strip);
}

QString TitleLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool TitleLabel::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || toolTip().isEmpty())
        return QLabel::event(event);
    // Less the tip's own margins.
    const QStringList lines
        = wrappedLines({toolTip()}, QFontMetrics(QToolTip::font()), balloonRoom(screen()) - 2 * kTipMargin);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), plainTooltip(lines.join(QLatin1Char('\n'))), this);
    return true;
}

void TitleLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    style()->drawItemText(
        &p, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}
