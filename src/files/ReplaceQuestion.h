#pragma once

#include <string>

namespace modFiles {

// Answers "replace the existing file?" before a copy that was told to ask replaces a file. The window asks the
// user with a Yes/No box; tests and the command-line tool answer themselves.
class ReplaceQuestion
{
public:
    virtual ~ReplaceQuestion() = default;

    // True lets the copy of source replace the existing target; both are native paths.
    [[nodiscard]] virtual bool confirmReplace(const std::string& source, const std::string& target) = 0;
};

} // namespace modFiles
