#include "tools/quillon-match/QuillonMatch.h"

#include "lists/TextureList.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "matching/MatchRun.h"
#include "png/cPNG.h"
#include "tools/quillon-match/CliArguments.h"
#include "tools/quillon-match/CliPathArguments.h"
#include "tools/quillon-match/CliProgressLine.h"
#include "tools/quillon-match/CliRunHost.h"
#include "tools/quillon-match/CliRuns.h"
#include "tools/quillon-match/CliTextureAdder.h"
#include "tools/quillon-match/FdOutputBuffer.h"
#include "tools/quillon-match/StopSignals.h"

#include "QuillonVersion.h"

namespace {

// A report that did not all reach standard output is an error of its own (a stop signal keeps its status).
int withWriteCheck(int status, std::ostream& out, std::ostream& err)
{
    const std::string failure = writeFailure(out);
    if (failure.empty())
        return status;
    err << "quillon-match: cannot write the report: " << failure << '\n';
    return stopSignalReceived() && status != 0 ? status : 1;
}

// 0 finished without errors, 1 finished with errors, 2 refused, 128 + N stopped by signal N (or by a failed
// write: see withWriteCheck).
int exitStatusOf(const RunOutcome& outcome)
{
    switch (outcome.end) {
    case RunOutcome::End::Refused:
        return 2;
    case RunOutcome::End::Finished:
        return outcome.errors > 0 ? 1 : 0;
    case RunOutcome::End::Aborted:
    case RunOutcome::End::StopClick:
        break;
    }
    return stoppedStatus();
}

// A refused start in the command line's words.
std::string refusalText(const RunOutcome& outcome, const CliArguments& arguments)
{
    switch (outcome.refusal) {
    case RunRefusal::NoSourceTextures:
        return "no PNG files to match: --source names none";
    case RunRefusal::NoMatchTextures:
        return "no PNG files to match against: --match names none";
    case RunRefusal::InvalidMirrorFolder:
        return "--mirror '" + arguments.mirror + "' is not a folder";
    case RunRefusal::InvalidOutputFolder:
        if (!arguments.outputGiven)
            return "--operation copy needs --output DIR";
        return "--output '" + arguments.output + "' is not a folder";
    case RunRefusal::None:
        break;
    }
    return outcome.refusalMessage;
}

} // namespace

