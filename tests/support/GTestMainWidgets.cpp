#include <QApplication>

#include "support/TestHome.h"

#include <gtest/gtest.h>

// Shared main for widget tests: a home of their own, Qt's offscreen platform chosen before the application object
// exists.
int main(int argc, char** argv)
{
    const TestHome home;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
