#include "window/FileChooserRules.h"

#include "files/modFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Kind = ChooserStep::Kind;

// Bytes that are not UTF-8 shown as "?", as a display crossing might show them.
std::string shownAsQuestionMarks(const std::string& native)
{
    std::string shown;
    for (const char c : native)
        shown += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return shown;
}

std::string inside(const std::string& folder, const std::string& name)
{
    return modFiles::AddBackslash(folder) + name;
}

ChooserSetup addDialog()
{
    ChooserSetup setup;
    setup.purpose = ChooserPurpose::Open;
    setup.patterns = {"*.png"};
    setup.multiSelection = true;
    setup.validate = false;
    setup.proposedName = "<Entire Folder>";
    return setup;
}

std::vector<std::string> shownNames(const FileChooser& chooser)
{
    std::vector<std::string> names;
    for (const ChooserRow& row : chooser.rows())
        names.push_back(row.shown);
    return names;
}

std::size_t rowNamed(const FileChooser& chooser, const std::string& shown)
{
    for (std::size_t i = 0; i < chooser.rows().size(); ++i) {
        if (chooser.rows()[i].shown == shown)
            return i;
    }
    ADD_FAILURE() << "no row " << shown;
    return chooser.rows().size();
}

class FileChooserRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_dir.write("b.png", "bb");
        m_dir.write("a.PNG", "a");
        m_dir.write("notes.txt", "x");
        m_dir.mkdir("sub");
        m_dir.write("sub/in.png", "x");
    }
    std::string path(const std::string& relative) const { return inside(m_dir.path(), relative); }

    TempFolder m_dir;
};

TEST_F(FileChooserRules, ListsFoldersAndTheFilesThePatternsTakeInTheListingsOrder)
{
    FileChooser chooser(addDialog(), shownAsQuestionMarks);
    chooser.start(m_dir.path());
    EXPECT_EQ(chooser.folder(), m_dir.path());
    EXPECT_EQ(shownNames(chooser), (std::vector<std::string>{"a.PNG", "b.png", "sub"}));

    ChooserSetup folders;
    folders.purpose = ChooserPurpose::Folder;
    folders.listFiles = false;
    FileChooser folderChooser(folders, shownAsQuestionMarks);
    folderChooser.start(m_dir.path());
    EXPECT_EQ(shownNames(folderChooser), (std::vector<std::string>{"sub"}));

    chooser.setPatterns({});
    ASSERT_EQ(chooser.refresh().kind, Kind::Entered);
    EXPECT_EQ(shownNames(chooser), (std::vector<std::string>{"a.PNG", "b.png", "notes.txt", "sub"}));
    chooser.sortBy(ChooserColumn::Size, false);
    EXPECT_EQ(chooser.rows()[0].shown, "b.png");
    chooser.sortBy(ChooserColumn::Name, false);
    EXPECT_EQ(shownNames(chooser), (std::vector<std::string>{"sub", "notes.txt", "b.png", "a.PNG"}));
}

TEST_F(FileChooserRules, TheProposedNameGivesTheShownFolderAndFilesComeBackWithTheirFolder)
{
    FileChooser chooser(addDialog(), shownAsQuestionMarks);
    chooser.start(m_dir.path());
    ChooserStep step = chooser.accept("<Entire Folder>", {});
    ASSERT_EQ(step.kind, Kind::Done);
    EXPECT_EQ(step.folder, m_dir.path());
    EXPECT_EQ(step.names, std::vector<std::string>{"<Entire Folder>"});

    const std::vector<std::size_t> both = {rowNamed(chooser, "b.png"), rowNamed(chooser, "a.PNG")};
    EXPECT_EQ(chooser.textFor(both), "\"a.PNG\" \"b.png\"");
    step = chooser.accept(chooser.textFor(both), both);
    ASSERT_EQ(step.kind, Kind::Done);
    EXPECT_EQ(step.names, (std::vector<std::string>{"a.PNG", "b.png"}));

    // Typed names: as the list shows them, in the order typed; one the patterns leave out; a path.
    struct Typed
    {
        std::string text;
        std::string folder;
        std::vector<std::string> names;
    };
    const Typed cases[] = {
        {"\"b.png\" \"a.PNG\"", m_dir.path(), {"b.png", "a.PNG"}}, {"notes.txt", m_dir.path(), {"notes.txt"}},
        {path("sub/in.png"), path("sub"), {"in.png"}},
        {"missing.png", m_dir.path(), {"missing.png"}}, // validation off: as typed
    };
    for (const Typed& typed : cases) {
        step = chooser.accept(typed.text, {});
        ASSERT_EQ(step.kind, Kind::Done) << typed.text;
        EXPECT_EQ(step.folder, typed.folder) << typed.text;
        EXPECT_EQ(step.names, typed.names) << typed.text;
    }
    EXPECT_EQ(chooser.accept("\"a.PNG\" \"sub\"", {}).kind, Kind::Stay);

    // Wildcards typed list what they take.
    EXPECT_EQ(chooser.accept("*.txt", {}).kind, Kind::Entered);
    EXPECT_EQ(shownNames(chooser), (std::vector<std::string>{"notes.txt", "sub"}));
    EXPECT_EQ(chooser.accept("*.png *.txt", {}).kind, Kind::Entered);
    EXPECT_EQ(shownNames(chooser), (std::vector<std::string>{"a.PNG", "b.png", "notes.txt", "sub"}));
    EXPECT_EQ(chooser.accept("", {}).kind, Kind::Stay);

    // A folder, by name or selected alone, is entered.
    EXPECT_EQ(chooser.accept("sub", {}).kind, Kind::Entered);
    EXPECT_EQ(chooser.folder(), path("sub"));
}

