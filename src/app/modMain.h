#pragma once

// The program entry: the application object, the main window shown, the event loop. Returns the exit code.
int Main(int argc, char** argv);
