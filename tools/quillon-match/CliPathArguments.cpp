#include "tools/quillon-match/CliPathArguments.h"

#include "files/modFiles.h"
#include "tools/quillon-match/CliListFile.h"
#include "tools/quillon-match/CliTextureAdder.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include "files/NativeFsWin.h"
#include "platform/WidePath.h"

#include <windows.h>
#endif

namespace {

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

} // namespace

std::string missingPathProblem(const std::string& full)
{
#ifdef _WIN32
    // In Windows' own words, as every other program there says it.
    if (::GetFileAttributesW(platform::longPath(full).c_str()) != INVALID_FILE_ATTRIBUTES)
        return {};
    return modFiles::detail::errorText(::GetLastError());
#else
    std::error_code error;
    (void)std::filesystem::status(full, error);
    return error ? error.message() : std::string();
#endif
}

namespace {

// The list's lines without their line ends and without a leading byte-order mark; or its NUL-ended names.
std::vector<std::string> listLines(const std::string& text, bool nullSeparated)
{
    std::vector<std::string> lines;
    if (nullSeparated) {
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\0', at);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    const std::size_t bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (std::size_t at = bom; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

bool isStandardInput(const std::string& name)
{
#ifdef _WIN32
    return name == "-";
#else
    return name == "-" || name == "/dev/stdin";
#endif
}

std::string expandListFile(const std::string& argument, const std::string& workingFolder,
    std::vector<std::string>& paths, ListReading& reading)
{
    const std::string name = argument.substr(1);
    const bool standardInput = isStandardInput(name);
    if (standardInput && reading.standardInputTaken)
        return "standard input is given as a list file twice";
    reading.standardInputTaken = reading.standardInputTaken || standardInput;
    const std::string listFile = standardInput ? std::string() : absoluteFrom(name, workingFolder);
    std::string text;
    if (const std::string why = readListFile(listFile, text); !why.empty())
        return "cannot read the list file " + quoted(name) + ": " + why;
    const std::string listFolder = standardInput ? workingFolder : modFiles::GetParentFolder(listFile);
    const std::vector<std::string> lines = listLines(text, reading.nullSeparated);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty())
            continue;
        const std::string full = absoluteFrom(lines[k], listFolder);
        if (const std::string why = missingPathProblem(full); !why.empty())
            return "the list file " + quoted(name) + (reading.nullSeparated ? ", name " : ", line ")
                + std::to_string(k + 1) + ": " + quoted(lines[k]) + ": " + why;
        paths.push_back(full);
    }
    return {};
}

} // namespace

std::string expandPathArguments(const std::vector<std::string>& arguments, const std::string& workingFolder,
    std::vector<std::string>& paths, ListReading& reading)
{
    for (const std::string& argument : arguments) {
        if (argument.size() > 1 && argument.front() == '@') {
            if (std::string problem = expandListFile(argument, workingFolder, paths, reading); !problem.empty())
                return problem;
            continue;
        }
        const std::string full = absoluteFrom(argument, workingFolder);
        if (const std::string why = missingPathProblem(full); !why.empty())
            return quoted(argument) + ": " + why;
        paths.push_back(full);
    }
    return {};
}
