#pragma once

#include <QString>
#include <QTime>

#include <string>

// The report's line end.
inline constexpr char kCrLf[] = "\r\n";

// The time as a report stamp shows it: hh:mm:ss on the 24-hour clock.
[[nodiscard]] QString ReportTime(const QTime& time);

// A time-stamped report line: "[", the time, then literalAndMessage (which begins with "]"), then CR LF.
[[nodiscard]] QString ReportLine(const QTime& time, const QString& literalAndMessage);

// The line the window's report shows under an operation's error line: "\t   > Cause: ", the cause (the whole
// message when the system named no cause), CR LF.
[[nodiscard]] QString FailureCauseLine(const QString& cause, const QString& message);

// Display text of a native path or name; the bytes themselves are never converted back.
[[nodiscard]] QString displayText(const std::string& nativeBytes);

// What the loader reports of an entry whose file it cannot decode, before its time stamp:
// "] [!] Error loading file'<entry text>'!".
[[nodiscard]] QString LoadErrorMessage(const std::string& entryText);

// The run's line for an entry whose file cannot be opened, after the loader's own: "[!] Error: Can't open
// file '<path>'!" CR LF.
[[nodiscard]] QString CantOpenLine(const std::string& nativePath);
