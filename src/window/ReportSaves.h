#pragma once

#include <string>
#include <string_view>

// What saving from the report's menu proposes and reports. what is "Report" or "Pairs"; paths are shown as
// the report shows them.

// "Quillon Report 2027-01-04 21.40.txt": a name of its own for each save, that sorts by time. minuteStamp is
// the local time as "yyyy-MM-dd HH.mm".
[[nodiscard]] std::string proposedSaveName(
    const std::string& what, const std::string& minuteStamp, const std::string& extension);
// After the bracketed time: "] Report saved to 'path'.".
[[nodiscard]] std::string savedReportText(const std::string& what, const std::string& shownPath);
// The whole line of a failed save: "[!] Error: Can't save the report to 'path': reason" and CR LF.
[[nodiscard]] std::string saveFailedLine(
    const std::string& what, const std::string& shownPath, const std::string& reason);
// A rule of the report: one character, "=" or "-", repeated, eight or more of it. The pane fits such lines to
// its width and copies them whole.
[[nodiscard]] bool isReportRule(std::u16string_view line);
