#pragma once

#include <string>
#include <vector>

// The PATH arguments of one list, checked before anything is added: each must exist, and each @FILE must be
// a readable list file. A list file is read as an editor writes it: UTF-8 with or without a byte-order mark,
// LF or CR LF line ends; empty lines are skipped and relative lines are taken from the list file's folder.
// Fills paths with absolute paths, a list file's lines in its place. Returns an empty text on success, else
// what is wrong, naming the argument (and the list file and line it came from).
[[nodiscard]] std::string expandPathArguments(
    const std::vector<std::string>& arguments, const std::string& workingFolder, std::vector<std::string>& paths);
