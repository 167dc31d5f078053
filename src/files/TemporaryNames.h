#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The hidden temporaries the file services make beside their targets: a copy being written (".part"), a file
// under a private name while an operation checks it (".rename"), a trash record being reserved. Their names
// carry the process that made them and a check of their own, so that a later process tells the ones a killed
// process left from any name a user could have chosen.
namespace modFiles::detail {

inline constexpr std::string_view kCopySuffix = ".part";
inline constexpr std::string_view kPrivateSuffix = ".rename";

// ".quillon-<pid>-<16 hex digits>" followed by suffix; the last 8 digits check the rest.
[[nodiscard]] std::string temporaryName(std::string_view suffix);
// The name temporaryName gives in the process pid for the random number random.
[[nodiscard]] std::string temporaryNameFor(std::uint64_t pid, std::uint32_t random, std::string_view suffix);
// The process that made name, when name is exactly one that temporaryName gives with suffix; else nothing.
[[nodiscard]] std::optional<std::uint64_t> makerOf(std::string_view name, std::string_view suffix);

// This process, and whether another one has ended (FilePrimitives.cpp, FilePrimitivesWin.cpp).
[[nodiscard]] std::uint64_t currentProcessId();
[[nodiscard]] bool processEnded(std::uint64_t pid);

} // namespace modFiles::detail
