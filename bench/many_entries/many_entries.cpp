// Adds one large folder of textures to the Source list and prints how long it took and how much memory the
// process needed at its peak. Usage: many_entries window|lists FOLDER
//   window  through the main window's Add button (its open dialog answered with "<Entire Folder>")
//   lists   through the listing and the texture list alone, without widgets
#include "app/frmMain.h"
#include "dialogs/CommonDialogBackend.h"
#include "lists/TextureList.h"
#include "matching/TextureAdder.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The open dialog answered once with the whole folder.
class FolderDialog final : public CommonDialogBackend
{
public:
    explicit FolderDialog(std::string folder)
        : m_folder(std::move(folder))
    { }
    OpenOutcome runOpen(QWidget*, const OpenRequest&) override { return {true, m_folder, {"<Entire Folder>"}}; }
    SaveOutcome runSave(QWidget*, const SaveRequest&) override { return {}; }
    std::string runFolder(QWidget*, const FolderRequest&) override { return {}; }
    int runProperties(QWidget*, const std::string&) override { return 42; }

private:
    std::string m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: many_entries window|lists FOLDER\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    QApplication app(argc, argv);
    long before = 0;
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    Clock::time_point end;
    int32_t entries = 0;

    if (mode == "window") {
        frmMain window(std::make_unique<FolderDialog>(folder));
        window.show();
        QApplication::processEvents();
        auto* add = window.findChild<QPushButton*>(QStringLiteral("cmdAdd0"));
        if (add == nullptr) {
            std::fprintf(stderr, "no cmdAdd0 button\n");
            return 1;
        }
        before = peakKilobytes();
        start = Clock::now();
        QTest::mouseClick(add, Qt::LeftButton);
        // Whatever the addition left for the event loop (repaints of the list) belongs to its cost.
        QApplication::processEvents();
        end = Clock::now();
        entries = window.textureList(0).EntryCount();
    } else if (mode == "lists") {
        TextureList list(0);
        TextureAdderFeedback feedback;
        TextureAdder adder(list, false, feedback);
        const std::size_t slash = folder.find_last_of('/');
        before = peakKilobytes();
        start = Clock::now();
        adder.AddTexturesFromPath(folder.substr(0, slash), folder.substr(slash + 1), 0);
        end = Clock::now();
        entries = list.EntryCount();
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(end - start).count();
    const long peak = peakKilobytes();
    std::printf("%s: %d entries added in %.2f s; peak memory %.1f MiB (%.1f MiB before adding, %.0f bytes per entry)\n",
        mode.c_str(), entries, seconds, peak / 1024.0, before / 1024.0,
        entries > 0 ? (peak - before) * 1024.0 / entries : 0.0);
    return entries > 0 ? 0 : 1;
}
