// A run killed at a random point is undone from its journal: quillon-match in a child process gets SIGKILL
// after a random delay within its run's length, or shortly after a random step has begun, and after the undo
// the tree is the tree before the run, byte for byte, in every trial. How many trials the kill met before the first
// step, during the run and after its end is printed.
#include "runs/RunUndo.h"
#include "runs/RunsFolder.h"
#include "support/FolderTree.h"
#include "support/PngBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPairs = 24;
constexpr int kTrials = 40;

struct KillCase
{
    const char* name;
    std::vector<std::string> args; // "@" stands for the tree's folder
};

std::string pngOf(int k)
{
    std::vector<uint8_t> pixels;
    for (int p = 0; p < 16 * 16; ++p) {
        pixels.push_back(static_cast<uint8_t>(k * 9));
        pixels.push_back(static_cast<uint8_t>(255 - k * 7));
        pixels.push_back(static_cast<uint8_t>(p));
    }
    const auto bytes = makeRgb8Png(16, 16, pixels);
    return {bytes.begin(), bytes.end()};
}

// Source files with a match each under another name, a larger mirror file of each name, and an older file of
// every other name in the output folder.
void makeTree(const TempFolder& dir)
{
    for (int k = 0; k < kPairs; ++k) {
        std::string name = "s";
        name += std::to_string(k);
        name += ".png";
        dir.write("tree/src/" + name, pngOf(k));
        dir.write("tree/m/new-" + name, pngOf(k));
        dir.write("tree/mirror/" + name, std::string(32 << 10, static_cast<char>('a' + k)));
        if (k % 2 == 0)
            dir.write("tree/out/" + name, "an older " + name);
    }
    dir.mkdir("tree/out");
}

// Where a trial kills its run: after delay from the start, or (steps > 0) delay after the journal in folder
// first holds that many step records. Never, for a negative delay.
struct KillPoint
{
    std::chrono::microseconds delay{-1};
    int steps = 0;
    std::string folder;
};

// The step records of the journal in folder so far.
int journalSteps(const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string text = readFileBytes(entry.path().string());
        int steps = 0;
        for (std::size_t at = text.find("\nstep "); at != std::string::npos; at = text.find("\nstep ", at + 1))
            ++steps;
        return steps;
    }
    return 0;
}

// Runs quillon-match on the tree, killed at the point. Returns how long it ran.
std::chrono::microseconds runChild(const TempFolder& dir, const KillCase& kase, const KillPoint& point)
{
    std::vector<std::string> args{QUILLON_MATCH_PROGRAM, "--tolerance", "0"};
    for (const std::string& arg : kase.args)
        args.push_back(arg.front() == '@' ? dir.filePath("tree" + arg.substr(1)) : arg);
    args.insert(args.end(), {"--source", dir.filePath("tree/src"), "--match", dir.filePath("tree/m")});
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    bool ended = false;
    // Looked at as the run goes: a load on the machine moves the kill with the run.
    while (point.steps > 0 && !ended && journalSteps(point.folder) < point.steps) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (!ended && point.delay.count() >= 0) {
        std::this_thread::sleep_for(point.delay);
        ::kill(pid, SIGKILL);
    }
    if (!ended)
        ::waitpid(pid, &status, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

class RunKill : public ::testing::TestWithParam<KillCase>
{ };

TEST_P(RunKill, IsUndoneFromItsJournalToTheTreeBefore)
{
    std::random_device seeds;
    const unsigned seed = seeds();
    std::mt19937 random(seed);
    std::chrono::microseconds length{};
    int before = 0;
    int during = 0;
    int after = 0;
    for (int trial = -1; trial < kTrials; ++trial) {
        TempFolder dir;
        ASSERT_TRUE(dir.isValid());
        (void)::setenv("XDG_DATA_HOME", dir.mkdir("xdg-data").c_str(), 1);
        makeTree(dir);
        const auto tree = folderTree(dir.filePath("tree"));
        std::string why;
        const std::string folder = runs::runsFolder(why);
        ASSERT_FALSE(folder.empty()) << why;
        // The first trial is not killed: it measures how long a run takes. Of the others every fourth is killed
        // at a random time within that length, the rest within 2 ms after a random step has been recorded.
        KillPoint point;
        point.folder = folder;
        if (trial >= 0 && trial % 4 == 0) {
            point.delay = std::chrono::microseconds(
                std::uniform_int_distribution<std::int64_t>(0, length.count() * 11 / 10)(random));
        } else if (trial >= 0) {
            point.steps = std::uniform_int_distribution<int>(1, kPairs)(random);
            point.delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random));
        }
        const auto ran = runChild(dir, GetParam(), point);
        const auto& delay = point.delay;
        if (trial < 0)
            length = ran;
        const auto kept = runs::keptRuns(folder);
        ASSERT_LE(kept.size(), 1u);
        if (kept.empty()) {
            ASSERT_GE(trial, 0) << "a whole run kept no journal";
            ++before;
        } else {
            ASSERT_TRUE(kept.front().record) << kept.front().problem;
            const bool whole = kept.front().record->doneSteps() == static_cast<int>(kept.front().record->steps.size())
                && kept.front().record->steps.size() >= kPairs;
            if (trial >= 0)
                ++(whole ? after : during);
            const runs::UndoReport report = runs::undoRun(kept.front().path);
            std::string lines;
            for (const std::string& line : report.lines)
                lines += line + "\n";
            EXPECT_TRUE(report.complete())
                << "trial " << trial << " (seed " << seed << ", delay " << delay.count() << " µs):\n"
                << lines;
        }
        ASSERT_EQ(folderTree(dir.filePath("tree")), tree)
            << "trial " << trial << " (seed " << seed << ", delay " << delay.count() << " µs)";
    }
    (void)::unsetenv("XDG_DATA_HOME");
    std::printf("%s: %d trials, a quarter killed within %lld µs (a run takes %lld µs), the others up to 2 ms after a "
                "random step began: %d before the first step, %d during the run, %d after its last step\n",
        GetParam().name, kTrials, static_cast<long long>(length.count() * 11 / 10),
        static_cast<long long>(length.count()), before, during, after);
    // The kills must have met runs under way, or the trials show nothing.
    EXPECT_GT(during, kTrials / 4);
}

INSTANTIATE_TEST_SUITE_P(Table, RunKill,
    ::testing::Values(
        KillCase{"ConvertWithMirrorAndOutput", {"--operation", "convert", "--mirror", "@/mirror", "--output", "@/out"}},
        KillCase{"CopyReplacing", {"--operation", "copy", "--overwrite", "--output", "@/out"}},
        KillCase{"Delete", {"--operation", "delete"}}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

} // namespace
