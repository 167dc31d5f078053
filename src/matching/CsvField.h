#pragma once

#include <string>

// text as one RFC 4180 field: always quoted, each quote doubled; the bytes otherwise as they are.
[[nodiscard]] inline std::string csvField(const std::string& text)
{
    std::string field = "\"";
    for (const char c : text)
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}