int quillonMatchMain(const std::vector<std::string>& args, const std::string& workingFolder, std::ostream& out,
    std::ostream& err, const CliTerminal& terminal, const std::function<void(int)>& endProgram)
{
    CliArguments arguments;
    const std::string problem = parseCliArguments(args, arguments);
    if (arguments.help) {
        out << cliUsage();
        return withWriteCheck(0, out, err);
    }
    if (arguments.version) {
        out << "quillon-match " << kQuillonVersion << '\n' << kQuillonLicenceNotice;
        return withWriteCheck(0, out, err);
    }
    if (!problem.empty()) {
        err << "quillon-match: " << problem << "\nTry 'quillon-match --help'.\n";
        return 2;
    }
    if (arguments.runsCommand != RunsCommand::None) {
        const int status = runRunsCommand(arguments, out, err);
        out.flush();
        return withWriteCheck(status, out, err);
    }

    if (const std::string failure = writeFailure(out); !failure.empty()) {
        err << "quillon-match: cannot write the report: " << failure << '\n';
        return 1; // before anything is done
    }
    std::vector<std::string> sourcePaths;
    std::vector<std::string> matchPaths;
    ListReading reading;
    reading.nullSeparated = arguments.nullInput;
    for (const auto& [given, paths] :
        {std::pair{&arguments.sources, &sourcePaths}, std::pair{&arguments.matches, &matchPaths}}) {
        const std::string pathProblem = expandPathArguments(*given, workingFolder, *paths, reading);
        if (!pathProblem.empty()) {
            err << "quillon-match: " << pathProblem << '\n';
            return stopSignalReceived() ? stoppedStatus() : 2;
        }
    }

    // Both lists are filled at once (listing folders and reading signatures is mostly waiting on the file
    // system); what each has to say is written out in the order of a one-by-one add.
    const auto addingStart = std::chrono::steady_clock::now();
    CliProgressLine progress(err, (terminal.errIsTerminal && !arguments.quiet) || arguments.progress, terminal.columns);
    std::atomic<std::size_t> filesListed{0};
    TextureList sourceList(0);
    TextureList matchList(1);
    const auto addList = [&](TextureList& list, const std::vector<std::string>& paths) {
        std::vector<std::string> notes;
        CliTextureAdder adder(list, arguments.recursive, arguments.followAllLinks, arguments.jobs,
            [&notes](const std::string& text) { notes.push_back(text); });
        adder.countFilesInto(&filesListed);
        adder.addPaths(paths);
        return notes;
    };
    std::vector<std::string> matchNotes;
    std::vector<std::string> sourceNotes;
    {
        const CliListingTicker ticker(progress, filesListed);
        // What either addition could not have (memory, a thread) ends the program once both are over.
        std::exception_ptr matchFailure;
        std::thread matchAdding([&] {
            try {
                matchNotes = addList(matchList, matchPaths);
            } catch (...) {
                matchFailure = std::current_exception();
            }
        });
        try {
            sourceNotes = addList(sourceList, sourcePaths);
        } catch (...) {
            matchAdding.join();
            throw;
        }
        matchAdding.join();
        if (matchFailure)
            std::rethrow_exception(matchFailure);
    }
    progress.erase();
    for (const std::vector<std::string>* notes : {&sourceNotes, &matchNotes}) {
        for (const std::string& text : *notes)
            err << "quillon-match: " << text << '\n';
    }

    const double addingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - addingStart).count();
    // The report, unless records of the matches (or a dry run's plans) take its place.
    const bool reportShown = arguments.format == CliFormat::Report && !arguments.dryRun;
    CliRunHost host(reportShown ? &out : nullptr, err, progress, terminal.outIsTheSameTerminal, arguments.overwrite);
    host.setRecords(
        reportShown ? nullptr : &out, arguments.format, arguments.nullSeparated, arguments.dryRun, workingFolder);
    FastRunOptions fastOptions;
    fastOptions.jobs = arguments.jobs;
    fastOptions.releaseMemory = !endProgram;
    fastOptions.onDecoding = [&host](std::size_t done, std::size_t total) { host.showDecoding(done, total); };
    fastOptions.onMatch = [&host](const std::string& source, const std::string& match, bool ok) {
        host.recordMatch(source, match, ok);
    };
    if (std::getenv("QUILLON_MATCH_STATS") != nullptr) {
        // For the benchmark: where the time went.
        fastOptions.onStats = [&err, addingSeconds](const FastRunStats& stats) {
            err << "stats: adding-s " << addingSeconds << " files " << stats.distinctFiles << " decodes "
                << stats.decodes << " digest-tests " << stats.digestTests << " pixel-comparisons "
                << stats.pixelComparisons << " peak-kept-MiB " << (stats.peakKeptBytes >> 20) << " source-s "
                << stats.sourceSeconds << " match-s " << stats.matchSeconds << " pairs-s " << stats.pairSeconds
                << " walk-s " << stats.walkSeconds << '\n';
        };
    }
    // The window's own run, in Turbo Mode throughout.
    cPNG decoder;
    MatchRun run(host, sourceList, matchList, decoder);
    run.useFastRun(fastOptions);
    const RunOutcome outcome = run.cmdStart_Click(runOptionsFor(runSettingsFor(arguments)));
    host.endProgressLine();
    if (outcome.end == RunOutcome::End::Refused)
        err << "quillon-match: " << refusalText(outcome, arguments) << '\n';
    else if (arguments.format == CliFormat::Json) {
        const long long failed = host.failedOperations();
        out << summaryJson(RunSummary{outcome.scanned, outcome.matches, failed, outcome.errors - failed,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - addingStart).count()});
    }
    out.flush();
    const int status = withWriteCheck(exitStatusOf(outcome), out, err);
    if (endProgram)
        endProgram(status);
    return status;
}
