#pragma once
// The order and places in which a run spawns blocks and gem patterns: the spawn cursor starts
// at half the first background tile, moves one screen width before each spawn, and after it
// by the block's gap (spacing factor x (length + 1024)) or the gem pattern's width (at most
// 630). Places are parallax offsets, which the preview draws one to one.
#include <cstdint>
#include <vector>

namespace levelview {

struct PlanInput {
    int level = 1;
    int blockStep = 2;
    int blockSpacing = 20;         // tenths
    std::vector<int> blockLengths; // one per block of the file, in file order
    std::vector<double> gemWidths; // the pattern widths of gems1 to gems5
    double screenWidth = 1366;
    double firstTileWidth = 1024;
    int items = 12;    // blocks and gem patterns together
    uint32_t seed = 1; // the run picks gem patterns at random; this fixes them
};

struct PlanItem {
    bool block = true;
    int index = 0;     // block index, or gem pattern 0..4 (the file gems<index+1>.txt)
    double x = 0;      // where it starts
    double factor = 0; // blocks: the spacing factor used for the gap after it
    double gap = 0;    // what the cursor moved after it
};

std::vector<PlanItem> planLevel(const PlanInput& in);

} // namespace levelview
