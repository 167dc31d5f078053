#include "FaultScene.h"
#include "support/TextChecks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Op
{
    Convert, // rename in place
    ConvertOut, // copy into the output folder, then rename the copy
    Copy,
    Delete,
};

const char* opName(Op op)
{
    switch (op) {
    case Op::Convert:
        return "Convert";
    case Op::ConvertOut:
        return "ConvertOut";
    case Op::Copy:
        return "Copy";
    case Op::Delete:
        return "Delete";
    }
    return "?";
}

bool usesOutput(Op op)
{
    return op == Op::ConvertOut || op == Op::Copy;
}

// --- Report lines ----------------------------------------------------------------------------------------

std::string q(const std::string& s)
{
    return shownPath(s);
}

// Report lines, in order.
using Lines = std::vector<std::string>;

Lines matchedBlock(Op op, const std::string& a, const std::string& b, bool ok)
{
    Lines lines{"Successfully matched '" + q(a) + "' to '" + q(b) + "'!"};
    const std::string toOut = "file '" + q(a) + "' to '<R>/out'.";
    const std::string renamed = "file '" + q(a) + "' to '" + q(b) + "'.";
    switch (op) {
    case Op::Convert:
        lines.push_back((ok ? "> Renamed " : "[!] Error Renaming ") + renamed);
        break;
    case Op::ConvertOut:
        if (ok) {
            lines.push_back("> Copied " + toOut);
            lines.push_back("> Renamed " + renamed);
        } else {
            lines.push_back("[!] Error Copying " + toOut);
        }
        break;
    case Op::Copy:
        lines.push_back((ok ? "> Copied " : "[!] Error Copying ") + toOut);
        break;
    case Op::Delete:
        lines.push_back((ok ? "> Deleted " : "[!] Error Deleting ") + ("file '" + q(a) + "'."));
        break;
    }
    return lines;
}

Lines loadFailed(const std::string& name, const std::string& relative)
{
    return {"[!] Error loading file'" + q(name) + "'!", "[!] Error: Can't open file '<R>/" + q(relative) + "'!"};
}

Lines summary(int scanned, int matched, int errors)
{
    return {"Textures Scanned: " + std::to_string(scanned), "Textures Matched: " + std::to_string(matched),
        "Errors: " + std::to_string(errors)};
}

// What a successful operation on the pair (a, b) changes on disk; label is the Source file's contents.
std::vector<std::string> doneDelta(
    Op op, bool mirror, const std::string& a, const std::string& b, const std::string& label)
{
    const std::string folder = mirror ? "mirror/" : "src/";
    const std::string contents = mirror ? "M" + label : label;
    switch (op) {
    case Op::Convert:
        return {"-" + folder + a, "+" + folder + b + "=" + contents};
    case Op::ConvertOut:
        return {"+out/" + b + "=" + contents};
    case Op::Copy:
        return {"+out/" + a + "=" + contents};
    case Op::Delete:
        return {"-" + folder + a};
    }
    return {};
}

