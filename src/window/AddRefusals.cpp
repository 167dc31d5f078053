#include "window/AddRefusals.h"

#include "files/modFiles.h"
#include "matching/DisplayText.h"
#include "matching/ReportLine.h"

std::string refusalsStatus(const std::vector<AddRefusal>& refused)
{
    if (refused.empty())
        return {};
    std::string text = "Status: Not added: ";
    text += displayText(modFiles::GetFileName(refused.front().path));
    if (refused.size() == 1) {
        text += " (";
        text += addNoteText(refused.front().note);
        text += ").";
        return text;
    }
    text += " and ";
    text += std::to_string(refused.size() - 1);
    text += " more (see the report).";
    return text;
}

std::string refusalsReport(const std::vector<AddRefusal>& refused, std::chrono::seconds time)
{
    std::string lines;
    for (std::size_t k = 0; k < refused.size() && k < kRefusalsNamed; ++k) {
        std::string line = "] [!] Not added: '";
        line += displayText(refused[k].path);
        line += "' (";
        line += addNoteText(refused[k].note);
        line += ")";
        lines += ReportLine(time, line);
    }
    if (refused.size() > kRefusalsNamed) {
        std::string line = "] [!] ";
        line += std::to_string(refused.size() - kRefusalsNamed);
        line += " more not added.";
        lines += ReportLine(time, line);
    }
    return lines;
}
