#include "files/PercentEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PercentEncoding, KeepsLettersDigitsAndTheGivenBytesAndEncodesTheRest)
{
    struct Case
    {
        std::string bytes;
        std::string kept;
        std::string encoded;
    };
    const Case cases[] = {
        {"/a b/%/\xff\n.png", "/-_.~", "/a%20b/%25/%FF%0A.png"},
        {"tex1_64x64-m.png", "/-_.~", "tex1_64x64-m.png"},
        {"tex1_64x64-m.png", "/._~", "tex1_64x64%2Dm.png"}, // "-" marks an empty field in a journal
        {std::string("a\0b", 3), std::string("\0", 1), "a%00b"},
        {"", "/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modFiles::percentEncode(c.bytes, c.kept), c.encoded) << c.encoded;
        std::string back;
        ASSERT_TRUE(modFiles::percentDecode(c.encoded, back)) << c.encoded;
        EXPECT_EQ(back, c.bytes) << c.encoded;
    }
}

TEST(PercentEncoding, RefusesAPercentSignWithoutTwoHexDigits)
{
    for (const char* text : {"%", "a%4", "%G1", "%4g", "x%%41"}) {
        std::string bytes = "left over";
        EXPECT_FALSE(modFiles::percentDecode(text, bytes)) << text;
    }
    std::string bytes;
    ASSERT_TRUE(modFiles::percentDecode("%e6%97%a5", bytes));
    EXPECT_EQ(bytes, "\xe6\x97\xa5");
}

} // namespace
