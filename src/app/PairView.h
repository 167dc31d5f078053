#pragma once

#include "matching/PairDifference.h"
#include "platform/Surface.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

// The pair view: the two previewed textures side by side, scaled to fit (both at one scale, so that their
// rows line up) or at 1:1, with a map of where they differ, the largest difference of each channel and where
// it is, and the smallest tolerance at which they would match with and without Ignore Stretching. It works on
// copies: the window may go on meanwhile. It can be enlarged: scaled to fit, the pictures grow with it.
class PairView final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PairView)

public:
    struct Side
    {
        Surface surface;
        QString title;
    };

    PairView(const Side& source, const Side& match, int tolerance, QWidget* parent = nullptr);

    [[nodiscard]] const PairDifference& difference() const { return m_difference; }
    // Shows the pictures at their own size (true) or scaled to fit their boxes (false).
    void setActualSize(bool actual);
    [[nodiscard]] bool actualSize() const { return m_actualSize; }
    // The picture a box shows now: 0 Source, 1 Match, 2 the difference map (with its mark).
    [[nodiscard]] QSize shownSize(int box) const;
    [[nodiscard]] QImage shownImage(int box) const;
    // The scale the boxes show the pictures at now.
    [[nodiscard]] double shownScale() const { return m_scale; }
    // At 1:1, the boxes show the place where the pair differs most in their middle.
    void goToLargestDifference();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPictures();
    [[nodiscard]] QImage shownMap() const;

    PairDifference m_difference;
    std::array<QImage, 2> m_images;
    std::array<QScrollArea*, 3> m_areas{};
    std::array<QLabel*, 3> m_pictures{};
    QRadioButton* m_fit = nullptr;
    QRadioButton* m_actual = nullptr;
    QPushButton* m_goToLargest = nullptr;
    bool m_actualSize = false;
    double m_scale = 1;
};
