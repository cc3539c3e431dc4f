#pragma once
// A named animation made of frames with collision circles, and the sprite library that the
// run builds from the block file's frame records.
#include "engine/core/Ref.h"
#include "run/BlockReader.h"
#include "run/FrameADT.h"

#include <string>
#include <string_view>
#include <vector>

class OrvikSprite : public engine::Ref {
  public:
    explicit OrvikSprite(std::string name);

    void addFrame(const FrameADT& frame);
    // Orders the frames with compareSort.
    void Sort();

    std::vector<FrameADT> frames;
    std::string name; // the name of the animation's first frame
};

using SpriteLibrary = std::vector<engine::RefPtr<OrvikSprite>>;

// Groups frame records into animations. Names containing "_Frame00" or "_00" are frames of
// an animation whose first frame ends in "_Frame0001.png" or "_0001.png"; any other name is a
// one-frame animation. A frame read before its first frame waits until that first frame
// claims it; frames whose first frame never comes are dropped. Animations keep the order in
// which they were created; each one's frames end up sorted by name.
SpriteLibrary
buildSpriteLibrary(const std::vector<std::unique_ptr<BlockReader::structSpriteCollision>>& records);

// The first animation whose name equals `name`, or nullptr.
OrvikSprite* findSprite(const SpriteLibrary& library, std::string_view name);
