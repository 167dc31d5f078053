#include "png/Checked.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct CheckedRow
{
    int32_t a;
    int32_t b;
    std::optional<int32_t> sum;
    std::optional<int32_t> product;
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class CheckedArithmetic : public testing::TestWithParam<CheckedRow>
{ };

TEST_P(CheckedArithmetic, OverflowGivesNothing)
{
    const CheckedRow& r = GetParam();
    EXPECT_EQ(checkedAdd(r.a, r.b), r.sum);
    EXPECT_EQ(checkedMul(r.a, r.b), r.product);
    EXPECT_EQ(checkedAdd(r.b, r.a), r.sum);
    EXPECT_EQ(checkedMul(r.b, r.a), r.product);
}

INSTANTIATE_TEST_SUITE_P(Int32, CheckedArithmetic,
    testing::Values(CheckedRow{0, 0, 0, 0}, CheckedRow{3, 4, 7, 12}, CheckedRow{kMax, 1, std::nullopt, kMax},
        CheckedRow{kMax, 0, kMax, 0}, CheckedRow{kMax - 7, 7, kMax, std::nullopt},
        CheckedRow{32767, 65536, 98303, 32767 * 65536}, CheckedRow{65536, 32768, 98304, std::nullopt},
        CheckedRow{kMin, -1, std::nullopt, std::nullopt}, CheckedRow{-5, 3, -2, -15}));

TEST(CheckedArithmetic, ChainsStopAtTheFirstOverflow)
{
    EXPECT_EQ(checkedAdd(checkedMul(int32_t{1000}, int32_t{1000}), int32_t{7}), 1000007);
    EXPECT_EQ(checkedAdd(checkedMul(kMax, int32_t{2}), int32_t{-kMax}), std::nullopt);
    EXPECT_EQ(checkedMul(checkedMul(uint64_t{1} << 40, uint64_t{1} << 20), uint64_t{1} << 4), std::nullopt);
}

} // namespace
