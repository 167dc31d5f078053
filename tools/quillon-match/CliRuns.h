#pragma once

#include "tools/quillon-match/CliArguments.h"

#include <ostream>

// --undo, --list-runs and --forget-run: what quillon-match does with the journals of earlier runs. Returns the
// exit status: 0 done (an undo that took every step back), 1 an undo that left a step alone or failed one, or
// a journal that could not be removed, 2 no such journal or no runs folder.
[[nodiscard]] int runRunsCommand(const CliArguments& arguments, std::ostream& out, std::ostream& err);
