#pragma once

#include <string>
#include <vector>

// What a command-line program gets from the system, in the libraries' terms.
namespace platform {

// The program's arguments after its name, as UTF-8 on Windows (from the wide command line: the narrow argv
// there is in the code page and loses other names) and as the bytes given elsewhere.
std::vector<std::string> programArguments(int argc, char** argv);

// Standard output takes bytes as they are (Windows would turn "\n" into "\r\n" in a picture).
void binaryStandardOutput();

} // namespace platform
