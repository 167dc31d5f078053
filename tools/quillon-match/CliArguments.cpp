#include "tools/quillon-match/CliArguments.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace {

bool readInt(const std::string& text, int low, int high, int& value)
{
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, parsed);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

} // namespace

namespace {

enum class Collecting
{
    None,
    Sources,
    Matches,
};

struct OptionName
{
    const char* longName;
    char shortName; // 0: none
    bool takesValue;
    bool valueOptional = false; // the next argument is its value unless it begins with "-"
};

constexpr OptionName kOptions[] = {
    {"--source", 0, false},
    {"--match", 0, false},
    {"--recursive", 'r', false},
    {"--follow-links", 0, false},
    {"--operation", 0, true},
    {"--output", 'o', true},
    {"--mirror", 0, true},
    {"--tolerance", 't', true},
    {"--no-ignore-stretch", 0, false},
    {"--multiple", 'm', false},
    {"--overwrite", 0, false},
    {"--jobs", 'j', true},
    {"--dry-run", 0, false},
    {"--format", 0, true},
    {"--pairs", 0, false},
    {"--null", '0', false},
    {"--null-input", 0, false},
    {"--quiet", 'q', false},
    {"--progress", 0, false},
    {"--undo", 0, false, true},
    {"--list-runs", 0, false},
    {"--forget-run", 0, true},
    {"--help", 'h', false},
    {"--version", 0, false},
};

const OptionName* findLong(const std::string& name)
{
    for (const OptionName& option : kOptions) {
        if (name == option.longName)
            return &option;
    }
    return nullptr;
}

const OptionName* findShort(char name)
{
    for (const OptionName& option : kOptions) {
        if (option.shortName != 0 && name == option.shortName)
            return &option;
    }
    return nullptr;
}

bool readOperation(const std::string& text, OperationKind& operation)
{
    static const std::pair<const char*, OperationKind> kNames[] = {{"report", OperationKind::Report},
        {"convert", OperationKind::Convert}, {"copy", OperationKind::Copy}, {"delete", OperationKind::Delete}};
    for (const auto& [name, kind] : kNames) {
        if (text == name) {
            operation = kind;
            return true;
        }
    }
    return false;
}

bool readFormat(const std::string& text, CliFormat& format)
{
    static const std::pair<const char*, CliFormat> kNames[]
        = {{"report", CliFormat::Report}, {"json", CliFormat::Json}, {"csv", CliFormat::Csv}};
    for (const auto& [name, kind] : kNames) {
        if (text == name) {
            format = kind;
            return true;
        }
    }
    return false;
}

// An option that takes a value, with its value (none when the command line ended). Empty text on success.
std::string readValue(const std::string& option, const std::optional<std::string>& value, CliArguments& out)
{
    const auto folder = [&](std::string& into, bool& given) -> std::string {
        if (!value)
            return option + " needs a folder";
        if (value->empty())
            return option + " needs a folder, not an empty path";
        into = *value;
        given = true;
        return {};
    };
    if (option == "--operation") {
        if (!value)
            return "--operation needs a value (report, convert, copy or delete)";
        if (!readOperation(*value, out.operation))
            return "unknown operation '" + *value + "' (report, convert, copy or delete)";
    } else if (option == "--format") {
        if (!value)
            return "--format needs a value (report, json or csv)";
        if (!readFormat(*value, out.format))
            return "unknown format '" + *value + "' (report, json or csv)";
    } else if (option == "--output")
        return folder(out.output, out.outputGiven);
    else if (option == "--mirror")
        return folder(out.mirror, out.mirrorGiven);
    else if (option == "--tolerance") {
        if (!value || !readInt(*value, 0, kHighestSliderTolerance, out.tolerance))
            return "--tolerance needs a whole number from 0 to 128";
    } else if (option == "--jobs") {
        if (!value || !readInt(*value, 1, 4096, out.jobs))
            return "--jobs needs a whole number from 1 to 4096";
    } else if (option == "--undo" || option == "--forget-run") {
        out.runsCommand = option == "--undo" ? RunsCommand::Undo : RunsCommand::ForgetRun;
        if ((!value && option == "--forget-run") || (value && value->empty()))
            return option + " needs a journal";
        out.journal = value.value_or(std::string());
    }
    return {};
}

// An option without a value; what the next paths are collected into.
Collecting readFlag(const std::string& option, CliArguments& out)
{
    static const std::pair<const char*, bool CliArguments::*> kFlags[] = {{"--recursive", &CliArguments::recursive},
        {"--follow-links", &CliArguments::followAllLinks}, {"--multiple", &CliArguments::multiple},
        {"--overwrite", &CliArguments::overwrite}, {"--dry-run", &CliArguments::dryRun},
        {"--null", &CliArguments::nullSeparated}, {"--null-input", &CliArguments::nullInput},
        {"--quiet", &CliArguments::quiet}, {"--progress", &CliArguments::progress}, {"--help", &CliArguments::help},
        {"--version", &CliArguments::version}};
    if (option == "--source")
        return Collecting::Sources;
    if (option == "--match")
        return Collecting::Matches;
    if (option == "--no-ignore-stretch")
        out.ignoreStretch = false;
    else if (option == "--pairs")
        out.format = CliFormat::Pairs;
    else if (option == "--list-runs")
        out.runsCommand = RunsCommand::ListRuns;
    for (const auto& [name, flag] : kFlags) {
        if (option == name)
            out.*flag = true;
    }
    return Collecting::None;
}

// Reads the option at args[k] (which begins with "-"), and its value, moving k past what it took.
class OptionReader
{
public:
    OptionReader(const std::vector<std::string>& args, CliArguments& out)
        : m_args(args)
        , m_out(out)
    { }

