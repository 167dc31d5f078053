#pragma once

#include <cstdint>
#include <string>

// Why a start check refused a run.
enum class RunRefusal
{
    None,
    NoSourceTextures,
    NoMatchTextures,
    InvalidMirrorFolder,
    InvalidOutputFolder,
};

// How a click on Start ended.
struct RunOutcome
{
    enum class End
    {
        Refused, // a start check failed; nothing changed
        Finished,
        Aborted,
        // The click was the Stop of a run in progress; that run's own click reports how it ended.
        StopClick,
    };

    End end = End::Refused;
    RunRefusal refusal = RunRefusal::None;
    // Refused: the message the user was shown (UTF-8).
    std::string refusalMessage;
    // As the run's summary gave them.
    int64_t scanned = 0;
    int32_t matches = 0;
    int64_t errors = 0;
    // Copies that kept the file already in the output folder, as the user chose: skips, not errors.
    int64_t kept = 0;
};
