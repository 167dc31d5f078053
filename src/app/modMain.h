#pragma once

class QTemporaryDir;

// The program entry: the application object, the main window shown, the event loop. Returns the exit code.
int Main(int argc, char** argv);

// Qt's own dialogs remember folders and column widths in the user's settings. The program keeps nothing from
// one start to the next, so they keep them in the given folder, which lives as long as the process.
void keepToolkitSettingsIn(const QTemporaryDir& folder);
