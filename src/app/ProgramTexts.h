#pragma once

#include <string>

// What the program says about itself: the usage that --help prints, and the About box's text (version,
// licence, where the documentation is).
[[nodiscard]] std::string usageText();
[[nodiscard]] std::string aboutText();