TEST_F(FileChooserRules, AFilePickWithValidationWantsAnExistingFile)
{
    ChooserSetup setup = addDialog();
    setup.validate = true;
    FileChooser chooser(setup, shownAsQuestionMarks);
    chooser.start(m_dir.path());
    ChooserStep step = chooser.accept("missing.png", {});
    EXPECT_EQ(step.kind, Kind::Stay);
    EXPECT_EQ(step.message, "missing.png\nFile not found.\nCheck the file name and try again.");
    EXPECT_EQ(chooser.accept("<Entire Folder>", {}).kind, Kind::Stay);
    EXPECT_EQ(chooser.accept("\"a.PNG\" \"gone.png\"", {}).kind, Kind::Stay);
}

#ifndef _WIN32
TEST_F(FileChooserRules, NamesThatAreNotUtf8ComeBackAsTheirBytes)
{
    const std::string file = "t\xff\xfe.png";
    const std::string folder = "dir\xe9";
    m_dir.write(file, "x");
    m_dir.mkdir(folder);
    m_dir.write(folder + "/x.png", "x");
    FileChooser chooser(addDialog(), shownAsQuestionMarks);
    chooser.start(m_dir.path());

    // Selected, activated or typed as shown.
    ChooserStep step = chooser.accept("t??.png", {rowNamed(chooser, "t??.png")});
    ASSERT_EQ(step.kind, Kind::Done);
    EXPECT_EQ(step.names, std::vector<std::string>{file});
    step = chooser.accept("t??.png", {});
    ASSERT_EQ(step.kind, Kind::Done);
    EXPECT_EQ(step.names, std::vector<std::string>{file});
    step = chooser.activate(rowNamed(chooser, "t??.png"));
    EXPECT_EQ(step.names, std::vector<std::string>{file});

    ASSERT_EQ(chooser.activate(rowNamed(chooser, "dir?")).kind, Kind::Entered);
    EXPECT_EQ(chooser.folder(), path(folder));
    EXPECT_EQ(chooser.shownFolder(), shownAsQuestionMarks(path(folder)));
    step = chooser.accept("<Entire Folder>", {});
    EXPECT_EQ(step.folder, path(folder));

    // Typed over what is shown: the shown folder's text, or a listed name, stands for its bytes.
    step = chooser.accept(chooser.shownFolder() + "/x.png", {});
    ASSERT_EQ(step.kind, Kind::Done);
    EXPECT_EQ(step.folder, path(folder));
    EXPECT_EQ(step.names, std::vector<std::string>{"x.png"});
    ASSERT_EQ(chooser.goTo(chooser.shownFolder() + "/..").kind, Kind::Entered);
    EXPECT_EQ(chooser.folder(), m_dir.path());
    ASSERT_EQ(chooser.goTo("dir?").kind, Kind::Entered);
    EXPECT_EQ(chooser.folder(), path(folder));

    ChooserSetup setup;
    setup.purpose = ChooserPurpose::Folder;
    FileChooser folderChooser(setup, shownAsQuestionMarks);
    folderChooser.start(m_dir.path());
    step = folderChooser.accept("dir?", {rowNamed(folderChooser, "dir?")});
    ASSERT_EQ(step.kind, Kind::Done);
    EXPECT_EQ(step.folder, path(folder));
}
#endif

