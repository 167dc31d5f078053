#include <QCoreApplication>

#include "support/TestHome.h"

#include <gtest/gtest.h>

// Shared main for the tests of the widget-free libraries: a home of their own, and a core application object so
// that Qt's file and string services behave as they do in the program.
int main(int argc, char** argv)
{
    const TestHome home;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
