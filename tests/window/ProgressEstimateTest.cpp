#include "window/ProgressEstimate.h"

#include <gtest/gtest.h>

#include <optional>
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
        EstimateCase{5430, "About 1 hour 31 minutes left"}, EstimateCase{7200, "About 2 hours left"},
        EstimateCase{3660, "About 1 hour 1 minute left"}, EstimateCase{18060, "About 5 hours 1 minute left"}));

// The pace is the pairs compared per second of running, pauses left out.
TEST(ProgressEstimate, LeavesPausesOutAndStartsOverAfterAReset)
{
    using std::chrono::seconds;
    const ProgressEstimate::TimePoint t0{std::chrono::hours(5)};
    ProgressEstimate estimate;
    EXPECT_EQ(estimate.remainingText(100), std::string()); // no pace yet
    estimate.resume(t0);
    estimate.update(t0 + std::chrono::milliseconds(500), 5); // under a second: no pace yet
    EXPECT_EQ(estimate.remainingText(100), std::string());
    estimate.update(t0 + seconds(20), 200);
    EXPECT_EQ(estimate.remainingText(100), std::string("About 10 seconds left"));
    estimate.pause(t0 + seconds(20));
    estimate.update(t0 + seconds(500), 200);
    estimate.resume(t0 + seconds(500));
    estimate.resume(t0 + seconds(510)); // a second resume changes nothing
    estimate.update(t0 + seconds(520), 400); // 200 more in 20 s of running: the same pace
    EXPECT_EQ(estimate.remainingText(600), std::string("About 60 seconds left"));
    EXPECT_EQ(estimate.remainingText(0), std::string()); // done
    estimate.update(t0 + seconds(540), 400); // nothing compared for a while: the pace stands
    EXPECT_EQ(estimate.remainingText(600), std::string("About 60 seconds left"));
    estimate.reset();
    EXPECT_EQ(estimate.remainingText(100), std::string());
    estimate.resume(t0 + seconds(1000));
    estimate.update(t0 + seconds(1010), 50);
    EXPECT_EQ(estimate.remainingText(50), std::string("About 10 seconds left"));
}

// A paced run's progress as the window gets it, pair by pair: 60 Source rows of 2,000 Match entries, each
// comparison 5 to 15 ms, and most rows ended early by a match, which counts the rest of the row as scanned.
// The estimate follows the pairs left at the pace of comparisons (100 a second) and does not leap up when a
// row runs to its end, as an estimate from the share scanned did.
TEST(ProgressEstimate, FollowsAPacedRunWhoseRowsEndEarly)
{
    constexpr int64_t kRows = 60;
    constexpr int64_t kColumns = 2000;
    constexpr double kTruePace = 100.0; // pairs a second, on average
    uint32_t seed = 2026;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const ProgressEstimate::TimePoint t0{std::chrono::hours(1)};
    ProgressEstimate estimate;
    estimate.resume(t0);
    std::chrono::milliseconds clock{0};
    int64_t scanned = 0;
    int64_t compared = 0;
    std::chrono::milliseconds lastLook{0};
    std::optional<std::chrono::seconds> lastEstimate;
    int looks = 0;
    for (int64_t row = 0; row < kRows; ++row) {
        const bool endsEarly = next() % 10 < 7;
        const int64_t matchAt = endsEarly ? 1 + next() % kColumns : kColumns;
        for (int64_t j = 1; j <= matchAt; ++j) {
            clock += std::chrono::milliseconds(5 + next() % 11);
            ++compared;
            scanned = row * kColumns + (j == matchAt ? kColumns : j);
            estimate.update(t0 + clock, compared);
            if (clock - lastLook < std::chrono::seconds(1) || clock < std::chrono::seconds(30))
                continue;
            lastLook = clock;
            const int64_t left = kRows * kColumns - scanned;
            const std::optional<std::chrono::seconds> now = estimate.remaining(left);
            if (left == 0)
                break;
            ASSERT_TRUE(now.has_value());
            ++looks;
            const double truth = static_cast<double>(left) / kTruePace;
            EXPECT_NEAR(static_cast<double>(now->count()), truth, 0.1 * truth + 2) << "at " << clock.count() << " ms";
            if (lastEstimate) {
                EXPECT_LE(now->count(), lastEstimate->count() * 105 / 100 + 1)
                    << "leapt up at " << clock.count() << " ms";
            }
            lastEstimate = now;
        }
    }
    EXPECT_GT(looks, 300);
}

} // namespace
