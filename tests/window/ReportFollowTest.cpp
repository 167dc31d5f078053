#include "window/ReportFollow.h"

#include <gtest/gtest.h>

namespace {

// Like a terminal: the view stays at the end until the reader moves away from it; being back at the end,
// Ctrl+End or a new text make it follow again.
TEST(ReportFollow, FollowsTheEndUntilTheReaderMovesAway)
{
    ReportFollow follow;
    EXPECT_TRUE(follow.follows());
    EXPECT_EQ(follow.positionAfterText(10, 40), 40);

    follow.readerMoved(0, 40); // back to the top
    EXPECT_FALSE(follow.follows());
    EXPECT_EQ(follow.positionAfterText(0, 90), 0); // more text: the view stays where the reader left it
    follow.readerMoved(39, 40);
    EXPECT_FALSE(follow.follows()) << "one line above the end is away from it";

    follow.readerMoved(40, 40); // scrolled back down to the end
    EXPECT_TRUE(follow.follows());
    EXPECT_EQ(follow.positionAfterText(40, 90), 90);
    follow.readerMoved(0, 0); // a text that fits: its top is its end
    EXPECT_TRUE(follow.follows());

    follow.readerMoved(3, 40);
    follow.readerWentToEnd();
    EXPECT_TRUE(follow.follows());

    follow.readerMoved(3, 40);
    follow.textReplaced();
    EXPECT_TRUE(follow.follows());
}

} // namespace
