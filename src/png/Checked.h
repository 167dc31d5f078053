#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

// Overflow-checked arithmetic for sizes taken from untrusted headers: an empty result instead of a wrap.
template <typename T>
requires std::is_integral_v<T>
[[nodiscard]] constexpr std::optional<T> checkedMul(T a, T b)
{
    T result{};
    if (__builtin_mul_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

template <typename T>
requires std::is_integral_v<T>
[[nodiscard]] constexpr std::optional<T> checkedAdd(T a, T b)
{
    T result{};
    if (__builtin_add_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

// Chains over optionals, so a size formula stays one readable expression.
template <typename T> [[nodiscard]] constexpr std::optional<T> checkedMul(std::optional<T> a, T b)
{
    return a ? checkedMul(*a, b) : std::nullopt;
}

template <typename T> [[nodiscard]] constexpr std::optional<T> checkedAdd(std::optional<T> a, T b)
{
    return a ? checkedAdd(*a, b) : std::nullopt;
}
