#pragma once
// The run of one level, started as level selection starts it, on the current Director.
#include "app/Utils.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "progress/LevelTable.h"
#include "run/MainScene.h"

// nullptr if the scene did not hold a run.
inline MainScene* startLevelRun(int level) {
    LevelTable::copyIntoUtils(level);
    Utils::sharedUtils()->gemMultiplier = 1;
    engine::RefPtr<engine::Scene> scene = MainScene::scene();
    engine::Director::getInstance().runWithScene(scene.get());
    return dynamic_cast<MainScene*>(scene->getChildren().front().get());
}