TEST_F(FileChooserRules, AFolderChooserGivesTheSelectedFolderOrTheShownOne)
{
    ChooserSetup setup;
    setup.purpose = ChooserPurpose::Folder;
    FileChooser chooser(setup, shownAsQuestionMarks);
    chooser.start(m_dir.path());
    EXPECT_EQ(chooser.accept("", {}).folder, m_dir.path());
    EXPECT_EQ(chooser.accept("sub", {rowNamed(chooser, "sub")}).folder, path("sub"));
    EXPECT_EQ(chooser.accept("sub", {}).folder, path("sub"));
    EXPECT_EQ(chooser.accept(path("sub"), {}).folder, path("sub"));
    EXPECT_EQ(chooser.accept("b.png", {}).message, "\"b.png\" is not a folder.");
    EXPECT_EQ(chooser.accept("none", {}).kind, Kind::Stay);
    // Files are listed to show where the user is; activating one chooses nothing.
    EXPECT_EQ(chooser.activate(rowNamed(chooser, "b.png")).kind, Kind::Stay);
}

TEST_F(FileChooserRules, AVanishedFolderSaysSoAndLosesNothing)
{
    FileChooser chooser(addDialog(), shownAsQuestionMarks);
    chooser.start(path("sub"));
    const std::vector<std::string> before = shownNames(chooser);
    std::filesystem::remove_all(path("sub"));

    ChooserStep step = chooser.accept("<Entire Folder>", {});
    EXPECT_EQ(step.kind, Kind::Stay);
    EXPECT_NE(step.message.find("does not exist"), std::string::npos) << step.message;
    step = chooser.refresh();
    EXPECT_EQ(step.kind, Kind::Stay);
    EXPECT_EQ(chooser.folder(), path("sub"));
    EXPECT_EQ(shownNames(chooser), before);
    EXPECT_EQ(chooser.goTo(path("nowhere")).kind, Kind::Stay);
    EXPECT_EQ(chooser.folder(), path("sub"));

    // Up passes over folders that are gone as well.
    m_dir.mkdir("deep/er");
    chooser.start(path("deep/er"));
    std::filesystem::remove_all(path("deep"));
    ASSERT_EQ(chooser.up().kind, Kind::Entered);
    EXPECT_EQ(chooser.folder(), m_dir.path());

    // A remembered folder that is gone opens the nearest one above it.
    chooser.start(path("gone/too"));
    EXPECT_EQ(chooser.folder(), m_dir.path());
}

TEST_F(FileChooserRules, AnUnreadableFolderIsRefusedWithTheSystemsWords)
{
    FileChooser::FileSystem fs = FileChooser::realFileSystem();
    const std::string locked = path("sub");
    fs.browse = [locked](const std::string& folder) {
        if (folder != locked)
            return modFiles::BrowseFolder(folder);
        modFiles::BrowsedFolder refused;
        refused.status = modFiles::BrowsedFolder::Status::Unreadable;
        refused.why = "Permission denied";
        return refused;
    };
    FileChooser chooser(addDialog(), shownAsQuestionMarks, fs);
    chooser.start(m_dir.path());
    const ChooserStep step = chooser.activate(rowNamed(chooser, "sub"));
    EXPECT_EQ(step.kind, Kind::Stay);
    EXPECT_EQ(step.message, "The folder \"" + locked + "\" cannot be read: Permission denied.");
    EXPECT_EQ(chooser.folder(), m_dir.path());
}

TEST_F(FileChooserRules, UpEndsAtTheRootOrAViewOfTheDrives)
{
    FileChooser::FileSystem fs = FileChooser::realFileSystem();
    const std::string root = modFiles::FileSystemRoots().front();
    FileChooser chooser(addDialog(), shownAsQuestionMarks, fs);
    chooser.start(root);
    EXPECT_EQ(chooser.folder(), root);
    EXPECT_EQ(chooser.canGoUp(), fs.drives);

    // With drives, above a root lies the list of them; each can be entered.
    fs.drives = true;
    fs.roots = [root] { return std::vector<std::string>{root}; };
    FileChooser withDrives(addDialog(), shownAsQuestionMarks, fs);
    withDrives.start(m_dir.path());
    while (withDrives.canGoUp())
        ASSERT_EQ(withDrives.up().kind, Kind::Entered);
    EXPECT_TRUE(withDrives.inDrivesView());
    ASSERT_EQ(withDrives.rows().size(), 1u);
    EXPECT_TRUE(withDrives.rows()[0].isFolder);
    EXPECT_EQ(withDrives.accept("<Entire Folder>", {}).kind, Kind::Stay);
    ASSERT_EQ(withDrives.activate(0).kind, Kind::Entered);
    EXPECT_EQ(withDrives.folder(), root);
}