std::vector<std::string> trashed(Op op, bool mirror, const std::string& label)
{
    if (op != Op::Delete)
        return {};
    return {mirror ? "M" + label : label};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- The table -------------------------------------------------------------------------------------------

using SceneAction = std::function<void(FaultScene&)>;

struct FaultCase
{
    std::string name;
    Op op = Op::Convert;
    bool mirror = false;
    // After the lists are filled and before the run starts (the disk picture of "before" is taken after it).
    SceneAction prepare;
    // At the run's first event point, in the countdown before the first Source turn.
    SceneAction beforeTurn;
    // At the first event point after the first operation.
    SceneAction afterFirstMatch;
    // Answers to replace questions.
    std::vector<MessageAnswer> answers;
    // The run in a child process whose file-size limit is lower than a texture.
    bool fileSizeLimit = false;

    std::string sourceKeys;
    std::string matchKeys;
    Lines lines;
    std::vector<std::string> delta; // from the disk as it stood when the run started
    std::vector<std::string> trash;
    int questions = 0;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kBothMatched = "a.png:MATCH,c.png:MATCH";
const std::string kMatchesMatched = "b.png:MATCH,d.png:MATCH";

// A file is unreadable, for root too: a link that leads back to itself cannot be opened by anyone.
void makeUnreadable(FaultScene& s, const std::string& relative)
{
    s.remove(relative);
    s.makeLink(relative, relative.substr(relative.find_last_of('/') + 1));
}

std::string selfLink(const std::string& relative)
{
    return "+" + relative + "->" + relative.substr(relative.find_last_of('/') + 1);
}

enum class Damage
{
    Gone,
    Folder,
    Unreadable,
    Pipe, // a named pipe, which would block whoever reads it
};

const char* damageName(Damage d)
{
    switch (d) {
    case Damage::Gone:
        return "Gone";
    case Damage::Folder:
        return "IsFolder";
    case Damage::Unreadable:
        return "Unreadable";
    case Damage::Pipe:
        return "IsAPipe";
    }
    return "?";
}

SceneAction damage(Damage d, const std::string& relative)
{
    return [d, relative](FaultScene& s) {
        s.remove(relative);
        if (d == Damage::Folder)
            s.makeFolder(relative);
        else if (d == Damage::Unreadable)
            makeUnreadable(s, relative);
        else if (d == Damage::Pipe)
            s.makeFifo(relative);
    };
}

std::vector<std::string> damageDelta(Damage d, const std::string& relative)
{
    if (d == Damage::Gone)
        return {"-" + relative};
    if (d == Damage::Folder)
        return {"+" + relative + "/"};
    if (d == Damage::Pipe)
        return {"+" + relative + "=<fifo>"};
    return {selfLink(relative)};
}

std::string caseName(Op op, bool mirror, const std::string& what)
{
    return std::string(opName(op)) + (mirror ? "_Mirror_" : "_") + what;
}

constexpr Op kOps[] = {Op::Convert, Op::ConvertOut, Op::Copy, Op::Delete};

std::vector<FaultCase> faultCases()
{
    std::vector<FaultCase> cases;

    for (Op op : kOps) {
        for (bool mirror : {false, true}) {
            // Nothing fails: both pairs are acted on.
            FaultCase c;
            c.name = caseName(op, mirror, "NoFault");
            c.op = op;
            c.mirror = mirror;
            c.sourceKeys = kBothMatched;
            c.matchKeys = kMatchesMatched;
            c.lines = matchedBlock(op, "a.png", "b.png", true) + matchedBlock(op, "c.png", "d.png", true)
                + summary(9, 2, 0);
            c.delta = doneDelta(op, mirror, "a.png", "b.png", "A") + doneDelta(op, mirror, "c.png", "d.png", "C");
            c.trash = trashed(op, mirror, "A") + trashed(op, mirror, "C");
            cases.push_back(c);

            for (Damage d : {Damage::Gone, Damage::Folder, Damage::Unreadable, Damage::Pipe}) {
                // The Source file goes wrong after it was added: it cannot be loaded, c is still acted on.
                FaultCase s = c;
                s.name = caseName(op, mirror, std::string("Source") + damageName(d));
                s.beforeTurn = damage(d, "src/a.png");
                s.sourceKeys = "a.png:ERROR,c.png:MATCH";
                s.matchKeys = "b.png:MISMATCH,d.png:MATCH";
                s.lines
                    = loadFailed("a.png", "src/a.png") + matchedBlock(op, "c.png", "d.png", true) + summary(9, 1, 1);
                s.delta = damageDelta(d, "src/a.png") + doneDelta(op, mirror, "c.png", "d.png", "C");
                s.trash = trashed(op, mirror, "C");
                cases.push_back(s);

                // The Match file goes wrong: every Source texture tries it again and reports it again.
                FaultCase m = c;
                m.name = caseName(op, mirror, std::string("Match") + damageName(d));
                m.beforeTurn = damage(d, "match/b.png");
                m.sourceKeys = "a.png:MISMATCH,c.png:MATCH";
                m.matchKeys = "b.png:ERROR,d.png:MATCH";
                m.lines = loadFailed("b.png", "match/b.png") + loadFailed("b.png", "match/b.png")
                    + matchedBlock(op, "c.png", "d.png", true) + summary(9, 1, 2);
                m.delta = damageDelta(d, "match/b.png") + doneDelta(op, mirror, "c.png", "d.png", "C");
                m.trash = trashed(op, mirror, "C");
                cases.push_back(m);
            }
        }
    }

    // The mirror file that an operation acts on is missing or cannot be read: that operation fails, is
    // reported, and the next pair is still acted on.
    for (Op op : kOps) {
        for (Damage d : {Damage::Gone, Damage::Unreadable, Damage::Pipe}) {
            FaultCase c;
            c.name = caseName(op, true, std::string("MirrorFile") + damageName(d));
            c.op = op;
            c.mirror = true;
            c.beforeTurn = damage(d, "mirror/a.png");
            c.sourceKeys = "a.png:ERROR,c.png:MATCH";
            c.matchKeys = kMatchesMatched;
            if (d == Damage::Pipe) {
                // What is not a file is never renamed, copied or trashed.
                c.lines = Lines{"Successfully matched 'a.png' to 'b.png'!",
                              "[!] Error: File 'a.png' is not a file; nothing done."}
                    + matchedBlock(op, "c.png", "d.png", true) + summary(9, 2, 1);
                c.delta = damageDelta(d, "mirror/a.png") + doneDelta(op, true, "c.png", "d.png", "C");
                c.trash = trashed(op, true, "C");
            } else if (d != Damage::Gone && (op == Op::Convert || op == Op::Delete)) {
                // Renaming and trashing do not read the file: the link itself is renamed or trashed.
                c.sourceKeys = kBothMatched;
                c.lines = matchedBlock(op, "a.png", "b.png", true) + matchedBlock(op, "c.png", "d.png", true)
                    + summary(9, 2, 0);
                c.delta = std::vector<std::string>{"-mirror/a.png"} + doneDelta(op, true, "c.png", "d.png", "C");
                if (op == Op::Convert)
                    c.delta.push_back("+mirror/b.png->a.png");
                else
                    c.trash = {"->a.png", "MC"};
            } else {
                c.lines = matchedBlock(op, "a.png", "b.png", false) + matchedBlock(op, "c.png", "d.png", true)
                    + summary(9, 2, 1);
                c.delta = damageDelta(d, "mirror/a.png") + doneDelta(op, true, "c.png", "d.png", "C");
                c.trash = trashed(op, true, "C");
            }
            cases.push_back(c);
        }
    }

    // A file of the target's name is already there.
    {
        FaultCase c;
        c.name = "Convert_TargetNameTaken";
        c.op = Op::Convert;
        c.prepare = [](FaultScene& s) { s.put("src/b.png", "X"); };
        c.sourceKeys = "a.png:ERROR,c.png:MATCH";
        c.matchKeys = kMatchesMatched;
        c.lines = matchedBlock(Op::Convert, "a.png", "b.png", false) + matchedBlock(Op::Convert, "c.png", "d.png", true)
            + summary(9, 2, 1);
        c.delta = doneDelta(Op::Convert, false, "c.png", "d.png", "C");
        cases.push_back(c);

        FaultCase m = c;
        m.name = "Convert_Mirror_TargetNameTaken";
        m.mirror = true;
        m.prepare = [](FaultScene& s) { s.put("mirror/b.png", "X"); };
        m.delta = doneDelta(Op::Convert, true, "c.png", "d.png", "C");
        cases.push_back(m);

        // The rename could not succeed, so nothing is copied either.
        FaultCase o = c;
        o.name = "ConvertOut_TargetNameTaken";
        o.op = Op::ConvertOut;
        o.prepare = [](FaultScene& s) { s.put("out/b.png", "X"); };
        o.lines = Lines{"Successfully matched 'a.png' to 'b.png'!", "[!] Error Renaming file 'a.png' to 'b.png'."}
            + matchedBlock(Op::ConvertOut, "c.png", "d.png", true) + summary(9, 2, 1);
        o.delta = doneDelta(Op::ConvertOut, false, "c.png", "d.png", "C");
        cases.push_back(o);

        // Nor is a file of the Source name in the output folder replaced then.
        FaultCase both = o;
        both.name = "ConvertOut_SourceAndTargetNameTakenInOutput";
        both.prepare = [](FaultScene& s) {
            s.put("out/a.png", "Y");
            s.put("out/b.png", "X");
        };
        cases.push_back(both);

        // Convert's copy replaces a file of the Source name in the output folder without a question, as the
        // operation is meant to; the file replaced goes to the trash.
        FaultCase r = c;
        r.name = "ConvertOut_SourceNameTakenInOutput";
        r.op = Op::ConvertOut;
        r.prepare = [](FaultScene& s) { s.put("out/a.png", "X"); };
        r.sourceKeys = kBothMatched;
        r.lines = matchedBlock(Op::ConvertOut, "a.png", "b.png", true)
            + matchedBlock(Op::ConvertOut, "c.png", "d.png", true) + summary(9, 2, 0);
        r.delta = std::vector<std::string>{"-out/a.png", "+out/b.png=A"}
            + doneDelta(Op::ConvertOut, false, "c.png", "d.png", "C");
        r.trash = {"X"};
        cases.push_back(r);

        // Copy asks; No keeps the user's file, a skip that is counted and is no error; Yes replaces it.
        FaultCase no = c;
        no.name = "Copy_TargetNameTaken_AnswerNo";
        no.op = Op::Copy;
        no.prepare = [](FaultScene& s) { s.put("out/a.png", "X"); };
        no.answers = {MessageAnswer::No};
        no.questions = 1;
        no.sourceKeys = kBothMatched;
        no.lines = Lines{"Successfully matched 'a.png' to 'b.png'!",
                       "> Skipped file 'a.png': the file of its name in '<R>/out' was kept."}
            + matchedBlock(Op::Copy, "c.png", "d.png", true) + summary(9, 2, 0) + Lines{"Files Kept: 1"};
        no.delta = doneDelta(Op::Copy, false, "c.png", "d.png", "C");
        cases.push_back(no);

        FaultCase yes = no;
        yes.name = "Copy_TargetNameTaken_AnswerYes";
        yes.answers = {MessageAnswer::Yes};
        yes.sourceKeys = kBothMatched;
        yes.lines = matchedBlock(Op::Copy, "a.png", "b.png", true) + matchedBlock(Op::Copy, "c.png", "d.png", true)
            + summary(9, 2, 0);
        yes.delta = std::vector<std::string>{"+out/a.png=A"} + doneDelta(Op::Copy, false, "c.png", "d.png", "C");
        yes.trash = {"X"};
        cases.push_back(yes);

        // The trash already holds a file of that name: both are kept.
        FaultCase t;
        t.name = "Delete_TrashHoldsTheName";
        t.op = Op::Delete;
        t.prepare = [](FaultScene& s) {
            s.put("xdg/Trash/files/a.png", "X");
            s.put("xdg/Trash/info/a.png.trashinfo", "X");
        };
        t.sourceKeys = kBothMatched;
        t.matchKeys = kMatchesMatched;
        t.lines = matchedBlock(Op::Delete, "a.png", "b.png", true) + matchedBlock(Op::Delete, "c.png", "d.png", true)
            + summary(9, 2, 0);
        t.delta = {"-src/a.png", "-src/c.png"};
        t.trash = {"A", "C", "X"};
        cases.push_back(t);
    }

    // The output folder: deleted during the run, or not writable. Nothing may be created in its place.
    for (Op op : {Op::ConvertOut, Op::Copy}) {
        FaultCase gone;
        gone.name = caseName(op, false, "OutputFolderDeletedMidRun");
        gone.op = op;
        gone.afterFirstMatch = [](FaultScene& s) { s.remove("out"); };
        gone.sourceKeys = "a.png:MATCH,c.png:ERROR";
        gone.matchKeys = kMatchesMatched;
        gone.lines
            = matchedBlock(op, "a.png", "b.png", true) + matchedBlock(op, "c.png", "d.png", false) + summary(9, 2, 1);
        gone.delta = {"-out"};
        cases.push_back(gone);

        FaultCase locked = gone;
        locked.name = caseName(op, false, "OutputFolderNotWritable");
        locked.afterFirstMatch = nullptr;
        locked.prepare = [](FaultScene& s) {
            if (!s.makeImmutable("out"))
                GTEST_SKIP() << "this file system cannot make a folder immutable";
        };
        locked.sourceKeys = "a.png:ERROR,c.png:ERROR";
        locked.lines
            = matchedBlock(op, "a.png", "b.png", false) + matchedBlock(op, "c.png", "d.png", false) + summary(9, 2, 2);
        locked.delta = {};
        cases.push_back(locked);

        // Out of space while copying: the file-size limit stops every write past 2 KiB, the textures are larger.
        FaultCase full = locked;
        full.name = caseName(op, false, "CopyRunsOutOfSpace");
        full.prepare = nullptr;
        full.fileSizeLimit = true;
        cases.push_back(full);
    }

    // The user's data folder does not exist yet: it is made, and the files go into the trash inside it.
    {
        FaultCase c;
        c.name = "Delete_DataFolderMissing";
        c.op = Op::Delete;
        c.prepare = [](FaultScene& s) { s.remove("xdg"); };
        c.sourceKeys = kBothMatched;
        c.matchKeys = kMatchesMatched;
        c.lines = matchedBlock(Op::Delete, "a.png", "b.png", true) + matchedBlock(Op::Delete, "c.png", "d.png", true)
            + summary(9, 2, 0);
        c.delta = {"-src/a.png", "-src/c.png"};
        c.trash = {"A", "C"};
        cases.push_back(c);
    }

    {
        // The trash cannot record where a file came from: the file stays.
        FaultCase info;
        info.name = "Delete_TrashInfoFolderLocked";
        info.op = Op::Delete;
        info.matchKeys = kMatchesMatched;
        info.prepare = [](FaultScene& s) {
            s.makeFolder("xdg/Trash/files");
            s.makeFolder("xdg/Trash/info");
            if (!s.makeImmutable("xdg/Trash/info"))
                GTEST_SKIP() << "this file system cannot make a folder immutable";
        };
        info.sourceKeys = "a.png:ERROR,c.png:ERROR";
        info.lines = matchedBlock(Op::Delete, "a.png", "b.png", false)
            + matchedBlock(Op::Delete, "c.png", "d.png", false) + summary(9, 2, 2);
        info.delta = {};
        info.trash = {};
        cases.push_back(info);
    }

    // The trash cannot take the file: its folder is a file.
    for (bool mirror : {false, true}) {
        FaultCase c;
        c.name = caseName(Op::Delete, mirror, "TrashIsAFile");
        c.op = Op::Delete;
        c.mirror = mirror;
        c.prepare = [](FaultScene& s) { s.put("xdg/Trash", "X"); };
        c.sourceKeys = "a.png:ERROR,c.png:ERROR";
        c.matchKeys = kMatchesMatched;
        c.lines = matchedBlock(Op::Delete, "a.png", "b.png", false) + matchedBlock(Op::Delete, "c.png", "d.png", false)
            + summary(9, 2, 2);
        cases.push_back(c);
    }
    return cases;
}

// A folder of the Source's name in the output folder (it once took the copy, and Convert renamed it).
std::vector<FaultCase> folderInTheWayCases()
{
    std::vector<FaultCase> cases;
    // A folder of the Source name in the output folder is never replaced, with or without a question.
    for (Op op : {Op::ConvertOut, Op::Copy}) {
        FaultCase f;
        f.sourceKeys = "a.png:ERROR,c.png:MATCH";
        f.matchKeys = kMatchesMatched;
        f.name = caseName(op, false, "FolderInTheWay");
        f.op = op;
        f.prepare = [](FaultScene& s) { s.put("out/a.png/keep.png", "X"); };
        f.answers = {MessageAnswer::Yes};
        f.lines
            = matchedBlock(op, "a.png", "b.png", false) + matchedBlock(op, "c.png", "d.png", true) + summary(9, 2, 1);
        f.delta = doneDelta(op, false, "c.png", "d.png", "C");
        cases.push_back(f);
    }

    return cases;
}

std::string caseTestName(const testing::TestParamInfo<FaultCase>& info)
{
    return info.param.name;
}

// Runs the run in a child process whose writes stop at limitBytes per file, as a full disk stops them; the
// child hands back the report and the keys.
struct ChildOutcome
{
    std::string report;
    std::string sourceKeys;
    std::string matchKeys;
    bool exitedNormally = false;
};

ChildOutcome runInChild(RunRig& rig, rlim_t limitBytes)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // A full disk answers ENOSPC; the limit answers EFBIG, and SIGXFSZ only when it is not ignored.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        rig.run.cmdStart_Click(rig.options);
        const std::string out = textureKeys(rig.source) + "\n" + textureKeys(rig.match) + "\n" + rig.host.report;
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(pipeFds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildOutcome outcome;
    outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::size_t first = all.find('\n');
    const std::size_t second = first == std::string::npos ? first : all.find('\n', first + 1);
    if (second == std::string::npos)
        return outcome;
    outcome.sourceKeys = all.substr(0, first);
    outcome.matchKeys = all.substr(first + 1, second - first - 1);
    outcome.report = all.substr(second + 1);
    return outcome;
}

class RunFaults : public testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scene.isValid());
        setenv("XDG_DATA_HOME", scene.path("xdg").c_str(), 1);
        rig.host.wallTime = std::chrono::hours(10) + std::chrono::minutes(20) + std::chrono::seconds(30);
    }

    FaultScene scene;
    RunRig rig;
};

