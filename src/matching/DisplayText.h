#pragma once

#include <string>
#include <string_view>

// Display text of a native path or name, as UTF-8: every byte that does not begin a valid UTF-8 sequence
// (stray continuation bytes, overlong forms, surrogates, code points past U+10FFFF, a sequence cut short)
// becomes one U+FFFD, and a byte order mark at the start is dropped, as the window's text conversion does. The bytes
// themselves are never converted back.
[[nodiscard]] std::string displayText(std::string_view nativeBytes);
