#pragma once
// One frame of an animation with the collision circles valid while it is shown.
#include "run/BlockReader.h"

#include <cstdint>
#include <string>
#include <vector>

class FrameADT {
  public:
    // A collision circle: its centre lies x to the right of and y below the position of the
    // sprite that shows the frame.
    struct dimStruct {
        int32_t x = 0;
        int32_t y = 0;
        int32_t radius = 0;
    };

    FrameADT() = default;
    explicit FrameADT(const BlockReader::structSpriteCollision& record);
    FrameADT(const FrameADT&) = default;
    FrameADT& operator=(const FrameADT&) = default;

    int32_t number = 0; // from the block file's frame header; not used for ordering
    std::vector<dimStruct> circles;
    std::string name; // picture (sprite-frame) name
};

// Ascending order of frame names, compared byte by byte with ASCII letters folded to one
// case, so "Amrel_Frame0010.png" follows "amrel_frame0002.png".
bool compareSort(const FrameADT& a, const FrameADT& b);
