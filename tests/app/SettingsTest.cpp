#include "WindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <cctype>

namespace {

struct OperationCase
{
    int index;
    const char* opText;
    bool mirrorEnabled;
    bool multipleEnabled;
    bool outputEnabled;
};

void PrintTo(const OperationCase& c, std::ostream* out)
{
    *out << c.opText;
}

class OperationRules : public WindowTest, public ::testing::WithParamInterface<OperationCase>
{ };

TEST_P(OperationRules, ChoosingAnOperationEnablesItsControls)
{
    const OperationCase& c = GetParam();
    // Start from the opposite operation, so each rule has something to change.
    clickBox(QStringLiteral("optOperation") + QString::number(3 - c.index));
    clickBox(QStringLiteral("optOperation") + QString::number(c.index));
    EXPECT_EQ(static_cast<int>(m_window->operation()), c.index);
    EXPECT_EQ(panel("OP"), QString::fromLatin1(c.opText));
    EXPECT_EQ(child(QStringLiteral("chkApplyMirror"))->isEnabled(), c.mirrorEnabled);
    EXPECT_EQ(child(QStringLiteral("chkMultipleTextures"))->isEnabled(), c.multipleEnabled);
    for (const char* name : {"lblOutput", "txtOutput", "cmdBrowseOutput"})
        EXPECT_EQ(child(QString::fromLatin1(name))->isEnabled(), c.outputEnabled) << name;
}

INSTANTIATE_TEST_SUITE_P(Table, OperationRules,
    ::testing::Values(OperationCase{0, "Operation: Report", true, true, false},
        OperationCase{1, "Operation: Convert", true, true, true},
        OperationCase{2, "Operation: Copy", true, false, true},
        OperationCase{3, "Operation: Delete", false, false, false}),
    [](const auto& info) { return std::string(info.param.opText + 11); });

using SettingsTest = WindowTest;

TEST_F(SettingsTest, DisablingABoxKeepsItsValueAndTheMirrorBox)
{
    auto* multiple = child<QCheckBox>(QStringLiteral("chkMultipleTextures"));
    auto* mirror = child<QCheckBox>(QStringLiteral("chkApplyMirror"));
    clickBox(QStringLiteral("chkMultipleTextures"));
    clickBox(QStringLiteral("chkApplyMirror"));
    EXPECT_TRUE(child(QStringLiteral("txtMirror"))->isEnabled());
    EXPECT_TRUE(child(QStringLiteral("cmdBrowseMirror"))->isEnabled());

    clickBox(QStringLiteral("optOperation2")); // Copy
    EXPECT_TRUE(multiple->isChecked());
    EXPECT_FALSE(multiple->isEnabled());

    clickBox(QStringLiteral("optOperation3")); // Delete
    EXPECT_TRUE(mirror->isChecked());
    EXPECT_FALSE(mirror->isEnabled());
    EXPECT_TRUE(child(QStringLiteral("txtMirror"))->isEnabled());
    // The flags panel is not refreshed by the operation.
    EXPECT_EQ(panel("FLAGS"), QStringLiteral("Flags: MULTIPLE + IGNORE + MIRROR"));

    clickBox(QStringLiteral("optOperation0"));
    EXPECT_TRUE(mirror->isEnabled());
    clickBox(QStringLiteral("chkApplyMirror"));
    EXPECT_FALSE(child(QStringLiteral("txtMirror"))->isEnabled());
    EXPECT_FALSE(child(QStringLiteral("cmdBrowseMirror"))->isEnabled());
}

struct FlagsCase
{
    bool multiple;
    bool ignore;
    bool mirror;
    const char* text;
};

void PrintTo(const FlagsCase& c, std::ostream* out)
{
    *out << c.text;
}

class FlagsPanel : public WindowTest, public ::testing::WithParamInterface<FlagsCase>
{ };

TEST_P(FlagsPanel, ShowsTheCheckedOptions)
{
    const FlagsCase& c = GetParam();
    const auto set = [this](const char* name, bool on) {
        if (child<QCheckBox>(QString::fromLatin1(name))->isChecked() != on)
            clickBox(QString::fromLatin1(name));
    };
    set("chkMultipleTextures", c.multiple);
    set("chkApplyMirror", c.mirror);
    set("chkIgnoreStretch", c.ignore);
    // Every click refreshes the panel from all three boxes; without any click it shows the start text.
    EXPECT_EQ(panel("FLAGS"), QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(Table, FlagsPanel,
    ::testing::Values(FlagsCase{false, false, false, "Flags: NONE"}, FlagsCase{false, true, false, "Flags: IGNORE"},
        FlagsCase{false, false, true, "Flags: MIRROR"}, FlagsCase{true, false, true, "Flags: MULTIPLE + MIRROR"},
        FlagsCase{true, true, true, "Flags: MULTIPLE + IGNORE + MIRROR"},
        FlagsCase{true, false, false, "Flags: MULTIPLE"}, FlagsCase{false, true, true, "Flags: IGNORE + MIRROR"}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.text + 7; *c; ++c) {
            if (std::isalpha(static_cast<unsigned char>(*c)))
                name += *c;
        }
        return name;
    });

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
