#pragma once

#include "support/TempFolder.h"

#include <cstdlib>
#include <string>

// Points the trash that deletes go to at a test's own data folder (XDG_DATA_HOME), and back. On Windows deletes
// go to the Recycle Bin, which the variable must not move: Wine would read a Windows path there as its own and
// fall back to the user's trash. There each test program is given a data folder of its own instead, emptied
// here so that a test starts with the names free.
inline void setTrashHome([[maybe_unused]] const std::string& dataHome)
{
#ifdef _WIN32
    emptyTestTrash();
#else
    (void)::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
#endif
}

inline void clearTrashHome()
{
#ifndef _WIN32
    (void)::unsetenv("XDG_DATA_HOME");
#endif
}
