#pragma once

#include "files/FilePrimitives.h"
#include "files/OperationSteps.h"
#include "files/modFiles.h"

#include <string>

// Copy, rename and delete over a platform's primitives: the order of their steps and their rules, once.
namespace modFiles::detail {

// Copies source into the folder or onto the file destination through a temporary file (see ShellCopyFile).
FileResult copyFile(FilePrimitives& fs, const std::string& source, const std::string& destination, bool ask,
    ReplaceQuestion* question, const FileExpectation& expected);
// Renames source to destination, never replacing another file; a change of letter case only is carried out.
FileResult renamePath(
    FilePrimitives& fs, const std::string& source, const std::string& destination, const FileExpectation& expected);
// Moves path to the trash.
FileResult trashFile(FilePrimitives& fs, const std::string& path, const FileExpectation& expected);

} // namespace modFiles::detail
