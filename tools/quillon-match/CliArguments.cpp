#include "tools/quillon-match/CliArguments.h"

#include <charconv>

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
           "  PATH            a PNG file, a folder (its PNG files), or @FILE (one path per line)\n"
           "  --recursive     also the subfolders of every folder\n"
           "  --operation OP  report (default), convert, copy or delete\n"
           "  --output DIR    output folder (copy; optional for convert)\n"
           "  --mirror DIR    apply the operation to the files of the same name in DIR\n"
           "  --tolerance N   0 to 128 (default 8)\n"
           "  --no-ignore-stretch\n"
           "                  heights must be equal\n"
           "  --multiple      a Source texture may match several Match textures\n"
           "  --overwrite     copy may replace existing files in the output folder\n"
           "  --jobs N        decoding threads (default: all cores)\n"
           "  --pairs         print 'source<TAB>match<TAB>ok|failed' per match instead of the report\n";
}

std::string parseCliArguments(const std::vector<std::string>& args, CliArguments& out)
{
    enum class Collecting
    {
        None,
        Sources,
        Matches,
    };
    Collecting collecting = Collecting::None;
    bool sawSource = false;
    bool sawMatch = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        const auto value = [&](std::string& into) -> bool {
            if (k + 1 >= args.size())
                return false;
            into = args[++k];
            return true;
        };
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            collecting = Collecting::None;
            std::string text;
            if (arg == "--source") {
                collecting = Collecting::Sources;
                sawSource = true;
            } else if (arg == "--match") {
                collecting = Collecting::Matches;
                sawMatch = true;
            } else if (arg == "--recursive") {
                out.recursive = true;
            } else if (arg == "--operation") {
                if (!value(text))
                    return "--operation needs a value";
                if (text == "report")
                    out.operation = OperationKind::Report;
                else if (text == "convert")
                    out.operation = OperationKind::Convert;
                else if (text == "copy")
                    out.operation = OperationKind::Copy;
                else if (text == "delete")
                    out.operation = OperationKind::Delete;
                else
                    return "unknown operation '" + text + "' (report, convert, copy or delete)";
            } else if (arg == "--output") {
                if (!value(out.output))
                    return "--output needs a folder";
                out.outputGiven = true;
            } else if (arg == "--mirror") {
                if (!value(out.mirror))
                    return "--mirror needs a folder";
                out.mirrorGiven = true;
            } else if (arg == "--tolerance") {
                if (!value(text) || !readInt(text, 0, 128, out.tolerance))
                    return "--tolerance needs a whole number from 0 to 128";
            } else if (arg == "--no-ignore-stretch") {
                out.ignoreStretch = false;
            } else if (arg == "--multiple") {
                out.multiple = true;
            } else if (arg == "--overwrite") {
                out.overwrite = true;
            } else if (arg == "--jobs") {
                if (!value(text) || !readInt(text, 1, 4096, out.jobs))
                    return "--jobs needs a whole number from 1 to 4096";
            } else if (arg == "--pairs") {
                out.pairs = true;
            } else if (arg == "--help") {
                out.help = true;
            } else {
                return "unknown option '" + arg + "'";
            }
            continue;
        }
        if (arg == "-h") {
            out.help = true;
            continue;
        }
        switch (collecting) {
        case Collecting::Sources:
            out.sources.push_back(arg);
            break;
        case Collecting::Matches:
            out.matches.push_back(arg);
            break;
        case Collecting::None:
            return "'" + arg + "' is neither an option nor a path after --source or --match";
        }
    }
    if (out.help)
        return {};
    if (!sawSource)
        return "--source is missing";
    if (!sawMatch)
        return "--match is missing";
    return {};
}

RunOptions runOptionsFor(const CliArguments& arguments)
{
    RunOptions options;
    options.operation = arguments.operation;
    options.applyMirrorChecked = arguments.mirrorGiven;
    options.applyMirrorEnabled = arguments.operation != OperationKind::Delete;
    options.mirrorFolderText = arguments.mirror;
    options.outputFolderText = arguments.output;
    options.multipleMatchesChecked = arguments.multiple;
    options.multipleMatchesEnabled
        = arguments.operation == OperationKind::Report || arguments.operation == OperationKind::Convert;
    options.ignoreStretch = arguments.ignoreStretch;
    options.tolerance = static_cast<uint8_t>(arguments.tolerance);
    return options;
}

std::string flagsPanelText(const CliArguments& arguments)
{
    std::string list;
    if (arguments.multiple)
        list = "MULTIPLE";
    if (arguments.ignoreStretch)
        list += list.empty() ? "IGNORE" : " + IGNORE";
    if (arguments.mirrorGiven)
        list += list.empty() ? "MIRROR" : " + MIRROR";
    return list.empty() ? "Flags: NONE" : "Flags: " + list;
}