    std::string read(std::size_t& k, Collecting& collecting)
    {
        const std::string& arg = m_args[k];
        if (arg.starts_with("--"))
            return readLong(k, collecting);
        // A group of short options: "-rm", "-j4", "-rj" "4".
        for (std::size_t at = 1; at < arg.size(); ++at) {
            const OptionName* option = findShort(arg[at]);
            if (option == nullptr)
                return "unknown option '-" + std::string(1, arg[at]) + "'";
            if (!option->takesValue) {
                if (std::string problem = take(*option, std::nullopt, collecting); !problem.empty())
                    return problem;
                continue;
            }
            std::optional<std::string> value;
            if (at + 1 < arg.size())
                value = arg.substr(at + 1);
            else if (k + 1 < m_args.size())
                value = m_args[++k];
            return take(*option, value, collecting);
        }
        return {};
    }

private:
    std::string readLong(std::size_t& k, Collecting& collecting)
    {
        const std::string& arg = m_args[k];
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionName* option = findLong(name);
        if (option == nullptr)
            return "unknown option '" + name + "'";
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            if (!option->takesValue && !option->valueOptional)
                return name + " takes no value";
            value = arg.substr(equals + 1);
        } else if (option->takesValue && k + 1 < m_args.size())
            value = m_args[++k];
        else if (option->valueOptional && k + 1 < m_args.size() && !m_args[k + 1].starts_with("-"))
            value = m_args[++k];
        return take(*option, value, collecting);
    }

    std::string take(const OptionName& option, const std::optional<std::string>& value, Collecting& collecting)
    {
        const std::string name = option.longName;
        if (std::find(given.begin(), given.end(), name) != given.end())
            return name + " is given twice";
        given.push_back(name);
        collecting = Collecting::None;
        if (option.takesValue || option.valueOptional)
            return readValue(name, value, m_out);
        collecting = readFlag(name, m_out);
        return {};
    }

    const std::vector<std::string>& m_args;
    CliArguments& m_out;

public:
    std::vector<std::string> given; // the long names of the options read so far
};

