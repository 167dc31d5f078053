#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

// Termination signals exist where the program watches for them.
#if !defined(_WIN32)
#include <signal.h>

namespace {

class EndedBySignal : public ::testing::TestWithParam<int>
{ };

// A logout (SIGTERM), Ctrl+C (SIGINT) or a closed terminal (SIGHUP) ends the program as a close does: exit code 0, and
// the folder it keeps its toolkit settings in is gone.
TEST_P(EndedBySignal, EndsCleanlyAndLeavesNoTemporaryFolder)
{
    TempDir temp;
    TempDir runtime;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUILLON_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForStarted());
    const auto settingsFolders = [&temp]() {
        return QDir(temp.path(), QStringLiteral("Quillon-*"), QDir::Name, QDir::AllEntries | QDir::Hidden).entryList();
    };
    // Running: its settings folder is there.
    for (QDeadlineTimer limit(20000); settingsFolders().isEmpty();) {
        ASSERT_FALSE(limit.hasExpired());
        QTest::qWait(10);
    }
    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(settingsFolders().isEmpty()) << settingsFolders().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
    return info.param == SIGTERM ? std::string("Sigterm")
        : info.param == SIGINT   ? std::string("Sigint")
                                 : std::string("Sighup");
});

} // namespace

#endif
