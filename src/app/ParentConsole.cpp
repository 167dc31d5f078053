#include "app/ParentConsole.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

void printIntoParentConsole()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
        return; // redirected: the output goes where it was sent
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from no console (a shortcut, the Explorer)
    if (std::freopen("CONOUT$", "w", stdout) == nullptr)
        return;
    // The console has shown its prompt already: the text starts on a line of its own.
    std::fputs("\n", stdout);
}
#else
void printIntoParentConsole() { }
#endif
