// The quillon-match program itself in a child process: stop signals, a reader that goes away, and standard
// output that cannot take the report.
#include "support/PngBuilder.h"
#include "support/ShadowMemory.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 300;

struct Child
{
    pid_t pid = -1;
    int out = -1; // the read end of its standard output, when it is a pipe
    int err = -1;
};

// Starts quillon-match with args; its standard output goes to outFd (a new pipe when -1, closed when -2), its
// standard input comes from inFd when given. With addressSpace, the child may map no more than that many bytes.
Child start(const std::vector<std::string>& args, int outFd = -1, int inFd = -1, rlim_t addressSpace = 0)
{
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if ((outFd == -1 && ::pipe2(outPipe, O_CLOEXEC) != 0) || ::pipe2(errPipe, O_CLOEXEC) != 0)
        return {};
#ifdef F_SETPIPE_SZ
    // A small pipe: the program cannot run ahead of what the test has read by more than a few lines.
    if (outFd == -1)
        (void)::fcntl(outPipe[1], F_SETPIPE_SZ, 4096);
#endif
    std::vector<char*> argv;
    std::string program = QUILLON_MATCH_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (outFd == -2)
            ::close(STDOUT_FILENO);
        else
            ::dup2(outFd == -1 ? outPipe[1] : outFd, STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        if (inFd >= 0)
            ::dup2(inFd, STDIN_FILENO);
        if (addressSpace != 0) {
            const rlimit limit{addressSpace, addressSpace};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (outFd == -1)
        ::close(outPipe[1]);
    ::close(errPipe[1]);
    return {pid, outPipe[0], errPipe[0]};
}

// Reads from fd until its end, or until the text read so far holds until (when given).
std::string readFrom(int fd, const std::string& until = {})
{
    std::string text;
    char buffer[4096];
    for (;;) {
        if (!until.empty() && text.find(until) != std::string::npos)
            return text;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// The exit status, or 1000 + the signal that ended the child.
int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class QuillonMatchProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dir.mkdir("out");
        for (int k = 0; k < kFiles; ++k) {
            // kFiles different pictures, each in both folders.
            std::vector<uint8_t> pixels(4 * 4 * 3, 0x40);
            pixels[0] = static_cast<uint8_t>(k);
            pixels[1] = static_cast<uint8_t>(k >> 8);
            const auto bytes = makeRgb8Png(4, 4, pixels);
            const std::string data(bytes.begin(), bytes.end());
            char number[16];
            std::snprintf(number, sizeof number, "%04d", k);
            dir.write("src/s" + std::string(number) + ".png", data);
            dir.write("m/m" + std::string(number) + ".png", data);
        }
    }

    std::vector<std::string> copyArgs() const
    {
        return {"--operation", "copy", "--output", path("out"), "--source", path("src"), "--match", path("m")};
    }
    std::string path(const std::string& relative) const { return dir.filePath(relative); }

    // Checks that every copy in the output folder is whole and that no temporary is left; returns their number.
    std::size_t wholeCopies() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.filePath("out"))) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = entry.path().filename().string();
            ++count;
            EXPECT_FALSE(name.starts_with('.')) << name;
            EXPECT_EQ(readFileBytes(dir.filePath("out/" + name)), readFileBytes(dir.filePath("src/" + name))) << name;
        }
        return count;
    }

    void emptyOutput() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.filePath("out"))) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        for (const auto& file : files)
            std::filesystem::remove(file);
    }

    TempFolder dir;
};

struct StopSignal
{
    const char* name;
    int signal;
    int status;
};

class QuillonMatchSignals : public QuillonMatchProcessTest, public ::testing::WithParamInterface<StopSignal>
{ };

