#include "matching/ReportLine.h"

std::string ReportTime(std::chrono::seconds time)
{
    // "HH:mm:ss", written out directly: a run writes a line like this for every match.
    const auto seconds = time.count();
    if (seconds < 0 || seconds >= 24 * 60 * 60)
        return {};
    const int parts[3]
        = {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
    std::string text(8, ':');
    for (int k = 0; k < 3; ++k) {
        text[3 * k] = static_cast<char>('0' + parts[k] / 10);
        text[3 * k + 1] = static_cast<char>('0' + parts[k] % 10);
    }
    return text;
}

std::string ReportLine(std::chrono::seconds time, std::string_view literalAndMessage)
{
    std::string line = "[";
    line += ReportTime(time);
    line += literalAndMessage;
    line += kCrLf;
    return line;
}

std::string FailureCauseLine(std::string_view cause, std::string_view message)
{
    std::string line = "\t   > Cause: ";
    line += cause.empty() ? message : cause;
    line += kCrLf;
    return line;
}

std::string CantOpenLine(const std::string& nativePath)
{
    return "[!] Error: Can't open file '" + displayText(nativePath) + "'!" + kCrLf;
}

std::string LoadErrorMessage(const std::string& entryText)
{
    return "] [!] Error loading file'" + displayText(entryText) + "'!";
}
