#include "WindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolTip>

namespace {

using SettingsTest = WindowTest;

// The rules are the model's (tests/window); here, that clicks reach its commands and its state the widgets.
TEST_F(SettingsTest, ClicksReachTheModelAndItsStateTheWidgets)
{
    clickBox(QStringLiteral("chkMultipleTextures"));
    clickBox(QStringLiteral("chkApplyMirror"));
    EXPECT_TRUE(child(QStringLiteral("txtMirror"))->isEnabled());
    EXPECT_TRUE(child(QStringLiteral("cmdBrowseMirror"))->isEnabled());
    EXPECT_EQ(panel("FLAGS"), QStringLiteral("Flags: MULTIPLE + IGNORE + MIRROR"));

    clickBox(QStringLiteral("optOperation3")); // Delete
    EXPECT_EQ(m_window->operation(), OperationKind::Delete);
    EXPECT_EQ(panel("OP"), QStringLiteral("Operation: Delete"));
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkApplyMirror"))->isChecked());
    for (const char* name : {"chkApplyMirror", "chkMultipleTextures", "lblOutput", "txtOutput", "cmdBrowseOutput"})
        EXPECT_FALSE(child(QString::fromLatin1(name))->isEnabled()) << name;

    clickBox(QStringLiteral("optOperation1")); // Convert
    for (const char* name : {"chkApplyMirror", "chkMultipleTextures", "lblOutput", "txtOutput", "cmdBrowseOutput"})
        EXPECT_TRUE(child(QString::fromLatin1(name))->isEnabled()) << name;
    clickBox(QStringLiteral("chkIgnoreStretch"));
    EXPECT_EQ(panel("FLAGS"), QStringLiteral("Flags: MULTIPLE + MIRROR"));
    EXPECT_EQ(m_window->model().settings().ignoreStretch, false);
}

TEST_F(SettingsTest, TurboModeCaptionIsBoldExactlyWhileChecked)
{
    QWidget* turbo = child(QStringLiteral("chkTurboMode"));
    clickBox(QStringLiteral("chkTurboMode"));
    EXPECT_TRUE(turbo->font().bold());
    clickBox(QStringLiteral("chkTurboMode"));
    EXPECT_FALSE(turbo->font().bold());
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("Add Textures to Compare"));
}

TEST_F(SettingsTest, BrowsersFillTheirBoxAndACancelChangesNothing)
{
    clickBox(QStringLiteral("chkApplyMirror"));
    clickBox(QStringLiteral("optOperation1"));
    auto* mirror = child<QLineEdit>(QStringLiteral("txtMirror"));
    auto* output = child<QLineEdit>(QStringLiteral("txtOutput"));

    m_dialogs->folders.push_back("/data/mirror");
    click(QStringLiteral("cmdBrowseMirror"));
    EXPECT_EQ(mirror->text(), QStringLiteral("/data/mirror"));
    click(QStringLiteral("cmdBrowseMirror")); // cancelled
    EXPECT_EQ(mirror->text(), QStringLiteral("/data/mirror"));

    m_dialogs->folders.push_back("/data/out");
    click(QStringLiteral("cmdBrowseOutput"));
    EXPECT_EQ(output->text(), QStringLiteral("/data/out"));

    ASSERT_EQ(m_dialogs->folderRequests.size(), 3u);
    EXPECT_EQ(m_dialogs->folderRequests[0].prompt, QStringLiteral("Select the Mirrored Textures folder"));
    EXPECT_EQ(m_dialogs->folderRequests[2].prompt, QStringLiteral("Select the Output folder for the Copy operation"));
    EXPECT_FALSE(m_dialogs->folderRequests[0].displayFiles);
    EXPECT_TRUE(m_dialogs->folderRequests[0].newInterface);
}

TEST_F(SettingsTest, SliderAndIgnoreStretchingCompareNothingWhileTheListsAreEmpty)
{
    child<QSlider>(QStringLiteral("sldTolerance"))->setValue(40);
    clickBox(QStringLiteral("chkIgnoreStretch"));
    EXPECT_EQ(text(QStringLiteral("lblMatch")), QStringLiteral("Add Textures to Compare"));
    EXPECT_EQ(panel("FLAGS"), QStringLiteral("Flags: NONE"));
}

// No caption says which tolerance is set: moving the slider shows its value over the handle, for a drag and a key.
TEST_F(SettingsTest, MovingTheSliderShowsItsValue)
{
    auto* slider = child<QSlider>(QStringLiteral("sldTolerance"));
    slider->setSliderDown(true); // as the mouse holds the handle
    slider->setSliderPosition(36);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("36"));
    slider->setSliderDown(false);
    EXPECT_EQ(m_window->model().state().tolerance, 36);
    QToolTip::hideText();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("37"));
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("45"));
    QToolTip::hideText();
}

} // namespace

namespace {

struct LinkCase
{
    const char* name;
    int operation;
    const char* folder; // under the test folder; null: none typed
    bool folderExists;
    bool settingsEnabled; // false: as during a run
    bool opens;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class OutputLink : public WindowTest, public ::testing::WithParamInterface<LinkCase>
{
protected:
    // The colour a caption draws its text in when it is in the state that link is in.
    static QColor textColour(const QWidget* caption, const QWidget* link)
    {
        return caption->palette().color(
            link->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    }
};

// "Output Folder:" looks like a link exactly when a click opens the folder, and is drawn as the other
// captions otherwise.
TEST_P(OutputLink, LooksLikeALinkExactlyWhenItOpensTheFolder)
{
    const LinkCase& c = GetParam();
    QStringList opened;
    m_window->setFolderOpener([&opened](const QString& folder) {
        opened.push_back(folder);
        return true;
    });
    clickBox(QStringLiteral("optOperation") + QString::number(c.operation));
    QString folder;
    if (c.folder) {
        folder = m_dir.filePath(QString::fromLatin1(c.folder));
        if (c.folderExists)
            m_dir.mkdir(QString::fromLatin1(c.folder));
        child<QLineEdit>(QStringLiteral("txtOutput"))->setText(folder);
    }
    child(QStringLiteral("fraSettings"))->setEnabled(c.settingsEnabled);
    QLabel* link = label(QStringLiteral("lblOutput"));
    EXPECT_EQ(link->font().underline(), c.opens);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(opened, c.opens ? QStringList{folder} : QStringList{});
    if (!c.opens) {
        EXPECT_EQ(textColour(link, link), textColour(label(QStringLiteral("lblTolerance")), link));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OutputLink,
    ::testing::Values(LinkCase{"ConvertWithAFolder", 1, "out", true, true, true},
        LinkCase{"CopyWithAFolder", 2, "out", true, true, true},
        LinkCase{"ConvertWithoutAFolder", 1, nullptr, false, true, false},
        LinkCase{"ConvertWithAMissingFolder", 1, "gone", false, true, false},
        LinkCase{"ReportIgnoresTheFolder", 0, "out", true, true, false},
        LinkCase{"DuringARun", 2, "out", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
