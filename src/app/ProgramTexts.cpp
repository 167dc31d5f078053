#include "app/ProgramTexts.h"

#include "QuillonVersion.h"

namespace {

// Where an installed copy keeps its documentation.
#ifdef _WIN32
constexpr char kDocumentation[] = "README.txt, beside quillon.exe";
#else
constexpr char kDocumentation[] = "the manual pages quillon(1) and quillon-match(1) (man quillon)";
#endif

} // namespace

std::string usageText()
{
    return std::string("Usage: quillon [--help | --version]\n"
                       "Opens the window that finds which PNG textures of a Source set show the same picture as\n"
                       "textures of a Match set, and reports, renames, copies or deletes the matched files.\n"
                       "  --help     prints this text and ends\n"
                       "  --version  prints the version and the licence and ends\n"
                       "The same matching without a window: quillon-match --help.\n"
                       "Documentation: ")
        + kDocumentation + ".\n";
}

std::string aboutText()
{
    return std::string("Quillon ") + kQuillonVersion + "\n\n" + kQuillonLicenceNotice
        + "\nDocumentation: " + kDocumentation + ".\nPress F1 in the window to see this again.\n";
}
