#include "platform/WidePath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LongPathCase
{
    std::string path;
    std::wstring expected;
};

class LongPathTest : public ::testing::TestWithParam<LongPathCase>
{ };

TEST_P(LongPathTest, GivesTheFormEveryWideCallTakes)
{
    EXPECT_EQ(platform::longPath(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(WidePath, LongPathTest,
    ::testing::Values(LongPathCase{"C:\\Tex\\a.png", L"\\\\?\\C:\\Tex\\a.png"},
        LongPathCase{"C:/Tex/sub/../a.png", L"\\\\?\\C:\\Tex\\a.png"}, LongPathCase{"C:\\Tex\\", L"\\\\?\\C:\\Tex\\"},
        LongPathCase{"\\\\srv\\share\\a.png", L"\\\\?\\UNC\\srv\\share\\a.png"},
        LongPathCase{"\\\\?\\C:\\x.", L"\\\\?\\C:\\x."}, LongPathCase{"", L""},
        LongPathCase{"C:\\\xc3\xa9\xe6\x97\xa5.png", L"\\\\?\\C:\\\u00e9\u65e5.png"}));

TEST(WidePath, Utf8AndUtf16CarryEveryCharacterBothWays)
{
    const std::string text = "a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80";
    EXPECT_EQ(platform::widen(text), std::wstring(L"a\u00e9\u65e5\U0001F600"));
    EXPECT_EQ(platform::narrow(platform::widen(text)), text);
    EXPECT_EQ(platform::widen("\xff"), std::wstring(L"\uFFFD"));
}

} // namespace
