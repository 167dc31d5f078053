#pragma once

#include <string>

// A run button's caption with its access key marked ("&Start"): Alt+S starts and stops, Alt+P pauses, Alt+R
// resumes (the list buttons that share R are disabled then). Any other caption is kept as it is.
[[nodiscard]] std::string withAccessKey(const std::string& caption);

// The report toggle's keyboard shortcut (Qt's portable text). Its caption "R" carries no access key: Alt+R is
// Remove on the Source list and Resume. The toggle's tooltip names it on a second line.
inline constexpr char kReportToggleShortcut[] = "Ctrl+R";
