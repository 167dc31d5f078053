#include "lists/StateKey.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct KeyCase
{
    StateKey key;
    const char* text;
};

class StateKeyText : public testing::TestWithParam<KeyCase>
{ };

TEST_P(StateKeyText, TextAndBack)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(stateKeyText(c.key), c.text);
    EXPECT_EQ(stateKeyFromText(c.text), c.key);
}

// The image list's order: the enum's values are the icon positions.
INSTANTIATE_TEST_SUITE_P(AllNine, StateKeyText,
    testing::Values(KeyCase{StateKey::Dir, "DIR"}, KeyCase{StateKey::Img, "IMG"}, KeyCase{StateKey::Match, "MATCH"},
        KeyCase{StateKey::Mismatch, "MISMATCH"}, KeyCase{StateKey::Next, "NEXT"},
        KeyCase{StateKey::NextMatch, "NEXTMATCH"}, KeyCase{StateKey::NextMMatch, "NEXT_M_MATCH"},
        KeyCase{StateKey::MMatch, "M_MATCH"}, KeyCase{StateKey::Error, "ERROR"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::to_string(info.index) + "_" + info.param.text; });

TEST(StateKeyTextTest, IconOrderIsTheDeclaredOrder)
{
    EXPECT_EQ(static_cast<int>(StateKey::Dir), 0);
    EXPECT_EQ(static_cast<int>(StateKey::Error), kStateKeyCount - 1);
}

TEST(StateKeyTextTest, UnknownTextsHaveNoKey)
{
    for (const char* text : {"", "img", "Match", "NEXT_MATCH", "MMATCH", "DIR ", " ERROR"})
        EXPECT_FALSE(stateKeyFromText(text).has_value()) << '"' << text << '"';
}

} // namespace
