#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Where the program's output goes, as far as a progress line cares.
struct CliTerminal
{
    bool errIsTerminal = false;
    bool outIsTheSameTerminal = false; // standard output shows on standard error's terminal
    int columns = 0; // the terminal's width, 0 when not known
};

// quillon-match's whole program: args without the program name, the working folder for relative paths.
// Returns the exit status: 0 finished without errors, 1 finished with errors or out could not take the whole
// report, 2 bad arguments or a refused start, 128 + N stopped by signal N (130 when stopped otherwise). endProgram,
// when given, is called with that status once everything is written and before the run's tables and lists are taken
// apart, so that a program can end there at once.
int quillonMatchMain(const std::vector<std::string>& args, const std::string& workingFolder, std::ostream& out,
    std::ostream& err, const CliTerminal& terminal, const std::function<void(int)>& endProgram = {});
