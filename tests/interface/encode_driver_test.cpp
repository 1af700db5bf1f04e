#include "interface/encode_driver.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zel {
namespace {

TEST(DecideVersion, FollowsTheRequestedVersionAndGrowth) {
    struct Case {
        int32_t requested, found, allowGrowth, used;
    };
    const Case cases[] = {
        {0, 1, 0, 1}, {0, 40, 1, 40}, {5, 3, 0, 5},    {5, 5, 0, 5},   {40, 27, 0, 40}, {3, 5, 1, 5},
        {3, 5, 0, 0}, {3, 5, -7, 5},  {12, 10, 0, 12}, {9, 10, 1, 10}, {9, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideVersion(c.requested, c.found, c.allowGrowth), c.used)
            << c.requested << " " << c.found << " " << c.allowGrowth;
}

}  // namespace
}  // namespace zel
