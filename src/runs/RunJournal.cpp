#include "runs/RunJournal.h"

#include "files/modFiles.h"
#include "runs/RunsFolder.h"

#include <utility>

#ifdef _WIN32
#include <process.h>
#define QUILLON_PROCESS_ID ::_getpid()
#else
#include <unistd.h>
#define QUILLON_PROCESS_ID ::getpid()
#endif

namespace runs {

namespace {

std::optional<modFiles::FileStamp> stampAt(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    const modFiles::FoundFile found = modFiles::findFile(path);
    if (found.kind != modFiles::FoundFile::Kind::Regular)
        return std::nullopt;
    return found.stamp;
}

// "20270104T201414Z-<process>": with "-001", "-002", ... after it, sorted by name the journals of one process
// are in the order of its runs, and all of them in the order of the seconds they began in.
std::string journalBaseName(const std::string& started)
{
    std::string compact;
    for (const char c : started) {
        if (c != '-' && c != ':')
            compact += c;
    }
    return compact + "-" + std::to_string(static_cast<long>(QUILLON_PROCESS_ID));
}

} // namespace

RunJournal::RunJournal(std::string folder, std::string operation)
    : m_folder(std::move(folder))
    , m_operation(std::move(operation))
{ }

bool RunJournal::open()
{
    if (m_file.valid() || m_failed)
        return m_file.valid();
    std::string why;
    if (m_folder.empty())
        m_folder = runsFolder(why);
    const std::string started = utcNow();
    if (!m_folder.empty()) {
        const std::string base = modFiles::AddBackslash(m_folder) + journalBaseName(started);
        for (int n = 1; n < 1000 && !m_file.valid(); ++n) {
            const std::string number = std::to_string(n);
            m_path = base + "-" + std::string(3 - number.size(), '0') + number + ".journal";
            m_file = JournalFile::create(m_path, why);
        }
    }
    if (!m_file.valid() || !m_file.append(headerRecords(started, m_operation), why)) {
        m_failed = true;
        m_problem = why;
        return false;
    }
    return true;
}

void RunJournal::write(const std::string& record)
{
    std::string why;
    if (!open() || m_file.append(record, why))
        return;
    m_failed = true;
    m_problem = why;
    m_file = JournalFile();
}

int RunJournal::begin(StepKind kind, const std::string& path, const std::string& target)
{
    JournalStep step;
    step.number = ++m_steps;
    step.kind = kind;
    step.path = absolutePath(path);
    step.target = absolutePath(target);
    step.before = stampAt(path);
    if (kind == StepKind::Copy)
        step.replaced = stampAt(target);
    m_kind = kind;
    m_target = step.target;
    write(stepRecord(step));
    return step.number;
}

void RunJournal::end(int number, bool done)
{
    write(outcomeRecord(number, done, done && m_kind == StepKind::Copy ? stampAt(m_target) : std::nullopt));
}

std::string RunJournal::takeProblem()
{
    return std::exchange(m_problem, std::string());
}

} // namespace runs
