#include "support/TestHome.h"

#include <gtest/gtest.h>

// Shared main of the tests built without Qt: a home of their own, as in the Qt build.
int main(int argc, char** argv)
{
    const TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
