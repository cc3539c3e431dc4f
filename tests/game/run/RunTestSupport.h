#pragma once
// A real Director on a 1366 x 768 window, stepped frame by frame with simulated clocks, the
// built assets on the search path and every run picture set in the frame cache.
#include "support/GameTest.h"

#include "common/LocalizedString.h"
#include "common/SavedKeys.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "run/BlockReader.h"
#include "run/OrvikSprite.h"

#include <string>

class RunTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({std::string(SKYVANE_ASSET_DIR) + "/"});
        auto& cache = engine::SpriteFrameCache::getInstance();
        for (int i = 0; i <= 4; ++i)
            cache.addSpriteFramesWithFile("skv-" + std::to_string(i) + ".plist");
        cache.addSpriteFramesWithFile("world1-2.plist");
        cache.addSpriteFramesWithFile("world4-5.plist");
        auto& director = engine::Director::getInstance();
        director.setFrameSize(1366, 768);
        director.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
        ForceLanguage(0);
    }
    engine::Director& director() { return engine::Director::getInstance(); }
    float width() { return director().getVisibleSize().width; }
    float height() { return director().getVisibleSize().height; }

    // One frame of simulated time: the clocks move, then the director steps.
    void frame() {
        time->advance(1.0 / 60);
        director().stepFrame();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }
    int played(const std::string& sound) {
        auto counts = engine::AudioEngine::getInstance().effectPlayCounts();
        auto it = counts.find(sound);
        return it == counts.end() ? 0 : int(it->second);
    }

    // The shipped block file's sprite library.
    SpriteLibrary shippedLibrary() {
        BlockReader reader;
        reader.Init("block.txt");
        return buildSpriteLibrary(reader.spriteFrames);
    }
};
