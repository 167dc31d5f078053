#include <QApplication>
#include <QFont>

#include "support/TempFolder.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

// Shared main for widget tests: a home of their own, Qt's offscreen platform chosen before the application object
// exists. Its screen is a common desktop's, 1920 x 1080 (the platform's own 800 x 600 is smaller than the
// window, which would then shrink to fit) unless QUILLON_TEST_SCREEN names another, its fonts at QT_FONT_DPI when
// that is set.
int main(int argc, char** argv)
{
    const TestHome home;
    const TempFolder platformFolder;
    std::unique_ptr<QApplication> app;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && platformFolder.isValid()) {
        // QUILLON_TEST_SCREEN ("1280x800") gives a laptop's screen instead.
        int width = 1920;
        int height = 1080;
        if (const QList<QByteArray> size = qgetenv("QUILLON_TEST_SCREEN").split('x'); size.size() == 2) {
            width = std::max(320, size[0].toInt());
            height = std::max(240, size[1].toInt());
        }
        std::string config = R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": )";
        config += std::to_string(width);
        config += R"(, "height": )";
        config += std::to_string(height);
        config += "}]}";
        platformFolder.write("offscreen.json", config);
        // A relative name: the platform's arguments are split at colons, which a Windows path has.
        std::error_code error;
        const std::filesystem::path before = std::filesystem::current_path(error);
        std::filesystem::current_path(std::filesystem::path(platformFolder.path()), error);
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=offscreen.json");
        app = std::make_unique<QApplication>(argc, argv);
        std::filesystem::current_path(before, error);
        // The programs a test starts find no such file where they run.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
#ifdef _WIN32
    // The offscreen platform has no system font on Windows: the one Wine gives its programs (Tahoma 8).
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
