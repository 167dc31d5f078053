#include "app/Pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace Pictures {
namespace {

const QColor kGreen(0x2e, 0xa0, 0x3c);
const QColor kRed(0xd2, 0x32, 0x2d);
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kAmber(0xf2, 0xb1, 0x1d);

QPixmap blank(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void begin(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
}

// A small landscape in a frame: the texture picture that every texture icon starts from.
void drawTexture(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(0x55, 0x5f, 0x6d), 1));
    p.setBrush(QColor(0xcf, 0xe6, 0xfa));
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf7, 0xc5, 0x2c));
    p.drawEllipse(
        QPointF(r.right() - r.width() * 0.28, r.top() + r.height() * 0.3), r.width() * 0.11, r.width() * 0.11);
    QPainterPath hill;
    hill.moveTo(r.left() + 1, r.bottom() - 1);
    hill.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.42);
    hill.lineTo(r.left() + r.width() * 0.62, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.55);
    hill.lineTo(r.right() - 1, r.bottom() - 1);
    hill.closeSubpath();
    p.setBrush(QColor(0x4c, 0x9a, 0x46));
    p.drawPath(hill);
}

// A filled disc with a white outline, the badge that carries a state.
void drawBadge(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour)
{
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

void drawCheck(QPainter& p, const QPointF& c, qreal s)
{
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(c.x() - s * 0.5, c.y());
    path.lineTo(c.x() - s * 0.12, c.y() + s * 0.4);
    path.lineTo(c.x() + s * 0.55, c.y() - s * 0.45);
    p.drawPath(path);
}

void drawCross(QPainter& p, const QPointF& c, qreal s)
{
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s * 0.4, c.y() - s * 0.4), QPointF(c.x() + s * 0.4, c.y() + s * 0.4));
    p.drawLine(QPointF(c.x() + s * 0.4, c.y() - s * 0.4), QPointF(c.x() - s * 0.4, c.y() + s * 0.4));
}

void drawArrow(QPainter& p, const QRectF& r, const QColor& colour)
{
    QPainterPath arrow;
    arrow.moveTo(r.left(), r.top() + r.height() * 0.3);
    arrow.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.3);
    arrow.lineTo(r.left() + r.width() * 0.5, r.top());
    arrow.lineTo(r.right(), r.center().y());
    arrow.lineTo(r.left() + r.width() * 0.5, r.bottom());
    arrow.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.7);
    arrow.lineTo(r.left(), r.top() + r.height() * 0.7);
    arrow.closeSubpath();
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawPath(arrow);
}

QPixmap folderIcon()
{
    QPixmap pixmap = blank(kStateIconSize, kStateIconSize);
    QPainter p(&pixmap);
    begin(p);
    const QColor edge(0xb0, 0x7d, 0x14);
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(0xe9, 0xb3, 0x3c));
    QPainterPath back;
    back.moveTo(2.5, 5.5);
    back.lineTo(9.5, 5.5);
    back.lineTo(11.5, 7.5);
    back.lineTo(21.5, 7.5);
    back.lineTo(21.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xfc, 0xd5, 0x6b));
    QPainterPath front;
    front.moveTo(2.5, 19.5);
    front.lineTo(4.5, 10.5);
    front.lineTo(23.0, 10.5);
    front.lineTo(21.5, 19.5);
    front.closeSubpath();
    p.drawPath(front);
    return pixmap;
}

QPixmap textureIcon(int badge)
{
    QPixmap pixmap = blank(kStateIconSize, kStateIconSize);
    QPainter p(&pixmap);
    begin(p);
    enum
    {
        None,
        Match,
        Mismatch,
        Next,
        NextMatch,
        NextMMatch,
        MMatch,
        Error
    };
    if (badge == Next || badge == NextMatch || badge == NextMMatch) {
        drawTexture(p, QRectF(8.5, 3.5, 15, 13));
        drawArrow(p, QRectF(0.5, 6.5, 11, 10), kBlue);
    } else {
        drawTexture(p, QRectF(1.5, 2.5, 19, 15));
    }
    const QPointF corner(17, 17);
    switch (badge) {
    case Match:
    case NextMatch:
        drawBadge(p, corner, 6, kGreen);
        drawCheck(p, corner, 6);
        break;
    case MMatch:
    case NextMMatch:
        drawBadge(p, QPointF(12.5, 17), 5.5, kGreen.darker(115));
        drawBadge(p, corner + QPointF(1, 0), 6, kGreen);
        drawCheck(p, corner + QPointF(1, 0), 6);
        break;
    case Mismatch:
        drawBadge(p, corner, 6, kRed);
        drawCross(p, corner, 6);
        break;
    case Error: {
        QPainterPath triangle;
        triangle.moveTo(17, 9.5);
        triangle.lineTo(23.5, 22.5);
        triangle.lineTo(10.5, 22.5);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(0x8a, 0x5a, 0x00), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kAmber);
        p.drawPath(triangle);
        p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 13.5), QPointF(17, 18));
        p.drawPoint(QPointF(17, 20.5));
        break;
    }
    default:
        break;
    }
    return pixmap;
}

} // namespace

