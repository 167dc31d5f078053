#include "app/CutLabel.h"
#include "app/Pictures.h"
#include "app/StateProgressBar.h"
#include "app/StatusPanels.h"
#include "app/modMain.h"
#include "lists/TextureList.h"

#include "support/NoFonts.h"

#include <QFontDatabase>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Pictures, HaveTheirSizesAndNineDistinctIcons)
{
    std::set<QByteArray> seen;
    for (int key = 0; key < kStateKeyCount; ++key) {
        const QPixmap icon = Pictures::stateIcon(static_cast<StateKey>(key));
        EXPECT_EQ(icon.size(), QSize(24, 24));
        const QImage image = icon.toImage();
        seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(Pictures::animationStrip().size(), QSize(24, 192));
    const QImage background = Pictures::thumbnailBackground();
    EXPECT_EQ(background.size(), QSize(192, 192));
    EXPECT_EQ(background.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_NE(background.pixel(8, 0), background.pixel(0, 0));
    EXPECT_FALSE(Pictures::placeholderPicture().isNull());
    EXPECT_NE(Pictures::turboPicture().toImage(), Pictures::placeholderPicture().toImage());
    EXPECT_FALSE(Pictures::windowIcon().pixmap(16, 16).isNull());
}

// On Windows the toolkit's settings are the registry whatever the paths say (the program's own dialogs write none).
#ifndef _WIN32
TEST(ToolkitSettings, StayInTheSessionFolder)
{
    {
        const QTemporaryDir session;
        ASSERT_TRUE(session.isValid());
        keepToolkitSettingsIn(session);
        QSettings dialogSettings(QSettings::UserScope, QStringLiteral("QtProject"));
        EXPECT_TRUE(dialogSettings.fileName().startsWith(session.path() + QLatin1Char('/')))
            << dialogSettings.fileName().toStdString();
    }
    // Back to the defaults for the other tests of this process.
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, standard);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, standard);
}
#endif

TEST(StateProgressBar, ShowsItsShareAndKeepsItWhenPaused)
{
    StateProgressBar bar;
    bar.setValueAndMaximum(25, 100);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.25);
    bar.setState(StateProgressBar::State::Paused);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.25);
    bar.setValue(150); // past the maximum shows a full bar
    EXPECT_DOUBLE_EQ(bar.fraction(), 1.0);
    bar.setMaximum(0);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.0);
}

TEST(StatusPanels, FitTheirTextsAndTheStatusPanelSprings)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << kNoFonts;
    StatusPanels panels;
    panels.resize(912, StatusPanels::kHeight);
    panels.show();
    const int flagsBefore = panels.panel(StatusPanel::Flags)->width();
    const int statusBefore = panels.panel(StatusPanel::Status)->width();
    panels.setPanelText(StatusPanel::Flags, QStringLiteral("Flags: MULTIPLE + IGNORE + MIRROR"));
    EXPECT_GT(panels.panel(StatusPanel::Flags)->width(), flagsBefore);
    EXPECT_LT(panels.panel(StatusPanel::Status)->width(), statusBefore);
    EXPECT_EQ(panels.panelText(StatusPanel::Flags), QStringLiteral("Flags: MULTIPLE + IGNORE + MIRROR"));
    EXPECT_EQ(panels.panel(StatusPanel::Matches)->width(), 90); // its minimum
    const QRect bar = panels.progressBar()->geometry();
    EXPECT_TRUE(panels.panel(StatusPanel::Progress)->geometry().contains(bar));
}

// A status text that the panels beside it cut is whole in the panel's balloon; one that fits has none.
TEST(StatusPanels, ACutStatusTextIsWholeInItsBalloon)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << kNoFonts;
    StatusPanels panels;
    panels.resize(912, StatusPanels::kHeight);
    panels.show();
    QLabel* status = panels.panel(StatusPanel::Status);
    EXPECT_TRUE(status->property("balloonAlways").toBool());
    EXPECT_TRUE(status->toolTip().isEmpty());
    const QString cut = QStringLiteral("Status: Process finished with 157 errors! See the report for the files "
                                       "that could not be converted, copied or moved to the trash.");
    panels.setPanelText(StatusPanel::Flags, QStringLiteral("Flags: MULTIPLE + IGNORE + MIRROR"));
    panels.setPanelText(StatusPanel::Status, cut);
    EXPECT_EQ(status->toolTip(), cut);
    // The panel draws the cut as one, an ellipsis at its end, within its width; its text stays whole.
    const auto* drawn = dynamic_cast<CutLabel*>(status);
    ASSERT_NE(drawn, nullptr);
    const QString shown = drawn->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(cut.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LT(status->fontMetrics().horizontalAdvance(shown), status->width());
    EXPECT_EQ(status->text(), cut);
    panels.resize(4000, StatusPanels::kHeight); // room enough: no balloon
    EXPECT_TRUE(status->toolTip().isEmpty());
    panels.resize(912, StatusPanels::kHeight);
    EXPECT_EQ(status->toolTip(), cut);
    panels.setPanelText(StatusPanel::Status, QStringLiteral("Status: Ready."));
    EXPECT_TRUE(status->toolTip().isEmpty());
    EXPECT_EQ(drawn->shownText(), QStringLiteral("Status: Ready."));
}

} // namespace
