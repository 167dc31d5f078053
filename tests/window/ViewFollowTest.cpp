#include "window/ViewFollow.h"

#include <gtest/gtest.h>

namespace {

// Like a terminal: the view keeps its target until the user moves away from it; being back at it, going to it
// on purpose or a new start make it follow again.
TEST(ViewFollow, FollowsTheTargetUntilTheUserMovesAway)
{
    ViewFollow follow;
    EXPECT_TRUE(follow.follows());
    follow.userMoved(false);
    EXPECT_FALSE(follow.follows());
    follow.userMoved(false); // still away
    EXPECT_FALSE(follow.follows());
    follow.userMoved(true); // back at the target
    EXPECT_TRUE(follow.follows());
    follow.userMoved(true); // moving while it stays in view
    EXPECT_TRUE(follow.follows());

    follow.userMoved(false);
    follow.userWentToTarget();
    EXPECT_TRUE(follow.follows());

    follow.userMoved(false);
    follow.restart();
    EXPECT_TRUE(follow.follows());
}

// Where each view has its target: the report its end, a list the entry whose turn it is.
TEST(ViewFollow, KnowsWhenAViewShowsItsTarget)
{
    EXPECT_TRUE(ViewFollow::showsEnd(40, 40));
    EXPECT_FALSE(ViewFollow::showsEnd(39, 40)) << "one line above the end is away from it";
    EXPECT_FALSE(ViewFollow::showsEnd(0, 40));
    EXPECT_TRUE(ViewFollow::showsEnd(0, 0)) << "a text that fits: its top is its end";

    struct Case
    {
        int32_t first, last, position;
        bool shown;
    };
    const Case cases[] = {
        {1, 20, 1, true}, {1, 20, 20, true}, {1, 20, 21, false}, // the next one, just below the view
        {30, 50, 29, false}, // just above
        {30, 50, 40, true}, {30, 30, 30, true}, // a view one entry high
        {1, 20, 0, false}, // no entry's turn yet
        {0, 0, 5, false}, // an empty view
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewFollow::showsEntry(c.first, c.last, c.position), c.shown)
            << c.first << ".." << c.last << " at " << c.position;
}

} // namespace
