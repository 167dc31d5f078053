#include "window/LineWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ten units a character, whatever its bytes.
int tenPerCharacter(std::string_view piece)
{
    int characters = 0;
    for (const char c : piece)
        characters += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
    return 10 * characters;
}

// A long line goes on over several lines, each within the room, breaking at a separator where one falls in the
// second half of the line, never inside a character; joined again, the lines are the line.
TEST(LineWrap, BreaksALongLineWhereItCanAndKeepsEveryCharacter)
{
    struct Case
    {
        const char* line;
        int room;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 100, {"short"}}, {"", 100, {""}}, {"exactly", 70, {"exactly"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}}, // no separator: cut where the room ends
        {"abcd_efghij", 60, {"abcd_", "efghij"}}, // after the separator
        {"a_bcdefghij", 60, {"a_bcde", "fghij"}}, // a separator that would leave the line short is passed over
        {"/tex/dump/tex1_1024x1024_a3f5e6d7c8b9a0f1_14.png", 250,
            {"/tex/dump/tex1_1024x1024_", "a3f5e6d7c8b9a0f1_14.png"}},
        {"a.b c", 30, {"a.", "b c"}},
        {"/tex/dump/tex1_1024x1024_a3f5e6d7c8b9a0f1_14.png", 200,
            {"/tex/dump/tex1_", "1024x1024_", "a3f5e6d7c8b9a0f1_14.", "png"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20, {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"abc", 5, {"a", "b", "c"}}, // a room narrower than a character: one a line
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = wrapToWidth(c.line, c.room, tenPerCharacter);
        EXPECT_EQ(lines, c.lines) << c.line << " in " << c.room;
        std::string joined;
        for (const std::string& line : lines) {
            joined += line;
            EXPECT_TRUE(tenPerCharacter(line) <= c.room || tenPerCharacter(line) == 10) << line;
        }
        EXPECT_EQ(joined, c.line);
    }
}

} // namespace
