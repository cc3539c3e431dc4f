#pragma once
// Screens of the run's end under a real Director: every picture set loaded, random draws
// scripted where a test needs a given card, and helpers to make ads ready.
#include "support/ScreenTest.h"

#include "engine/system/Services.h"
#include "platform/AdsHandler.h"

#include <deque>

// Hands out queued values, then falls back to zero.
class ScriptedRandom : public engine::RandomSource {
  public:
    explicit ScriptedRandom(std::deque<uint32_t>* values) : values_(values) {}
    uint32_t next() override {
        if (values_->empty())
            return 0;
        uint32_t v = values_->front();
        values_->pop_front();
        return v;
    }

  private:
    std::deque<uint32_t>* values_;
};

class ProgressTest : public ScreenTest {
  protected:
    std::deque<uint32_t> draws;

    void SetUp() override {
        ScreenTest::SetUp();
        auto& cache = engine::SpriteFrameCache::getInstance();
        cache.addSpriteFramesWithFile("world1-2.plist");
        cache.addSpriteFramesWithFile("world4-5.plist");
        Utils& utils = *Utils::sharedUtils();
        utils.heroine = 2;
        utils.world = 1;
        utils.level = 1;
        utils.levelLength = 1000;
        utils.startSpeed = 1500;
        utils.blockSpacing = 10;
        utils.blockStep = 1;
    }
    // randomValueBetween(a, b) gives a + draw % (b - a): queue the wanted results directly.
    void scriptDraws(std::initializer_list<uint32_t> values) {
        draws.assign(values);
        engine::services::setRandom(std::make_unique<ScriptedRandom>(&draws));
    }
    void makeVideoReady() {
        AdsHandler::getShared()->rewardedVideoMsg(1);
        ASSERT_TRUE(AdsHandler::getShared()->rewardedVideoReady());
    }
    void makeInterstitialReady() { AdsHandler::getShared()->interstitialMsg(1); }
    int played(const std::string& sound) {
        auto counts = engine::AudioEngine::getInstance().effectPlayCounts();
        auto it = counts.find(sound);
        return it == counts.end() ? 0 : int(it->second);
    }
    int calls(const std::string& name) const {
        return int(std::count(host.calls.begin(), host.calls.end(), name));
    }
    // Text of every label under the top scene.
    std::vector<std::string> topTexts() {
        auto stack = director().getSceneStack();
        return stack.empty() ? std::vector<std::string>{} : texts(stack.back());
    }
};
