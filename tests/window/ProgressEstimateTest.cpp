#include "window/ProgressEstimate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EstimateCase
{
    int64_t seconds;
    const char* text;
};

class EstimateTexts : public ::testing::TestWithParam<EstimateCase>
{ };

TEST_P(EstimateTexts, RoundToWhatIsWorthSaying)
{
    EXPECT_EQ(ProgressEstimate::textFor(std::chrono::seconds(GetParam().seconds)), std::string(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Table, EstimateTexts,
    ::testing::Values(EstimateCase{0, "A few seconds left"}, EstimateCase{9, "A few seconds left"},
        EstimateCase{10, "About 10 seconds left"}, EstimateCase{43, "About 45 seconds left"},
        EstimateCase{89, "About 90 seconds left"}, EstimateCase{90, "About 2 minutes left"},
        EstimateCase{3569, "About 59 minutes left"}, EstimateCase{3600, "About 1 hour left"},
        EstimateCase{5430, "About 1 hour 31 minutes left"}, EstimateCase{7200, "About 2 hours left"}));

// The pace is the time the run went, pauses left out, per item done.
TEST(ProgressEstimate, LeavesPausesOutAndStartsOverAfterAReset)
{
    using std::chrono::seconds;
    const ProgressEstimate::TimePoint t0{std::chrono::hours(5)};
    ProgressEstimate estimate;
    EXPECT_EQ(estimate.remainingText(t0, 10, 100), std::string()); // not started
    estimate.resume(t0);
    EXPECT_EQ(estimate.remainingText(t0 + seconds(20), 0, 100), std::string()); // nothing done yet
    EXPECT_EQ(estimate.remainingText(t0 + seconds(20), 10, 100), std::string("About 3 minutes left"));
    estimate.pause(t0 + seconds(20));
    EXPECT_EQ(estimate.remainingText(t0 + seconds(500), 10, 100), std::string("About 3 minutes left"));
    estimate.resume(t0 + seconds(500));
    estimate.resume(t0 + seconds(510)); // a second resume changes nothing
    EXPECT_EQ(estimate.remainingText(t0 + seconds(520), 40, 100), std::string("About 60 seconds left"));
    EXPECT_EQ(estimate.remainingText(t0 + seconds(520), 100, 100), std::string()); // done
    estimate.reset();
    estimate.resume(t0 + seconds(1000));
    EXPECT_EQ(estimate.remainingText(t0 + seconds(1010), 50, 100), std::string("About 10 seconds left"));
}

} // namespace
