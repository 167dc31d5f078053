#pragma once

#include <string_view>

class TextureList;

// What the reset shows while it runs; the window implements it on its status bar, pointer and report pane.
class ResetFeedback
{
public:
    virtual ~ResetFeedback() = default;
    // Text of the status panel "STATUS".
    virtual void setStatusText(std::string_view text) = 0;
    // The screen-wide busy pointer on (true) or back to the default (false).
    virtual void setBusyPointer(bool busy) = 0;
    // Appends text to the end of the report, exactly as given (no time stamp, no added line end).
    virtual void appendReport(std::string_view text) = 0;
};

inline constexpr std::string_view kResetStatusText = "Status: Preparing...";
inline constexpr std::string_view kResetReportStart = "> Resetting texture states...";
inline constexpr std::string_view kResetReportEnd = " Done!\r\n";

// Gives every entry of one list that is not at "IMG" the not-yet-examined look: key "IMG" (folder entries keep
// "DIR"), not bold, window-text colour. Entries at "IMG" are left alone, whatever their style.
void ResetEntryStates(TextureList& list);

// The reset before a run: status text, busy pointer, report line around ResetEntryStates of both lists, then
// the default pointer again. Runs no events.
void ResetTextureStates(TextureList& source, TextureList& match, ResetFeedback& feedback);
