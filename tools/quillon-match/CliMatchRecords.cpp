#include "tools/quillon-match/CliMatchRecords.h"

#include "files/FileStamp.h"
#include "files/modFiles.h"

#include <algorithm>
#include <cstdio>

namespace {

// The length of the UTF-8 character at text[at], or 0 when the bytes there are none (overlong forms,
// surrogates and values past U+10FFFF included).
std::size_t utf8Length(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

std::string hexEscape(const char* form, unsigned value)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, form, value);
    return escaped;
}

std::string jsonList(const std::vector<std::string>& items)
{
    std::string list = "[";
    for (const std::string& item : items) {
        if (list.size() > 1)
            list += ',';
        list += jsonString(item);
    }
    list += ']';
    return list;
}

std::vector<std::string> actedOn(const MatchRecord& record)
{
    std::vector<std::string> paths;
    for (const PlannedAction& action : record.actions) {
        for (const std::string& path : action.paths) {
            if (paths.empty() || paths.back() != path)
                paths.push_back(path);
        }
    }
    return paths;
}

std::string dryRunText(const MatchRecord& record)
{
    std::string text = record.source + "\n  matches " + record.match + "\n";
    for (const PlannedAction& action : record.actions) {
        text += "  " + action.verb;
        for (std::size_t k = 0; k < action.paths.size(); ++k)
            text += (k == 0 ? " " : " -> ") + action.paths[k];
        if (!action.obstacle.empty())
            text += "\n    bound to fail: " + action.obstacle;
        text += "\n";
    }
    return text;
}

} // namespace

std::vector<PlannedAction> planActions(const OperationPlan& plan, bool overwrite, PlannedFiles& planned)
{
    std::vector<PlannedAction> actions;
    const auto exists = [&](const std::string& path) {
        return planned.made.count(path) > 0
            || (planned.gone.count(path) == 0 && modFiles::findFile(path).kind != modFiles::FoundFile::Kind::Missing);
    };
    const auto make = [&](const std::string& path) {
        planned.made.insert(path);
        planned.gone.erase(path);
    };
    const auto takeAway = [&](const std::string& path) {
        planned.gone.insert(path);
        planned.made.erase(path);
    };
    for (const PlannedStep& step : plan.steps) {
        PlannedAction action;
        if (!exists(step.path)) {
            actions.push_back(PlannedAction{"missing", {step.path}, "there is no file " + step.path});
            break;
        }
        switch (step.kind) {
        case PlannedStep::Kind::Copy: {
            const std::string into = step.destination + modFiles::GetFileName(step.path);
            const bool taken = exists(into);
            action.verb = taken ? "replace" : "copy";
            action.paths = {step.path, into};
            if (step.destination.empty())
                action.obstacle = "there is no output folder";
            else if (taken && !step.replaceWithoutAsking && !overwrite)
                action.obstacle = into + " already exists and --overwrite is not given";
            else
                make(into);
            break;
        }
        case PlannedStep::Kind::Rename: {
            action.verb = "rename";
            action.paths = {step.path, step.destination};
            const modFiles::FileResult result = modFiles::CanRename(step.path, modFiles::GetFileName(step.destination));
            if (planned.made.count(step.destination) > 0)
                action.obstacle = step.destination + " would be there already, made by an earlier match";
            else if (!result.ok && planned.gone.count(step.destination) == 0)
                action.obstacle = result.message;
            else {
                takeAway(step.path);
                make(step.destination);
            }
            break;
        }
        case PlannedStep::Kind::Trash:
            action.verb = "trash";
            action.paths = {step.path};
            takeAway(step.path);
            break;
        }
        const bool blocked = !action.obstacle.empty();
        actions.push_back(std::move(action));
        if (blocked)
            break; // the first step that fails ends the operation
    }
    return actions;
}

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8Length(text, at);
        if (length == 0) {
            quoted += hexEscape("\\udc%02x", byte);
            ++at;
            continue;
        }
        if (byte == '"' || byte == '\\')
            quoted += std::string("\\") + static_cast<char>(byte);
        else if (byte == '\n')
            quoted += "\\n";
        else if (byte == '\t')
            quoted += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            quoted += hexEscape("\\u%04x", byte);
        else
            quoted.append(text, at, length);
        at += length;
    }
    return quoted + "\"";
}

std::string csvHeader()
{
    return "source,match,outcome,cause,acted_on\r\n";
}

std::string recordText(const MatchRecord& record, CliFormat format)
{
    const std::vector<std::string> paths = actedOn(record);
    switch (format) {
    case CliFormat::Json:
        return "{\"source\":" + jsonString(record.source) + ",\"match\":" + jsonString(record.match)
            + ",\"acted_on\":" + jsonList(paths) + ",\"outcome\":" + jsonString(record.outcome)
            + ",\"cause\":" + (record.cause.empty() ? std::string("null") : jsonString(record.cause)) + "}\n";
    case CliFormat::Csv: {
        std::string line = csvField(record.source) + "," + csvField(record.match) + "," + csvField(record.outcome) + ","
            + csvField(record.cause);
        for (const std::string& path : paths) {
            line += ',';
            line += csvField(path);
        }
        line += "\r\n";
        return line;
    }
    case CliFormat::Report:
    case CliFormat::Pairs:
        break;
    }
    return dryRunText(record);
}

std::string summaryJson(const RunSummary& summary)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", summary.seconds);
    return "{\"summary\":true,\"scanned\":" + std::to_string(summary.scanned)
        + ",\"matched\":" + std::to_string(summary.matched) + ",\"failed\":" + std::to_string(summary.failed)
        + ",\"skipped\":" + std::to_string(summary.skipped)
        + ",\"errors\":" + std::to_string(summary.failed + summary.skipped) + ",\"seconds\":" + seconds + "}\n";
}
