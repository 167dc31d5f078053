#pragma once

#include "support/TempFolder.h"

// A home of the test program's own: HOME and the XDG data, config, cache and state folders point into a fresh
// temporary folder while it lives, so that no test (nor the toolkit's file dialog, nor a program a test starts)
// writes settings, caches or trash into the user's own. On Windows only %LOCALAPPDATA% (the runs' journals)
// moves: under Wine the program's environment does not move the Recycle Bin, which the test registration gives
// a folder of the build's own, and the settings and the dialogs' state go to the registry of a prefix that
// every run makes anew.
class TestHome final
{
public:
    TestHome();

private:
    TempFolder m_folder;
};
