/*
 * Checks the level plan as plain data: a PlanInput is filled by hand, planLevel() turns it into a
 * list of items, and the tests read back the order, spacing and positions. Blocks and gem patterns
 * alternate, starting with a block, unless there are no blocks.
 */
#include "tools/levelview/LevelPlan.h"

#include <gtest/gtest.h>

namespace {

using levelview::PlanInput;
using levelview::PlanItem;
using levelview::planLevel;

std::vector<int> blockOrder(const std::vector<PlanItem>& plan) {
    std::vector<int> order;
    for (const PlanItem& p : plan)
        if (p.block)
            order.push_back(p.index);
    return order;
}

TEST(LevelPlan, BlockCursorAdvancesByTheStep) {
    struct Case {
        int level, step;
        std::vector<int> blocks;
    };
    for (const Case& c :
         std::vector<Case>{{1, 2, {2, 4, 6, 8, 0, 2}}, {16, 4, {3, 7, 1, 5, 9, 3}}}) {
        // Twelve items hold six blocks. The index wraps at the ten blocks: 8 + 2 gives 0, and 9 +
        // 4 gives 3.
        PlanInput in;
        in.level = c.level;
        in.blockStep = c.step;
        in.blockLengths.assign(10, 1000);
        in.gemWidths.assign(5, 400);
        in.items = 12;
        EXPECT_EQ(blockOrder(planLevel(in)), c.blocks) << "level " << c.level;
    }
}

TEST(LevelPlan, GapsShrinkToTheTightestSpacing) {
    PlanInput in;
    in.blockSpacing = 20;
    in.blockLengths = {976}; // length + 1024 = 2000
    in.gemWidths = {700, 700, 700, 700, 700};
    in.items = 28;
    const std::vector<PlanItem> plan = planLevel(in);
    ASSERT_TRUE(plan[0].block);
    EXPECT_NEAR(plan[0].factor, 1.9, 1e-9);
    EXPECT_NEAR(plan[0].gap, 3800, 1e-9);
    EXPECT_NEAR(plan[2].factor, 1.8, 1e-9);
    // The factor drops by 0.1 per block. Item 26 is the fourteenth block, where 1.9 - 1.3 would be
    // 0.6, so the lower limit of 0.8 applies.
    EXPECT_NEAR(plan[26].factor, 0.8, 1e-9);
    EXPECT_FALSE(plan[1].block);
    EXPECT_EQ(plan[1].gap, 630); // a wide pattern is followed by 630 points only
    // Each item starts a screen width after the end of the gap before it.
    EXPECT_NEAR(plan[0].x, 512 + 1366, 1e-9);
    // In numbers: 1878 + 3800 + 1366 = 7044.
    EXPECT_NEAR(plan[1].x, plan[0].x + plan[0].gap + 1366, 1e-9);
}

TEST(LevelPlan, WithoutBlocksOnlyGemPatternsFollow) {
    PlanInput in;
    in.gemWidths.assign(5, 300);
    in.items = 4;
    for (const PlanItem& p : planLevel(in)) {
        EXPECT_FALSE(p.block);
        EXPECT_GE(p.index, 0);
        EXPECT_LT(p.index, 5); // the sixth pattern is never picked
    }
}

} // namespace
