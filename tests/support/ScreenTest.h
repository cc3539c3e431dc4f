#pragma once
// Screens under test run in a real Director, stepped frame by frame with simulated clocks,
// with the built assets on the search path and taps delivered as touches.
#include "support/GameTest.h"

#include "common/LocalizedString.h"
#include "common/SavedKeys.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <string>
#include <vector>

class ScreenTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({std::string(SKYVANE_ASSET_DIR) + "/"});
        resetDirector();
        ForceLanguage(0);
    }
    // A fresh Director on a 1366 x 768 window with the menus' picture sets loaded.
    void resetDirector() {
        engine::Director::destroyInstance();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        for (int i = 0; i <= 4; ++i)
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
                "skv-" + std::to_string(i) + ".plist");
        auto& director = engine::Director::getInstance();
        director.setFrameSize(1366, 768);
        director.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
    }
    engine::Director& director() { return engine::Director::getInstance(); }
    float width() { return director().getVisibleSize().width; }
    float height() { return director().getVisibleSize().height; }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            time->advance(1.0 / 60);
            director().stepFrame();
        }
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // A touch down and up on the same spot, one frame apart, then one more frame.
    void tap(float x, float y) {
        director().getEventDispatcher().touchBegan(1, engine::Vec2(x, y));
        frames(1);
        director().getEventDispatcher().touchEnded(1, engine::Vec2(x, y));
        frames(1);
    }
    void tap(const engine::Vec2& p) { tap(p.x, p.y); }

    // The main layer of each scene on the stack, by class name.
    std::vector<std::string> scenes() {
        std::vector<std::string> names;
        for (auto* scene : director().getSceneStack())
            names.push_back(scene->getChildren().empty()
                                ? scene->getDescription()
                                : scene->getChildren().front()->getDescription());
        return names;
    }
    template <class T> T* top() {
        auto stack = director().getSceneStack();
        if (stack.empty() || stack.back()->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(stack.back()->getChildren().front().get());
    }
    // World position of a node's centre.
    static engine::Vec2 centreOf(const engine::Node* node) {
        engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    // Texts of every label under a node.
    static void collectTexts(const engine::Node* node, std::vector<std::string>& out) {
        if (auto* label = dynamic_cast<const engine::Label*>(node))
            out.push_back(label->getString());
        for (auto& child : node->getChildren())
            collectTexts(child.get(), out);
    }
    static std::vector<std::string> texts(const engine::Node* node) {
        std::vector<std::string> out;
        collectTexts(node, out);
        return out;
    }
    static bool has(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
};
