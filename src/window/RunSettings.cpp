#include "window/RunSettings.h"

#include "matching/modCompareImage.h"

OperationAllows operationAllows(OperationKind operation)
{
    OperationAllows allows;
    switch (operation) {
    case OperationKind::Report:
        break;
    case OperationKind::Convert:
        allows.outputFolder = true;
        break;
    case OperationKind::Copy:
        allows.outputFolder = true;
        allows.multipleMatches = false;
        break;
    case OperationKind::Delete:
        allows.applyMirror = false;
        allows.multipleMatches = false;
        break;
    }
    return allows;
}

std::string operationPanelText(OperationKind operation)
{
    return std::string("Operation: ") + operationName(operation);
}

std::string flagsText(const RunSettings& settings)
{
    std::string list;
    const auto add = [&list](const char* flag) { list += list.empty() ? flag : std::string(" + ") + flag; };
    if (settings.multipleMatches)
        add("MULTIPLE");
    if (settings.ignoreStretch)
        add("IGNORE");
    if (settings.applyMirror)
        add("MIRROR");
    return "Flags: " + (list.empty() ? std::string("NONE") : list);
}

RunOptions runOptionsFor(const RunSettings& settings)
{
    const OperationAllows allows = operationAllows(settings.operation);
    RunOptions options;
    options.operation = settings.operation;
    options.applyMirrorChecked = settings.applyMirror;
    options.applyMirrorEnabled = allows.applyMirror;
    options.mirrorFolderText = settings.mirrorFolder;
    options.outputFolderText = settings.outputFolder;
    options.multipleMatchesChecked = settings.multipleMatches;
    options.multipleMatchesEnabled = allows.multipleMatches;
    options.ignoreStretch = settings.ignoreStretch;
    options.tolerance = toleranceFromSlider(settings.tolerance);
    options.flagsText = flagsText(settings);
    return options;
}