TEST_F(FileChooserRules, SavingAddsTheExtensionAndAsksBeforeReplacing)
{
    ChooserSetup setup;
    setup.purpose = ChooserPurpose::Save;
    setup.overwritePrompt = true;
    setup.defaultExtension = "txt";
    FileChooser chooser(setup, shownAsQuestionMarks);
    chooser.start(m_dir.path());
    ChooserStep step = chooser.accept("report", {});
    ASSERT_EQ(step.kind, Kind::Done);
    EXPECT_EQ(step.folder, m_dir.path());
    EXPECT_EQ(step.names, std::vector<std::string>{"report.txt"});

    step = chooser.accept("notes", {});
    ASSERT_EQ(step.kind, Kind::AskReplace);
    EXPECT_EQ(step.message, "notes.txt already exists.\nDo you want to replace it?");
    step = chooser.replaceConfirmed();
    ASSERT_EQ(step.kind, Kind::Done);
    EXPECT_EQ(step.names, std::vector<std::string>{"notes.txt"});

    EXPECT_EQ(chooser.accept("sub", {}).kind, Kind::Entered);
    EXPECT_EQ(chooser.folder(), path("sub"));
    std::filesystem::remove_all(path("sub"));
    EXPECT_EQ(chooser.accept("late", {}).kind, Kind::Stay);
}

TEST(FileChooserTexts, PathsAreCleanedAndNamesQuoted)
{
#ifdef _WIN32
    const std::string shown = "C:\\t";
    struct Case
    {
        std::string path, relativeTo, cleaned;
    };
    const Case cases[] = {
        {"sub", "C:\\t", "C:\\t\\sub"},
        {"..", "C:\\t", "C:\\"},
        {"D:", "C:\\t", "D:\\"},
        {"\\x", "C:\\t", "C:\\x"},
        {"C:/a//b/./c/", "", "C:\\a\\b\\c"},
        {"\\\\server\\share\\x\\..\\..", "", "\\\\server\\share\\"},
        {"rel", "", ""},
    };
#else
    struct Case
    {
        std::string path, relativeTo, cleaned;
    };
    const Case cases[] = {
        {"sub", "/t", "/t/sub"},
        {"..", "/t", "/"},
        {"../../..", "/t/u", "/"},
        {"/a//b/./c/", "", "/a/b/c"},
        {"/", "/t", "/"},
        {"x/../y", "/", "/y"},
        {"rel", "", ""},
    };
#endif
    for (const Case& c : cases)
        EXPECT_EQ(cleanChooserPath(c.path, c.relativeTo), c.cleaned) << c.path << " in " << c.relativeTo;

    EXPECT_EQ(patternsOfFilter("Texture Files (*.png)"), std::vector<std::string>{"*.png"});
    EXPECT_EQ(patternsOfFilter("Pictures (*.png  *.bmp)"), (std::vector<std::string>{"*.png", "*.bmp"}));
    EXPECT_EQ(patternsOfFilter("*.txt"), std::vector<std::string>{"*.txt"});
    EXPECT_TRUE(patternsOfFilter("").empty());

    EXPECT_EQ(namesTyped(quotedNames({"a b.png", "c.png"})), (std::vector<std::string>{"a b.png", "c.png"}));
    EXPECT_EQ(namesTyped("one name.png"), std::vector<std::string>{"one name.png"});
    EXPECT_EQ(namesTyped("\"a\" \"b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(namesTyped("").empty());

    const std::pair<std::uint64_t, std::string> sizes[] = {{0, "0 bytes"}, {1, "1 byte"}, {1023, "1023 bytes"},
        {1024, "1.0 KiB"}, {1536, "1.5 KiB"}, {1048575, "1.0 MiB"}, {std::uint64_t{5} << 30, "5.0 GiB"}};
    for (const auto& [size, text] : sizes)
        EXPECT_EQ(chooserSizeText(size), text) << size;
}

} // namespace
