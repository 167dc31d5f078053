#include "runs/JournalRecord.h"

#include "files/PercentEncoding.h"

#include <charconv>
#include <ctime>
#include <sstream>

namespace runs {

namespace {

constexpr std::string_view kFirstLine = "quillon-run 1";

// Bytes outside a small safe set as %XX ("-" too, which stands for an empty field).
std::string encodeField(const std::string& bytes)
{
    return bytes.empty() ? std::string("-") : modFiles::percentEncode(bytes, "/._~");
}

bool decodeField(const std::string& text, std::string& bytes)
{
    if (text == "-") {
        bytes.clear();
        return true;
    }
    return modFiles::percentDecode(text, bytes);
}

std::string stampField(const std::optional<modFiles::FileStamp>& stamp)
{
    if (!stamp)
        return "-";
    return std::to_string(stamp->device) + ":" + std::to_string(stamp->inode) + ":" + std::to_string(stamp->size) + ":"
        + std::to_string(stamp->modifiedNs);
}

template <class Number> bool readNumber(std::string_view text, Number& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool readStamp(const std::string& text, std::optional<modFiles::FileStamp>& stamp)
{
    stamp.reset();
    if (text == "-")
        return true;
    std::string_view parts[4];
    std::size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        const std::size_t end = k == 3 ? text.size() : text.find(':', start);
        if (end == std::string::npos)
            return false;
        parts[k] = std::string_view(text).substr(start, end - start);
        start = end + 1;
    }
    modFiles::FileStamp read;
    if (!readNumber(parts[0], read.device) || !readNumber(parts[1], read.inode) || !readNumber(parts[2], read.size)
        || !readNumber(parts[3], read.modifiedNs))
        return false;
    stamp = read;
    return true;
}

const char* kindName(StepKind kind)
{
    switch (kind) {
    case StepKind::Copy:
        return "copy";
    case StepKind::Rename:
        return "rename";
    case StepKind::Trash:
        return "trash";
    }
    return "";
}

bool readKind(const std::string& text, StepKind& kind)
{
    for (const StepKind candidate : {StepKind::Copy, StepKind::Rename, StepKind::Trash}) {
        if (text == kindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

// One record into record; false when the line is none the journals write.
bool readRecord(const std::string& line, RunRecord& record)
{
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "started")
        return static_cast<bool>(fields >> record.started);
    if (word == "operation")
        return static_cast<bool>(fields >> record.operation);
    if (word == "undone") {
        std::string completeness;
        if (!(fields >> record.undoneAt >> completeness))
            return false;
        record.undoComplete = completeness == "complete";
        return true;
    }
    int number = 0;
    std::string numberText;
    if (!(fields >> numberText) || !readNumber(std::string_view(numberText), number))
        return false;
    if (word == "step") {
        JournalStep step;
        step.number = number;
        std::string kind, path, target, before, replaced;
        if (!(fields >> kind >> path >> target >> before >> replaced) || !readKind(kind, step.kind)
            || !decodeField(path, step.path) || !decodeField(target, step.target) || !readStamp(before, step.before)
            || !readStamp(replaced, step.replaced))
            return false;
        record.steps.push_back(std::move(step));
        return true;
    }
    if (word != "done" && word != "failed")
        return false;
    for (JournalStep& step : record.steps) {
        if (step.number != number)
            continue;
        step.outcome = word == "done" ? JournalStep::Outcome::Done : JournalStep::Outcome::Failed;
        std::string result;
        return word == "failed" || (fields >> result && readStamp(result, step.result));
    }
    return false;
}

} // namespace

int RunRecord::doneSteps() const
{
    int done = 0;
    for (const JournalStep& step : steps)
        done += step.outcome == JournalStep::Outcome::Done ? 1 : 0;
    return done;
}

std::string headerRecords(const std::string& started, const std::string& operation)
{
    return std::string(kFirstLine) + "\nstarted " + started + "\noperation " + operation + "\n";
}

std::string stepRecord(const JournalStep& step)
{
    return "step " + std::to_string(step.number) + " " + kindName(step.kind) + " " + encodeField(step.path) + " "
        + encodeField(step.target) + " " + stampField(step.before) + " " + stampField(step.replaced) + "\n";
}

std::string outcomeRecord(int number, bool done, const std::optional<modFiles::FileStamp>& result)
{
    if (!done)
        return "failed " + std::to_string(number) + "\n";
    return "done " + std::to_string(number) + " " + stampField(result) + "\n";
}

std::string undoneRecord(const std::string& when, bool complete)
{
    return "undone " + when + (complete ? " complete\n" : " incomplete\n");
}

std::optional<RunRecord> parseJournal(std::string_view text, std::string& why)
{
    RunRecord record;
    std::size_t start = 0;
    bool first = true;
    // Only whole lines: the last one may have been cut by a kill while it was written.
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        const std::string line(text.substr(start, end - start));
        start = end + 1;
        if (first) {
            if (line != kFirstLine) {
                why = "not a run journal";
                return std::nullopt;
            }
            first = false;
            continue;
        }
        if (!readRecord(line, record)) {
            why = "a damaged record: \"" + line + "\"";
            return std::nullopt;
        }
    }
    // A run killed before its first record was whole leaves a journal with nothing to undo.
    if (first && kFirstLine.substr(0, text.size()) != text) {
        why = "not a run journal";
        return std::nullopt;
    }
    return record;
}

std::string utcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    ::gmtime_s(&utc, &now);
#else
    ::gmtime_r(&now, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace runs
