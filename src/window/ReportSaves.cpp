#include "window/ReportSaves.h"

#include <algorithm>

#include <cctype>

std::string proposedSaveName(const std::string& what, const std::string& minuteStamp, const std::string& extension)
{
    std::string name = "Quillon ";
    name += what;
    name += ' ';
    name += minuteStamp;
    name += '.';
    name += extension;
    return name;
}

std::string savedReportText(const std::string& what, const std::string& shownPath)
{
    std::string text = "] ";
    text += what;
    text += " saved to '";
    text += shownPath;
    text += "'.";
    return text;
}

std::string saveFailedLine(const std::string& what, const std::string& shownPath, const std::string& reason)
{
    std::string line = "[!] Error: Can't save the ";
    for (const char c : what)
        line += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    line += " to '";
    line += shownPath;
    line += "': ";
    line += reason;
    line += "\r\n";
    return line;
}

bool isReportRule(std::u16string_view line)
{
    if (line.size() < 8 || (line.front() != u'=' && line.front() != u'-'))
        return false;
    return std::all_of(line.begin(), line.end(), [&line](char16_t c) { return c == line.front(); });
}
