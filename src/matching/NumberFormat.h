#pragma once

#include <string>

// The separators of the numbers the run shows that depend on the locale (UTF-8): the window takes its
// locale's, the command line keeps these fixed ones.
struct NumberFormat
{
    std::string decimalPoint = ".";
    std::string groupSeparator = ",";
};
