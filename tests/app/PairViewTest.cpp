#include "WindowFixture.h"

#include "app/PairView.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// A w x h picture of one colour whose pixel (x, y) has its red lowered by delta.
QByteArray redPng(int w, int h, int x = 0, int y = 0, int delta = 0)
{
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 0);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 200;
    rgb[(static_cast<std::size_t>(y) * w + x) * 3] = static_cast<uint8_t>(200 - delta);
    const std::vector<uint8_t> png = makeRgb8Png(w, h, rgb);
    return QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
}

class PairViewTest : public WindowTest
{
protected:
    void previewPair(const QByteArray& source, const QByteArray& match)
    {
        m_dir.write(QStringLiteral("s.png"), source);
        m_dir.write(QStringLiteral("m.png"), match);
        addFiles(0, m_dir.path(), {"s.png"});
        addFiles(1, m_dir.path(), {"m.png"});
    }
    QString shown(PairView* view, const char* name) const
    {
        return view->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
};

TEST_F(PairViewTest, OpensOnlyWithTwoPreviewedTextures)
{
    EXPECT_FALSE(button(QStringLiteral("cmdPairView"))->isEnabled());
    m_dir.write(QStringLiteral("s.png"), redPng(4, 4));
    addFiles(0, m_dir.path(), {"s.png"});
    QTest::mouseDClick(child(QStringLiteral("picThumbnail0")), Qt::LeftButton);
    EXPECT_EQ(m_window->pairView(), nullptr);
    addFiles(1, m_dir.path(), {"s.png"});
    EXPECT_TRUE(button(QStringLiteral("cmdPairView"))->isEnabled());
    click(QStringLiteral("cmdClear1"));
    EXPECT_FALSE(button(QStringLiteral("cmdPairView"))->isEnabled());
}

// Double-clicking the comparison box shows why the pair does not match at the slider's tolerance.
TEST_F(PairViewTest, ShowsTheLargestDifferenceAndTheTolerancesThatWouldMatch)
{
    previewPair(redPng(8, 8), redPng(8, 10, 5, 3, 12));
    ASSERT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MISMATCH"));
    QTest::mouseDClick(child(QStringLiteral("picThumbnail1")), Qt::LeftButton);
    PairView* view = m_window->pairView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(shown(view, "lblPairLargest"), QStringLiteral("Largest difference: red 12 at (5, 3); green 0; blue 0."));
    EXPECT_EQ(shown(view, "lblPairTolerance"),
        QStringLiteral("Without Ignore Stretching they never match (the heights differ: 8 and 10 pixels); with it they "
                       "match from tolerance 12. "
                       "The slider stands at 8."));
    child<QSlider>(QStringLiteral("sldTolerance"))->setValue(12);
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH")); // the view agrees with the verdict

    // Scaled to fit their boxes at one scale, so that their rows line up, or at their own size.
    EXPECT_EQ(view->shownSize(0), QSize(200, 200));
    EXPECT_EQ(view->shownSize(1), QSize(200, 250));
    EXPECT_EQ(view->shownSize(2), QSize(200, 200));
    view->findChild<QRadioButton*>(QStringLiteral("optPairActual"))->click();
    EXPECT_EQ(view->shownSize(0), QSize(8, 8));
    EXPECT_EQ(view->shownSize(1), QSize(8, 10));
    EXPECT_EQ(view->shownSize(2), QSize(8, 8)); // the common area
}

// Pictures of different widths are never compared: the view says so and shows no map of a common part.
TEST_F(PairViewTest, DifferentWidthsSayTheyCannotMatch)
{
    previewPair(redPng(8, 8), redPng(10, 8, 0, 0, 100));
    click(QStringLiteral("cmdPairView"));
    PairView* view = m_window->pairView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown(view, "lblPairLargest"),
        QStringLiteral("No difference measured: the Source is 8 pixels wide and the Match 10, and pictures of "
                       "different widths are never compared."));
    EXPECT_TRUE(shown(view, "lblPairTolerance").startsWith(QStringLiteral("They cannot match at any tolerance")));
    EXPECT_TRUE(view->shownSize(2).isEmpty());
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("cmdPairLargest"))->isEnabled());
}

// Two 1024 x 1024 pictures that differ in one pixel: fitted, the map still shows it at full strength, with a
// mark around it, and the 1:1 view goes to it.
TEST_F(PairViewTest, TheFittedMapKeepsAOnePixelDifferenceAndTheViewGoesToIt)
{
    previewPair(redPng(1024, 1024), redPng(1024, 1024, 700, 900, 100));
    click(QStringLiteral("cmdPairView"));
    PairView* view = m_window->pairView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->shownScale(), 0.25);
    const QImage map = view->shownImage(2);
    ASSERT_EQ(map.size(), QSize(256, 256));
    EXPECT_EQ(qRed(map.pixel(175, 225)), 255);
    EXPECT_EQ(qRed(map.pixel(100, 100)), 0);
    // The mark: yellow a few pixels from the place, nowhere near elsewhere.
    int marked = 0;
    for (int y = 210; y < 240; ++y) {
        for (int x = 160; x < 190; ++x)
            marked += map.pixel(x, y) == qRgb(255, 255, 0) ? 1 : 0;
    }
    EXPECT_GT(marked, 20);

    auto* go = view->findChild<QPushButton*>(QStringLiteral("cmdPairLargest"));
    ASSERT_TRUE(go->isEnabled());
    go->click();
    EXPECT_TRUE(view->actualSize());
    for (const char* name : {"picPairDifference", "picPairSource"}) {
        auto* picture = view->findChild<QLabel*>(QString::fromLatin1(name));
        QWidget* viewport = picture->parentWidget();
        EXPECT_TRUE(viewport->rect().contains(picture->mapTo(viewport, QPoint(700, 900)))) << name;
    }
}

TEST_F(PairViewTest, CanBeEnlargedAndFittedPicturesGrowWithIt)
{
    previewPair(redPng(64, 64), redPng(64, 64));
    click(QStringLiteral("cmdPairView"));
    PairView* view = m_window->pairView();
    ASSERT_NE(view, nullptr);
    const QSize before = view->shownSize(0);
    EXPECT_LT(view->minimumSize().width(), view->maximumSize().width());
    view->resize(view->width() + 600, view->height() + 600);
    QCoreApplication::processEvents();
    EXPECT_GT(view->shownSize(0).width(), before.width());
    EXPECT_EQ(view->shownSize(0), view->shownSize(2));
}

TEST_F(PairViewTest, TheButtonOpensItTooAndASecondOpeningReplacesTheFirst)
{
    previewPair(redPng(4, 4), redPng(4, 4));
    click(QStringLiteral("cmdPairView"));
    QPointer<PairView> first = m_window->pairView();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shown(first, "lblPairTolerance").contains(QStringLiteral("they match from tolerance 0; with it")));
    click(QStringLiteral("cmdPairView"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(m_window->pairView(), nullptr);
}

} // namespace
