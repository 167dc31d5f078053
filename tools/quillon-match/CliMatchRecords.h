#pragma once

#include "matching/CsvField.h"
#include "matching/OperationPlan.h"
#include "tools/quillon-match/CliArguments.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

// A file operation step as a command line tells it: what it does, the paths it uses, and (for a dry run)
// why it cannot succeed as the files stand.
struct PlannedAction
{
    std::string verb; // "rename", "copy", "replace", "trash", "missing"
    std::vector<std::string> paths; // the file acted on, then the file made or replaced
    std::string obstacle; // empty when the step can go ahead
};

// What the steps planned so far would have done to the files (a dry run touches none): the paths they
// would have made and those they would have taken away.
struct PlannedFiles
{
    std::set<std::string> made;
    std::set<std::string> gone;
};

// The steps of plan, each with the paths it uses, looked at as the files stand now and as the steps planned
// before would have left them (planned, which this plan's steps are added to; nothing is touched). A copy onto
// an existing file is a "replace" (the old file goes to the trash) or, when the copy may not replace, bound to
// fail; a file to act on that is missing (a mirror file, a file an earlier match renamed) is a "missing" step.
// The first step bound to fail ends the list, as it would end the operation.
[[nodiscard]] std::vector<PlannedAction> planActions(const OperationPlan& plan, bool overwrite, PlannedFiles& planned);

// What one match did (or, in a dry run, would do), as written per match on standard output.
struct MatchRecord
{
    std::string source;
    std::string match;
    std::vector<PlannedAction> actions;
    std::string outcome; // "ok", "failed", "planned", "bound-to-fail"
    std::string cause; // why it failed; empty when it did not
};

// The counts of a whole run for the last line of --format json.
struct RunSummary
{
    long long scanned = 0;
    long long matched = 0;
    long long failed = 0; // matches whose operation failed
    long long skipped = 0; // textures that could not be opened
    double seconds = 0;
};

// text as a JSON string: quotes, backslashes and control characters escaped, and each byte that is not part
// of a UTF-8 character as \udcHH (how Python's surrogateescape decodes it).
[[nodiscard]] std::string jsonString(const std::string& text);

// The record in the chosen format (json, csv, or the dry run's text for report), with its line end.
[[nodiscard]] std::string recordText(const MatchRecord& record, CliFormat format);
// The first line of --format csv.
[[nodiscard]] std::string csvHeader();
[[nodiscard]] std::string summaryJson(const RunSummary& summary);
