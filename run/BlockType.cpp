/*
 * Owns the obstacles of the block in play: Init replaces them, Update tests them against one
 * circle and Destroy ends them. Update and Destroy loop over a copy of the list, because calls
 * into an obstacle can change it. The references in that copy also keep each obstacle alive until
 * the loop is done.
 */
#include "run/BlockType.h"

#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"
#include "run/Player.h"

using namespace engine;

BlockType::BlockType() = default;

BlockType::~BlockType() = default;

void BlockType::Init(BlockReader::structBlock* block, ParallaxNodeExtras* parallax, float start,
                     SpriteLibrary sprites, int mode, float scale) {
    // Runs even for a null block, which therefore leaves an empty list that is not hidden.
    Destroy();
    if (block) {
        for (const BlockReader::structObstacle& record : block->obstacles) {
            auto obstacle = makeRef<ObstacleType>();
            obstacle->Init(record, parallax, start + float(record.x) * scale, sprites, mode);
            obstacle->setVisible(true);
            obstacles.push_back(obstacle);
        }
    }
    hidden = false;
}

ObstacleType* BlockType::Update(Vec2 centre, float radius, Player* player, bool first, bool frozen,
                                bool clearing, float dt) {
    if (hidden || frozen || clearing)
        return nullptr;
    // A snapshot: a pickup may raise the stop-all, which empties the list from inside the call.
    auto snapshot = obstacles;
    for (auto& obstacle : snapshot) {
        const bool alive = !player->dead;
        const bool picked = obstacle->Update(centre, radius, player, first, dt);
        // Whether she lived is read before the call, so only the obstacle whose own Update killed
        // her is returned; if she was dead already, the result is null.
        if (alive && player->dead)
            return obstacle.get();
        if (picked)
            break;
    }
    return nullptr;
}

void BlockType::Pause() {
    for (auto& obstacle : obstacles)
        obstacle->Pause();
}

void BlockType::UnPause() {
    for (auto& obstacle : obstacles)
        obstacle->UnPause();
}

void BlockType::Hide() {
    hidden = true;
    for (auto& obstacle : obstacles)
        obstacle->setVisible(false);
}

void BlockType::Destroy() {
    auto snapshot = obstacles;
    for (auto& obstacle : snapshot)
        obstacle->Destroy();
    obstacles.clear();
}