const char* cliOperationName(OperationKind operation)
{
    switch (operation) {
    case OperationKind::Report:
        return "report";
    case OperationKind::Convert:
        return "convert";
    case OperationKind::Copy:
        return "copy";
    case OperationKind::Delete:
        break;
    }
    return "delete";
}

// The settings panel greys out what an operation does not use; a run never silently drops an option.
std::string checkCombination(const CliArguments& out, const std::vector<std::string>& given)
{
    const auto saw = [&](const char* name) { return std::find(given.begin(), given.end(), name) != given.end(); };
    const OperationKind op = out.operation;
    const OperationAllows allows = operationAllows(op);
    const std::string with = std::string(" cannot be used with --operation ") + cliOperationName(op);
    if (out.mirrorGiven && !allows.applyMirror)
        return "--mirror" + with;
    if (out.multiple && !allows.multipleMatches)
        return "--multiple" + with;
    if (out.outputGiven && !allows.outputFolder)
        return "--output" + with;
    // The replace question is the only one the command line answers beforehand, and only Copy asks it.
    if (out.overwrite && op != OperationKind::Copy)
        return "--overwrite" + with;
    if (op == OperationKind::Copy && !out.outputGiven)
        return "--operation copy needs --output DIR";
    if (saw("--pairs") && saw("--format"))
        return "--pairs cannot be used with --format";
    if (out.nullSeparated && out.format != CliFormat::Pairs)
        return "--null needs --pairs";
    if (out.quiet && out.progress)
        return "--quiet cannot be used with --progress";
    if (out.followAllLinks && !out.recursive)
        return "--follow-links needs --recursive";
    return {};
}

} // namespace

std::string parseCliArguments(const std::vector<std::string>& args, CliArguments& out)
{
    Collecting collecting = Collecting::None;
    OptionReader reader(args, out);
    bool optionsEnded = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
#ifdef _WIN32
        if (!optionsEnded && arg == "/?") { // the Windows console's way of asking for help
            out.help = true;
            continue;
        }
        // No Windows name holds a quote mark: one in an argument is a quoted path that ended in "\".
        if (arg.find('"') != std::string::npos)
            return "'" + arg
                + "': the Windows command line reads \\\" as a quote mark within the argument, so a "
                  "folder written as \"C:\\dump\\\" takes in what follows it; write \"C:\\dump\" or "
                  "\"C:\\dump\\\\\"";
#endif
        if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            if (std::string problem = reader.read(k, collecting); !problem.empty())
                return problem;
            continue;
        }
        if (collecting == Collecting::None)
            return "'" + arg + "' is neither an option nor a path after --source or --match";
        const char* list = collecting == Collecting::Sources ? "--source" : "--match";
        if (arg.empty())
            return std::string("an empty path after ") + list;
        (collecting == Collecting::Sources ? out.sources : out.matches).push_back(arg);
    }
    if (out.help || out.version)
        return {};
    const std::vector<std::string>& given = reader.given;
    if (out.runsCommand != RunsCommand::None) {
        // One of the three, and nothing of a run.
        if (given.size() > 1)
            return given.front() + " cannot be used with " + given[1];
        return {};
    }
    if (std::find(given.begin(), given.end(), "--source") == given.end())
        return "--source is missing";
    if (std::find(given.begin(), given.end(), "--match") == given.end())
        return "--match is missing";
    if (out.sources.empty())
        return "--source needs at least one path";
    if (out.matches.empty())
        return "--match needs at least one path";
    return checkCombination(out, given);
}

RunSettings runSettingsFor(const CliArguments& arguments)
{
    RunSettings settings;
    settings.operation = arguments.operation;
    settings.applyMirror = arguments.mirrorGiven;
    settings.mirrorFolder = arguments.mirror;
    settings.outputFolder = arguments.output;
    settings.multipleMatches = arguments.multiple;
    settings.ignoreStretch = arguments.ignoreStretch;
    settings.tolerance = arguments.tolerance;
    return settings;
}
