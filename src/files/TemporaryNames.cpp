#include "files/TemporaryNames.h"

#include <cstdio>
#include <random>

namespace modFiles::detail {

namespace {

constexpr std::string_view kPrefix = ".quillon-";
constexpr std::size_t kHexDigits = 16;

// The check digits of a name's process id and random part (FNV-1a, folded to 32 bits).
std::uint32_t checkOf(std::string_view pidAndRandom)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : pidAndRandom) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::string hex8(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

} // namespace

std::string temporaryNameFor(std::uint64_t pid, std::uint32_t random, std::string_view suffix)
{
    const std::string pidAndRandom = std::to_string(pid) + "-" + hex8(random);
    return std::string(kPrefix) + pidAndRandom + hex8(checkOf(pidAndRandom)) + std::string(suffix);
}

std::string temporaryName(std::string_view suffix)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    return temporaryNameFor(currentProcessId(), static_cast<std::uint32_t>(random()), suffix);
}

std::optional<std::uint64_t> makerOf(std::string_view name, std::string_view suffix)
{
    if (name.size() <= kPrefix.size() + suffix.size() + kHexDigits + 2 || !name.starts_with(kPrefix)
        || !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 19 || middle.size() != dash + 1 + kHexDigits
        || middle[0] == '0')
        return std::nullopt;
    std::uint64_t pid = 0;
    for (std::size_t k = 0; k < dash; ++k) {
        if (middle[k] < '0' || middle[k] > '9')
            return std::nullopt;
        pid = pid * 10 + static_cast<std::uint64_t>(middle[k] - '0');
    }
    for (const char c : middle.substr(dash + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    if (middle.substr(dash + 1 + 8) != hex8(checkOf(middle.substr(0, dash + 1 + 8))))
        return std::nullopt;
    return pid;
}

} // namespace modFiles::detail
