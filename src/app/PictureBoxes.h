#pragma once

#include "platform/Surface.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class cPNG;

// picThumbnail(i): 194 x 194 with a one-pixel sunken border; the 192 x 192 inside shows the background
// picture with the drawing over it. Clearing the drawing leaves the background.
class ThumbnailBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThumbnailBox)

public:
    static constexpr int kOuter = 194;

    explicit ThumbnailBox(const QImage& background, QWidget* parent = nullptr);

    [[nodiscard]] int innerWidth() const { return kOuter - 2; }
    [[nodiscard]] int innerHeight() const { return kOuter - 2; }
    // Cls: back to the background picture.
    void clearDrawing();
    // Draws the texture centred at its own size over the background, cut at the edges.
    void drawTexture(const cPNG& texture);
    // True while something is drawn over the background.
    [[nodiscard]] bool hasDrawing() const { return m_hasDrawing; }
    [[nodiscard]] const Surface& surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;
    Surface m_surface;
    bool m_hasDrawing = false;
};

// picGIF: a 24 x 24 window onto the animation strip imgAnim, whose top moves up by one frame per tick.
class AnimationBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnimationBox)

public:
    AnimationBox(const QPixmap& strip, QWidget* parent = nullptr);

    // The top of imgAnim inside the box: 0, -24, ..., -168.
    [[nodiscard]] int imgAnimTop() const { return m_top; }
    void setImgAnimTop(int top);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_strip;
    int m_top = 0;
};

// lblImgTitle(i): the title as set, drawn cut with an ellipsis where its letters are wider than the label.
class TitleLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleLabel)

public:
    using QLabel::QLabel;

    // What the label draws.
    [[nodiscard]] QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The tooltip, the whole name, goes on over as many lines as the screen needs.
    bool event(QEvent* event) override;
};
