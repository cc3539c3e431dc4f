#pragma once
// The one block object of a run: the obstacles of the block now in play. It is reused for
// every block; placing a new block destroys the obstacles of the previous one.
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "run/BlockReader.h"
#include "run/OrvikSprite.h"

#include <vector>

class ObstacleType;
class ParallaxNodeExtras;
class Player;

class BlockType {
  public:
    BlockType();
    ~BlockType();
    BlockType(const BlockType&) = delete;
    BlockType& operator=(const BlockType&) = delete;

    // Places the obstacles of `block` from `start` on (the obstacle adds its x once more).
    void Init(BlockReader::structBlock* block, ParallaxNodeExtras* parallax, float start,
              SpriteLibrary sprites, int mode, float scale);
    // Tests the obstacles in order against one circle of the heroine; stops at the first
    // obstacle that reports a pickup. Nothing while hidden, frozen or clearing. Returns the
    // obstacle whose touch killed her in this call, if one did.
    ObstacleType* Update(engine::Vec2 centre, float radius, Player* player, bool first, bool frozen,
                         bool clearing, float dt);
    void Pause();
    void UnPause();
    void Hide();
    void Destroy();

    bool hidden = false;
    std::vector<engine::RefPtr<ObstacleType>> obstacles;
};
