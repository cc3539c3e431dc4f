#pragma once
// The five-box screens under test: pushed over an empty screen so that back has somewhere to
// go, with the achievements list rebuilt from whatever the test saved.
#include "support/ScreenTest.h"

#include "engine/scene/Scene.h"
#include "progress/BoxItem.h"

#include <string>

class BoxScreenTest : public ScreenTest {
  protected:
    template <class Screen> Screen* open() {
        Utils::sharedUtils()->initAchievements();
        if (director().getSceneStack().empty())
            director().runWithScene(engine::Scene::create().get());
        director().pushScene(Screen::scene().get());
        frames(1);
        return top<Screen>();
    }
    static void setSaved(const char* key, int value) {
        saved::store().setIntegerForKey(key, value);
    }
    static int savedInt(const std::string& key) { return saved::store().getIntegerForKey(key, -1); }
    // The centre of a box's background in world space, where a finger taps it.
    static engine::Vec2 centreOfBox(const BoxItem* box) { return centreOf(box); }
    std::vector<std::string> labels() { return texts(director().getSceneStack().back()); }
};
