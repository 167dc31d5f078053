#pragma once

#include "matching/DisplayText.h"

#include <chrono>
#include <string>
#include <string_view>

// The report's line end.
inline constexpr char kCrLf[] = "\r\n";

// The time of day (seconds since midnight) as a report stamp shows it: hh:mm:ss on the 24-hour clock; empty
// for a time outside the day.
[[nodiscard]] std::string ReportTime(std::chrono::seconds time);

// A time-stamped report line: "[", the time, then literalAndMessage (which begins with "]"), then CR LF.
[[nodiscard]] std::string ReportLine(std::chrono::seconds time, std::string_view literalAndMessage);

// The line the window's report shows under an operation's error line: "\t   > Cause: ", the cause (the whole
// message when the system named no cause), CR LF.
[[nodiscard]] std::string FailureCauseLine(std::string_view cause, std::string_view message);

// What the loader reports of an entry whose file it cannot decode, before its time stamp:
// "] [!] Error loading file'<entry text>'!".
[[nodiscard]] std::string LoadErrorMessage(const std::string& entryText);

// The run's line for an entry whose file cannot be opened, after the loader's own: "[!] Error: Can't open
// file '<path>'!" CR LF.
[[nodiscard]] std::string CantOpenLine(const std::string& nativePath);
