#include "WindowFixture.h"

#include "app/PairView.h"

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
        QStringLiteral("Without Ignore Stretching they never match (sizes); with it they match from tolerance 12. "
                       "The slider stands at 8."));
    child<QSlider>(QStringLiteral("sldTolerance"))->setValue(12);
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("MATCH")); // the view agrees with the verdict

    // Scaled to fit their boxes, or at their own size.
    EXPECT_EQ(view->shownSize(0), QSize(256, 256));
    EXPECT_EQ(view->shownSize(1), QSize(204, 256));
    view->findChild<QRadioButton*>(QStringLiteral("optPairActual"))->click();
    EXPECT_EQ(view->shownSize(0), QSize(8, 8));
    EXPECT_EQ(view->shownSize(1), QSize(8, 10));
    EXPECT_EQ(view->shownSize(2), QSize(8, 8)); // the common area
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
