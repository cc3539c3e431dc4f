/*
 * Works out a level's spawns in one pass that carries the position, the block cursor and the
 * spacing factor from item to item.
 */
#include "LevelPlan.h"

#include <algorithm>
#include <random>

namespace levelview {

std::vector<PlanItem> planLevel(const PlanInput& in) {
    std::vector<PlanItem> plan;
    const int n = static_cast<int>(in.blockLengths.size());
    std::mt19937 random(in.seed);
    double pivot = in.firstTileWidth / 2;
    int cursor = in.level % 16 - 1;
    double factor = in.blockSpacing / 10.0;
    bool blockNext = true;
    for (int i = 0; i < in.items; ++i) {
        pivot += in.screenWidth;
        PlanItem item;
        item.x = pivot;
        // Without blocks only gem patterns can follow one another.
        if (blockNext && n > 0) {
            // The second modulo keeps the index in range for a negative step too. Level 1 with
            // step 2 and ten blocks gives 2, 4, 6, 8, 0.
            cursor = ((cursor + in.blockStep) % n + n) % n;
            // Lowered before use: spacing 20 starts at 2.0, so the first block gets 1.9, and later
            // ones never less than 0.8.
            factor = std::max(factor - 0.1, 0.8);
            item.block = true;
            item.index = cursor;
            item.factor = factor;
            item.gap = factor * (in.blockLengths[cursor] + 1024);
        } else {
            item.block = false;
            item.index = static_cast<int>(random() % 5);
            const double width =
                item.index < static_cast<int>(in.gemWidths.size()) ? in.gemWidths[item.index] : 0;
            item.gap = std::min(width, 630.0);
        }
        pivot += item.gap;
        blockNext = !item.block;
        plan.push_back(item);
    }
    return plan;
}

} // namespace levelview