TEST_P(RunFaults, ReportKeysAndDiskAreRight)
{
    const FaultCase& c = GetParam();
    scene.populate(c.mirror, usesOutput(c.op));
    rig.add(rig.source, scene.root(), "src");
    rig.add(rig.match, scene.root(), "match");
    ASSERT_EQ(textureKeys(rig.source), "a.png:IMG,c.png:IMG");
    ASSERT_EQ(textureKeys(rig.match), "b.png:IMG,d.png:IMG");

    switch (c.op) {
    case Op::Convert:
    case Op::ConvertOut:
        rig.options.operation = OperationKind::Convert;
        break;
    case Op::Copy:
        rig.options.operation = OperationKind::Copy;
        break;
    case Op::Delete:
        rig.options.operation = OperationKind::Delete;
        break;
    }
    if (usesOutput(c.op))
        rig.options.outputFolderText = scene.path("out");
    if (c.mirror) {
        rig.options.applyMirrorChecked = true;
        rig.options.mirrorFolderText = scene.path("mirror");
    }
    rig.host.yesNoAnswers.assign(c.answers.begin(), c.answers.end());
    rig.host.defaultYesNo = MessageAnswer::No;

    const bool filesFolderBefore = std::filesystem::exists("files");
    if (c.prepare)
        c.prepare(scene);
    if (IsSkipped())
        return;
    const std::vector<std::string> before = scene.snapshot();
    if (c.beforeTurn)
        rig.host.atEvent(1, [&] { c.beforeTurn(scene); });
    if (c.afterFirstMatch) {
        rig.host.at([](const FakeRunHost& h) { return contains(h.report, "Successfully matched"); },
            [&] { c.afterFirstMatch(scene); });
    }

    std::string report;
    std::string sourceKeys;
    std::string matchKeys;
    if (c.fileSizeLimit) {
        ASSERT_GT(FaultScene::contents("A").size(), 2048u);
        const ChildOutcome child = runInChild(rig, 2048);
        ASSERT_TRUE(child.exitedNormally);
        report = child.report;
        sourceKeys = child.sourceKeys;
        matchKeys = child.matchKeys;
    } else {
        rig.run.cmdStart_Click(rig.options);
        report = rig.host.report;
        sourceKeys = textureKeys(rig.source);
        matchKeys = textureKeys(rig.match);
        EXPECT_TRUE(rig.host.allActionsDone());
        EXPECT_EQ(static_cast<int>(rig.host.messages.size()), c.questions);
    }

    EXPECT_EQ(joined(eventLines(report, scene.root()), "\n"), joined(c.lines, "\n")) << report;
    EXPECT_EQ(sourceKeys, c.sourceKeys);
    EXPECT_EQ(matchKeys, c.matchKeys);
    EXPECT_EQ(scene.snapshot(), applyDelta(before, c.delta));
    EXPECT_EQ(scene.trash(), c.trash);
    // A trash that went wrong must not have put anything into the working folder instead.
    EXPECT_EQ(std::filesystem::exists("files"), filesFolderBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, RunFaults, testing::ValuesIn(faultCases()), caseTestName);
INSTANTIATE_TEST_SUITE_P(FolderInTheWay, RunFaults, testing::ValuesIn(folderInTheWayCases()), caseTestName);

} // namespace
