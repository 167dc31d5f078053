#include "matching/ResetTextureStates.h"

#include "lists/TextureList.h"

void ResetEntryStates(TextureList& list)
{
    const int32_t count = list.EntryCount();
    for (int32_t position = 1; position <= count; ++position) {
        TextureEntry& entry = *list.EntryAt(position);
        if (entry.ImageKey() == StateKey::Img)
            continue;
        if (entry.ImageKey() != StateKey::Dir)
            entry.setImageKey(StateKey::Img);
        entry.setBold(false);
        entry.setForeColor(kWindowTextColor);
    }
}

void ResetTextureStates(TextureList& source, TextureList& match, ResetFeedback& feedback)
{
    feedback.setStatusText(kResetStatusText);
    feedback.setBusyPointer(true);
    feedback.appendReport(kResetReportStart);
    ResetEntryStates(source);
    ResetEntryStates(match);
    feedback.appendReport(kResetReportEnd);
    feedback.setBusyPointer(false);
}