TEST_P(QuillonMatchSignals, StopTheRunBetweenOperationsWithACompleteReport)
{
    const Child child = start(copyArgs());
    ASSERT_GT(child.pid, 0);
    std::string report = readFrom(child.out, "> Copied file");
    ASSERT_EQ(::kill(child.pid, GetParam().signal), 0);
    report += readFrom(child.out);
    const std::string err = readFrom(child.err);
    EXPECT_EQ(waitFor(child.pid), GetParam().status) << err;
    EXPECT_NE(report.find("] >> [!] Process Aborted after "), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n"); // the summary is written to its end
    const std::size_t copied = count(report, "> Copied file");
    EXPECT_LT(copied, static_cast<std::size_t>(kFiles));
    EXPECT_EQ(wholeCopies(), copied);
    ::close(child.out);
    ::close(child.err);
}

INSTANTIATE_TEST_SUITE_P(Table, QuillonMatchSignals,
    ::testing::Values(
        StopSignal{"Term", SIGTERM, 143}, StopSignal{"Hangup", SIGHUP, 129}, StopSignal{"Interrupt", SIGINT, 130}),
    [](const ::testing::TestParamInfo<StopSignal>& info) { return std::string(info.param.name); });

// `quillon-match ... | head -3`: the run stops at the first line nobody reads, and says why.
TEST_F(QuillonMatchProcessTest, AReaderThatGoesAwayStopsTheRunWithAMessage)
{
    for (const bool pairs : {false, true}) {
        std::vector<std::string> args = copyArgs();
        if (pairs)
            args.insert(args.begin(), "--pairs");
        const Child child = start(args);
        ASSERT_GT(child.pid, 0);
        (void)readFrom(child.out, "\n");
        ::close(child.out);
        const std::string err = readFrom(child.err);
        EXPECT_EQ(waitFor(child.pid), 1) << err; // not killed by SIGPIPE
        EXPECT_NE(err.find("quillon-match: cannot write the report: Broken pipe\n"), std::string::npos) << err;
        EXPECT_LT(wholeCopies(), static_cast<std::size_t>(kFiles)) << pairs;
        ::close(child.err);
        emptyOutput();
    }
}

// The sanitizer build ends through the exit handlers, where the leak check runs, so that a leak fails the tests;
// its statistics at exit show that they ran.
TEST_F(QuillonMatchProcessTest, TheSanitizedBuildEndsThroughTheLeakCheck)
{
#ifndef QUILLON_SANITIZED_BUILD
    GTEST_SKIP() << "not a sanitizer build";
#else
    const char* const given = std::getenv("ASAN_OPTIONS");
    const std::string options = given != nullptr ? given : "";
    ::setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "atexit=1:detect_leaks=1").c_str(), 1);
    const Child child = start(copyArgs());
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    ASSERT_GT(child.pid, 0);
    const std::string report = readFrom(child.out);
    const std::string err = readFrom(child.err);
    EXPECT_EQ(waitFor(child.pid), 0) << err;
    EXPECT_NE(err.find("AddressSanitizer exit stats:"), std::string::npos) << err;
    EXPECT_EQ(count(report, "> Copied file"), static_cast<std::size_t>(kFiles));
    ::close(child.out);
    ::close(child.err);
#endif
}

// Under an address-space limit a picture larger than the memory available is a load failure with its cause
// on standard error, the other pictures are matched, and fewer decoding threads run than asked for, which is
// said too.
TEST_F(QuillonMatchProcessTest, APictureLargerThanTheMemoryAvailableFailsWithItsCause)
{
#ifdef QUILLON_SHADOW_MEMORY
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit that lets the program run";
#else
    // 8192 x 8192 of 16-bit RGBA from some hundred bytes: over 1 GiB to decode.
    const std::vector<uint8_t> rows(3 * (8192 * 8 + 1), 0x40);
    const auto bomb = PngBuilder().ihdr(8192, 8192, 16, 6).idat(zlibCompress(rows)).iend().bytes();
    dir.write("big/src/bomb.png", std::string(bomb.begin(), bomb.end()));
    const std::string small = readFileBytes(dir.filePath("src/s0001.png"));
    dir.write("big/src/small.png", small);
    dir.write("big/m/small.png", small);
    const Child child
        = start({"--jobs", "15", "--source", path("big/src"), "--match", path("big/m")}, -1, -1, rlim_t{700} << 20);
    ASSERT_GT(child.pid, 0);
    const std::string report = readFrom(child.out);
    const std::string err = readFrom(child.err);
    EXPECT_EQ(waitFor(child.pid), 1) << err; // finished, with an error
    EXPECT_NE(
        err.find("quillon-match: cannot load '" + path("big/src/bomb.png") + "': too large for the memory available\n"),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("decoding threads instead of 15: "), std::string::npos) << err;
    EXPECT_NE(report.find("[!] Error: Can't open file '" + path("big/src/bomb.png") + "'!"), std::string::npos)
        << report;
    EXPECT_EQ(count(report, "Successfully matched"), 1u) << report;
    ::close(child.out);
    ::close(child.err);
#endif
}

// What the system cannot give (a thread under a low address-space limit, the memory of a long list) is said
// by name and ends the program with status 3, or the run does with less; never an abort.
class QuillonMatchShortage : public QuillonMatchProcessTest, public ::testing::WithParamInterface<int>
{ };