QPixmap stateIcon(StateKey key)
{
    switch (key) {
    case StateKey::Dir:
        return folderIcon();
    case StateKey::Img:
        return textureIcon(0);
    case StateKey::Match:
        return textureIcon(1);
    case StateKey::Mismatch:
        return textureIcon(2);
    case StateKey::Next:
        return textureIcon(3);
    case StateKey::NextMatch:
        return textureIcon(4);
    case StateKey::NextMMatch:
        return textureIcon(5);
    case StateKey::MMatch:
        return textureIcon(6);
    case StateKey::Error:
        return textureIcon(7);
    }
    return textureIcon(0);
}

QPixmap placeholderPicture()
{
    QPixmap pixmap = blank(64, 64);
    QPainter p(&pixmap);
    begin(p);
    p.setPen(QPen(QColor(0x8c, 0x93, 0x9d), 2, Qt::DashLine));
    p.setBrush(QColor(0xf4, 0xf5, 0xf7));
    p.drawRoundedRect(QRectF(4, 8, 56, 48), 5, 5);
    QFont font = p.font();
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x8c, 0x93, 0x9d));
    p.drawText(QRectF(4, 8, 56, 48), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

QPixmap turboPicture()
{
    QPixmap pixmap = blank(64, 64);
    QPainter p(&pixmap);
    begin(p);
    p.setPen(QPen(QColor(0x6b, 0x6b, 0x6b), 2));
    p.setBrush(QColor(0xe4, 0xe4, 0xe4));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    QPainterPath bolt;
    bolt.moveTo(36, 10);
    bolt.lineTo(18, 35);
    bolt.lineTo(30, 35);
    bolt.lineTo(26, 54);
    bolt.lineTo(46, 27);
    bolt.lineTo(34, 27);
    bolt.closeSubpath();
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xff, 0xc8, 0x1e));
    p.drawPath(bolt);
    return pixmap;
}

QImage thumbnailBackground()
{
    constexpr int kSquare = 8;
    QImage image(kThumbnailInner, kThumbnailInner, QImage::Format_RGB32);
    for (int y = 0; y < kThumbnailInner; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kThumbnailInner; ++x)
            row[x] = ((x / kSquare + y / kSquare) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(0xe6, 0xe6, 0xe6);
    }
    return image;
}

QPixmap animationStrip()
{
    QPixmap pixmap = blank(kAnimFrame, kAnimFrame * kAnimFrames);
    QPainter p(&pixmap);
    begin(p);
    // Eight dots on a ring; the bright one moves on by one place per frame, with a fading tail.
    for (int frame = 0; frame < kAnimFrames; ++frame) {
        const QPointF centre(kAnimFrame / 2.0, frame * kAnimFrame + kAnimFrame / 2.0);
        for (int dot = 0; dot < kAnimFrames; ++dot) {
            const double angle = dot * 2 * std::numbers::pi / kAnimFrames - std::numbers::pi / 2;
            const QPointF at(centre.x() + 8 * std::cos(angle), centre.y() + 8 * std::sin(angle));
            const int age = (frame - dot + kAnimFrames) % kAnimFrames;
            QColor colour = kBlue;
            colour.setAlpha(std::max(40, 255 - age * 45));
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(at, age == 0 ? 3.0 : 2.4, age == 0 ? 3.0 : 2.4);
        }
    }
    return pixmap;
}

QImage windowIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    begin(p);
    const qreal s = size / 16.0;
    // Two overlapping textures, the front one with a check: two pictures found to be the same.
    p.setPen(QPen(QColor(0x3b, 0x47, 0x57), s * 0.8));
    p.setBrush(QColor(0x9c, 0xc8, 0xf0));
    p.drawRoundedRect(QRectF(0.5 * s, 0.5 * s, 9 * s, 9 * s), s, s);
    p.setBrush(QColor(0xcf, 0xe6, 0xfa));
    p.drawRoundedRect(QRectF(5 * s, 5 * s, 10.5 * s, 10.5 * s), s, s);
    p.setPen(QPen(kGreen, 2.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath check;
    check.moveTo(7.2 * s, 10.5 * s);
    check.lineTo(9.4 * s, 12.8 * s);
    check.lineTo(13.4 * s, 7.6 * s);
    p.drawPath(check);
    return image;
}

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(QPixmap::fromImage(windowIconImage(size)));
    return icon;
}

} // namespace Pictures
