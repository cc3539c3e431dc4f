#pragma once
// The run of one level, started as level selection starts it, on the current Director.
#include "app/LevelStart.h"
#include "common/LevelTable.h"
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "run/BlockReader.h"
#include "run/BlockType.h"
#include "run/MainScene.h"
#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"

#include <string>

// The way `--level N` starts it; nullptr if the scene did not hold a run.
inline MainScene* startLevelRun(int level) {
    return level_start::runNow(level);
}

// An obstacle built from a block record named `name`, shown, with its centre at the screen
// point `at`, in the run's current block.
inline engine::RefPtr<ObstacleType> layIntoBlock(MainScene& run, const std::string& name,
                                                 engine::Vec2 at) {
    BlockReader::structObstacle record;
    record.name = name;
    auto o = engine::makeRef<ObstacleType>();
    o->Init(record, run.parallax.get(), 0, run.spriteLibrary, 1);
    // Children are shown at a part of the container's position plus their offset.
    const float P = run.parallax->getPositionX();
    run.parallax->setRealOffset(engine::Vec2(at.x - ParallaxNodeExtras::kScrollRatio * P, at.y),
                                o->sprite.get());
    run.parallax->updateChildPositions();
    o->setVisible(true);
    run.currentBlock->obstacles.push_back(o);
    run.currentBlock->hidden = false;
    return o;
}