TEST_P(QuillonMatchShortage, IsSaidAndEndsWithItsStatus)
{
#ifdef QUILLON_SHADOW_MEMORY
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit that lets the program run";
#else
    for (const char* name : {"s0001.png", "s0002.png"}) { // as in src, which wholeCopies holds them to
        const std::string bytes = readFileBytes(dir.filePath(std::string("src/") + name));
        dir.write(std::string("few/src/") + name, bytes);
        dir.write(std::string("few/m/") + name, bytes);
    }
    const Child child = start({"--jobs", "15", "--operation", "copy", "--output", path("out"), "--source",
                                  path("few/src"), "--match", path("few/m")},
        -1, -1, static_cast<rlim_t>(GetParam()) << 20);
    ASSERT_GT(child.pid, 0);
    const std::string report = readFrom(child.out);
    const std::string err = readFrom(child.err);
    const int status = waitFor(child.pid);
    if (status == 3) {
        EXPECT_TRUE(err.find("quillon-match: cannot start a thread: ") != std::string::npos
            || err.find("quillon-match: not enough memory to go on\n") != std::string::npos)
            << err;
    } else {
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(count(report, "> Copied file"), 2u) << report;
    }
    EXPECT_EQ(wholeCopies(), count(report, "> Copied file")); // nothing half-done
    ::close(child.out);
    ::close(child.err);
#endif
}

// MiB of address space: too little for a second thread, and enough for one decoding thread.
INSTANTIATE_TEST_SUITE_P(AddressSpace, QuillonMatchShortage, ::testing::Values(100, 250, 300, 400));

struct Unwritable
{
    const char* name;
    const char* device; // standard output opened on it; closed when empty
    const char* cause;
    bool checkedFirst; // nothing is done when it is found unwritable before the first operation
};

class QuillonMatchUnwritable : public QuillonMatchProcessTest, public ::testing::WithParamInterface<Unwritable>
{ };

TEST_P(QuillonMatchUnwritable, AReportThatCannotBeWrittenIsAnError)
{
    for (const bool help : {false, true}) {
        int outFd = -2;
        if (GetParam().device[0] != '\0') {
            outFd = ::open(GetParam().device, O_WRONLY | O_CLOEXEC);
            if (outFd < 0)
                GTEST_SKIP() << GetParam().device << " is missing";
        }
        const Child child = start(help ? std::vector<std::string>{"--help"} : copyArgs(), outFd);
        ASSERT_GT(child.pid, 0);
        if (outFd >= 0)
            ::close(outFd);
        const std::string err = readFrom(child.err);
        EXPECT_EQ(waitFor(child.pid), 1) << err;
        EXPECT_NE(err.find(std::string("quillon-match: cannot write the report: ") + GetParam().cause + "\n"),
            std::string::npos)
            << err;
        ::close(child.err);
        if (GetParam().checkedFirst)
            EXPECT_EQ(wholeCopies(), 0u);
        else
            EXPECT_LT(wholeCopies(), static_cast<std::size_t>(kFiles));
        emptyOutput();
    }
}

// `find ... -print0 | quillon-match --null-input --source @- ...`: the list comes from a pipe, its relative
// names from the working folder (the test's own folder is given absolute, so the names are made relative to /).
TEST_F(QuillonMatchProcessTest, AListFromStandardInputIsRead)
{
    for (const bool nul : {false, true}) {
        int input[2];
        ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        const std::string first = path("src/s0001.png").substr(1);
        const std::string second = path("src/s0002.png");
        const std::string list = nul ? first + '\0' + second + '\0' : first + "\n" + second + "\n";
        std::vector<std::string> args{"--pairs", "-t0", "--source", "@-", "--match", path("m")};
        if (nul)
            args.insert(args.begin(), "--null-input");
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path("/");
        const Child child = start(args, -1, input[0]);
        std::filesystem::current_path(before);
        ::close(input[0]);
        ASSERT_EQ(::write(input[1], list.data(), list.size()), static_cast<ssize_t>(list.size()));
        ::close(input[1]);
        const std::string out = readFrom(child.out);
        const std::string err = readFrom(child.err);
        EXPECT_EQ(waitFor(child.pid), 0) << err;
        EXPECT_EQ(
            out, "/" + first + "\t" + path("m/m0001.png") + "\tok\n" + second + "\t" + path("m/m0002.png") + "\tok\n")
            << nul;
        ::close(child.out);
        ::close(child.err);
    }
}

// A list from a pipe that never ends does not hold the program: a stop signal ends the wait.
TEST_F(QuillonMatchProcessTest, AStopSignalEndsTheWaitForAListFromStandardInput)
{
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    const Child child = start({"--source", "@-", "--match", path("m")}, -1, input[0]);
    ::close(input[0]);
    ::usleep(200 * 1000);
    ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
    const std::string err = readFrom(child.err);
    EXPECT_EQ(waitFor(child.pid), 143) << err;
    EXPECT_NE(
        err.find("quillon-match: cannot read the list file '-': stopped while waiting for it\n"), std::string::npos)
        << err;
    ::close(input[1]);
    ::close(child.out);
    ::close(child.err);
}

