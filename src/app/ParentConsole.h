#pragma once

// The window program has no console of its own on Windows (a program of the GUI subsystem): typed into a
// console without redirection, it has no standard output, so what --version or --help prints goes nowhere.
// Then this attaches standard output to the console of the program that started it. Where the output is
// redirected (a file, a pipe), and on other systems, it leaves everything as it is.
void printIntoParentConsole();
