#include "lists/StateKey.h"

#include <array>

namespace {

constexpr std::array<std::string_view, kStateKeyCount> kKeyTexts
    = {"DIR", "IMG", "MATCH", "MISMATCH", "NEXT", "NEXTMATCH", "NEXT_M_MATCH", "M_MATCH", "ERROR"};

} // namespace

std::string_view stateKeyText(StateKey key)
{
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyTexts.size() ? kKeyTexts[i] : std::string_view{};
}

std::optional<StateKey> stateKeyFromText(std::string_view text)
{
    for (std::size_t i = 0; i < kKeyTexts.size(); ++i) {
        if (kKeyTexts[i] == text)
            return static_cast<StateKey>(i);
    }
    return std::nullopt;
}