// Each operation's report lines are written before the next operation starts: a report file that the kill
// leaves behind names every file renamed but the one the kill may have cut between its rename and its lines.
TEST_F(QuillonMatchProcessTest, AKilledRunLeavesTheRecordOfEveryOperationDone)
{
    const std::string reportPath = path("report.txt");
    const int report = ::open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(report, 0);
    const Child child = start({"--operation", "convert", "--source", path("src"), "--match", path("m")}, report);
    ::close(report);
    // Killed once some files are renamed.
    for (int wait = 0; wait < 2000; ++wait) {
        if (std::filesystem::exists(path("src/m0020.png")))
            break;
        ::usleep(1000);
    }
    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    EXPECT_EQ(waitFor(child.pid), 1000 + SIGKILL);
    std::size_t renamed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path("src")))
        renamed += entry.path().filename().string().starts_with("m") ? 1 : 0;
    const std::size_t reported = count(readFileBytes(reportPath), "> Renamed file");
    EXPECT_GE(renamed, 20u);
    EXPECT_LT(renamed, static_cast<std::size_t>(kFiles)) << "the run ended before the kill";
    EXPECT_TRUE(reported == renamed || reported + 1 == renamed) << reported << " of " << renamed;
    ::close(child.err);
}

// What a terminal shows of text: carriage returns go back to the start of the line and overwrite it.
std::vector<std::string> screenLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (const char c : text) {
        if (c == '\r')
            column = 0;
        else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            std::string& line = lines.back();
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    return lines;
}

struct OnTerminal
{
    int status = -1;
    std::string shown; // all that reached the terminal
};

// Runs quillon-match with standard error, and standard output too when outputToo, on a pseudo-terminal.
OnTerminal runOnTerminal(const std::vector<std::string>& args, bool outputToo)
{
    OnTerminal result;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return result;
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> copies{QUILLON_MATCH_PROGRAM};
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outputToo ? slave : devNull, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    ::close(devNull);
    // The master reads until the last holder of the terminal closes it (EIO).
    result.shown = readFrom(master);
    result.status = waitFor(pid);
    ::close(master);
    return result;
}

bool isProgress(const std::string& line)
{
    for (const char* phase : {"Listing:", "Preparing", "Decoding:", "Matching:"}) {
        if (line.find(phase) != std::string::npos)
            return true;
    }
    return false;
}

// On a terminal the progress line tells the phase, and is erased before each line of the report on the same
// terminal and at the end: nothing of it stays, and no report line is glued to it.
TEST_F(QuillonMatchProcessTest, TheProgressLineOnATerminalIsErasedBeforeOtherLinesAndAtTheEnd)
{
    for (const bool outputToo : {false, true}) {
        const OnTerminal run = runOnTerminal({"--source", path("src"), "--match", path("m")}, outputToo);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.shown.find("\rListing: "), std::string::npos) << run.shown.substr(0, 400);
        const std::vector<std::string> lines = screenLines(run.shown);
        for (const std::string& line : lines)
            EXPECT_FALSE(isProgress(line)) << "left on the screen: " << line;
        EXPECT_EQ(lines.back().find_first_not_of(' '), std::string::npos) << lines.back();
        if (outputToo) {
            const auto starts = std::count_if(lines.begin(), lines.end(),
                [](const std::string& line) { return line.find("] >> Starting operation: Report") == 9; });
            EXPECT_EQ(starts, 1);
        }
    }
}

TEST_F(QuillonMatchProcessTest, TheProgressLineIsWrittenOnlyToATerminalUnlessAskedFor)
{
    const std::vector<std::string> args{"--pairs", "--source", path("src/s0001.png"), "--match", path("m")};
    for (const bool forced : {false, true}) {
        std::vector<std::string> with = args;
        if (forced)
            with.insert(with.begin(), "--progress");
        const Child child = start(with);
        (void)readFrom(child.out);
        const std::string err = readFrom(child.err);
        EXPECT_EQ(waitFor(child.pid), 0) << err;
        EXPECT_EQ(err.find("Listing: ") != std::string::npos, forced) << err;
        ::close(child.out);
        ::close(child.err);
    }
    std::vector<std::string> quiet = args;
    quiet.insert(quiet.begin(), "--quiet");
    const OnTerminal run = runOnTerminal(quiet, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.shown, "");
}

INSTANTIATE_TEST_SUITE_P(Table, QuillonMatchUnwritable,
    ::testing::Values(Unwritable{"FullDevice", "/dev/full", "No space left on device", true},
        Unwritable{"Closed", "", "Bad file descriptor", true}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

} // namespace
