#include "app/ParentConsole.h"
#include "app/ProgramTexts.h"
#include "app/modMain.h"
#include "platform/AllocatorArenas.h"

#include "QuillonVersion.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before Qt starts, so that it works without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        printIntoParentConsole();
        std::printf("quillon %s\n%s", kQuillonVersion, kQuillonLicenceNotice);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printIntoParentConsole();
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    limitAllocatorArenas();
    return Main(argc, argv);
}
