#pragma once

#include <string>
#include <vector>

// How list files are read.
struct ListReading
{
    // Names each ended by NUL instead of lines.
    bool nullSeparated = false;
    // Standard input was read as a list already ("@-" is given once in all).
    bool standardInputTaken = false;
};

// The PATH arguments of one list, checked before anything is added: each must exist, and each @FILE must be
// a readable list file (see readListFile); "@-" and "@/dev/stdin" read standard input. A list file is read as
// an editor writes it: UTF-8 with or without a byte-order mark, LF or CR LF line ends; empty lines are skipped
// and relative lines are taken from the list file's folder (standard input's from the working folder).
// Fills paths with absolute paths, a list file's lines in its place. Returns an empty text on success, else
// what is wrong, naming the argument (and the list file and line it came from).
[[nodiscard]] std::string expandPathArguments(const std::vector<std::string>& arguments,
    const std::string& workingFolder, std::vector<std::string>& paths, ListReading& reading);

// Why nothing can be reached at the absolute path full (links followed), in the system's words, or an empty
// text when something is there.
[[nodiscard]] std::string missingPathProblem(const std::string& full);
