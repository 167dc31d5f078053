#include "tools/quillon-match/CliArguments.h"

#include <algorithm>
#include <charconv>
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

const char* cliUsage()
{
    return "usage: quillon-match [options] --source PATH... --match PATH...\n"
           "  PATH            a PNG file, a folder (its PNG files), or @FILE (one path per line, UTF-8,\n"
           "                  LF or CR LF line ends; relative paths are taken from FILE's folder)\n"
           "  --recursive     also the subfolders of every folder\n"
           "  --operation OP  report (default), convert, copy or delete\n"
           "  --output DIR    output folder (copy; optional for convert)\n"
           "  --mirror DIR    apply the operation to the files of the same name in DIR (not with delete)\n"
           "  --tolerance N   0 to 128 (default 8)\n"
           "  --no-ignore-stretch\n"
           "                  heights must be equal\n"
           "  --multiple      a Source texture may match several Match textures (report and convert)\n"
           "  --overwrite     copy may replace existing files in the output folder\n"
           "  --jobs N        decoding threads (default: all cores)\n"
           "  --pairs         print 'source<TAB>match<TAB>ok|failed' per match instead of the report\n"
           "  -0, --null      with --pairs: end each of the three fields with NUL instead (names may hold\n"
           "                  tabs and newlines)\n"
           "  --              the arguments after it are paths of the list being given, even when they\n"
           "                  begin with '-'\n"
           "  -h, --help      this text\n"
           "  --version       the version\n"
           "Each option may be given once. Exit status: 0 finished without errors, 1 finished with errors or\n"
           "the report could not be written, 2 bad arguments or a refused start, 128+N stopped by signal N\n"
           "(130 Ctrl+C, 143 SIGTERM, 129 SIGHUP).\n";
}

namespace {

enum class Collecting
{
    None,
    Sources,
    Matches,
};

// The long name of a short option.
std::string longName(const std::string& arg)
{
    if (arg == "-h")
        return "--help";
    if (arg == "-0")
        return "--null";
    return arg;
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

// One option (its long name) and its value, if it takes one. Empty text on success.
std::string readOption(const std::string& option, const std::vector<std::string>& args, std::size_t& k,
    CliArguments& out, Collecting& collecting)
{
    collecting = Collecting::None;
    std::string text;
    const auto value = [&](std::string& into) -> bool {
        if (k + 1 >= args.size())
            return false;
        into = args[++k];
        return true;
    };
    const auto folder = [&](std::string& into, bool& given) -> std::string {
        if (!value(into))
            return option + " needs a folder";
        if (into.empty())
            return option + " needs a folder, not an empty path";
        given = true;
        return {};
    };
    if (option == "--source")
        collecting = Collecting::Sources;
    else if (option == "--match")
        collecting = Collecting::Matches;
    else if (option == "--recursive")
        out.recursive = true;
    else if (option == "--operation") {
        if (!value(text))
            return "--operation needs a value";
        if (!readOperation(text, out.operation))
            return "unknown operation '" + text + "' (report, convert, copy or delete)";
    } else if (option == "--output")
        return folder(out.output, out.outputGiven);
    else if (option == "--mirror")
        return folder(out.mirror, out.mirrorGiven);
    else if (option == "--tolerance") {
        if (!value(text) || !readInt(text, 0, 128, out.tolerance))
            return "--tolerance needs a whole number from 0 to 128";
    } else if (option == "--no-ignore-stretch")
        out.ignoreStretch = false;
    else if (option == "--multiple")
        out.multiple = true;
    else if (option == "--overwrite")
        out.overwrite = true;
    else if (option == "--jobs") {
        if (!value(text) || !readInt(text, 1, 4096, out.jobs))
            return "--jobs needs a whole number from 1 to 4096";
    } else if (option == "--pairs")
        out.pairs = true;
    else if (option == "--null")
        out.nullSeparated = true;
    else if (option == "--help")
        out.help = true;
    else if (option == "--version")
        out.version = true;
    else
        return "unknown option '" + option + "'";
    return {};
}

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
std::string checkCombination(const CliArguments& out)
{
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
    if (out.nullSeparated && !out.pairs)
        return "--null needs --pairs";
    return {};
}

} // namespace

std::string parseCliArguments(const std::vector<std::string>& args, CliArguments& out)
{
    Collecting collecting = Collecting::None;
    std::vector<std::string> given;
    bool optionsEnded = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            const std::string option = longName(arg);
            if (std::find(given.begin(), given.end(), option) != given.end())
                return option + " is given twice";
            given.push_back(option);
            if (std::string problem = readOption(option, args, k, out, collecting); !problem.empty())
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
    const bool sawSource = std::find(given.begin(), given.end(), "--source") != given.end();
    const bool sawMatch = std::find(given.begin(), given.end(), "--match") != given.end();
    if (!sawSource)
        return "--source is missing";
    if (!sawMatch)
        return "--match is missing";
    if (out.sources.empty())
        return "--source needs at least one path";
    if (out.matches.empty())
        return "--match needs at least one path";
    return checkCombination(out);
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
