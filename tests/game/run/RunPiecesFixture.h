#pragma once
// A run's pieces without the run scene: a scene with the run's parallax and actor layer, the
// shipped sprite library, a heroine, scripted random draws and a count of the run's events.
#include "RunTestSupport.h"

#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "engine/scene/ParallaxNode.h"
#include "run/BonusType.h"
#include "run/ObstacleType.h"
#include "run/Player.h"

#include <deque>
#include <map>
#include <memory>

// Random draws given in advance: each value v makes randomValueBetween(a, b) return a + v
// (for v below b - a); an empty queue draws 0.
class ScriptedRandom : public engine::RandomSource {
  public:
    std::deque<uint32_t> values;
    int draws = 0;
    uint32_t next() override {
        ++draws;
        if (values.empty())
            return 0;
        uint32_t v = values.front();
        values.pop_front();
        return v;
    }
};

class RunPiecesTest : public RunTest {
  protected:
    SpriteLibrary library;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::ParallaxNode> parallax;
    engine::RefPtr<engine::Layer> layer;
    std::unique_ptr<Player> player;
    ScriptedRandom* random = nullptr;
    std::map<std::string, int> events;

    void SetUp() override {
        RunTest::SetUp();
        auto r = std::make_unique<ScriptedRandom>();
        random = r.get();
        engine::services::setRandom(std::move(r));
        Utils* u = Utils::sharedUtils();
        u->heroine = 1;
        u->world = 1;
        u->level = 1;
        u->gemMultiplier = 1;
        library = shippedLibrary();
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        parallax = engine::ParallaxNode::create();
        scene->addChild(parallax.get(), -1);
        scene->addChild(layer.get());
        director().runWithScene(scene.get());
        player =
            std::make_unique<Player>(findSprite(library, "Amrel_Frame0001.png"),
                                     findSprite(library, "AmrelUP_Frame0001.png"),
                                     findSprite(library, "AmrelDOWN_Frame0001.png"), layer.get());
        player->setPosition(engine::Vec2(140, 384));
        player->sprite->setPosition(240, 384); // where her frame step keeps her
        for (const char* name :
             {"notif_stop_all", "notif_resume_all", "notif_remove_all", "notif_add_enemy_passed"})
            director().getEventDispatcher().addCustomEventListener(
                name, [this, n = std::string(name)](engine::EventCustom*) { ++events[n]; },
                scene.get());
    }
    void TearDown() override {
        player.reset();
        RunTest::TearDown();
    }

    // An obstacle from a block record placed with its centre at screen (x, y).
    engine::RefPtr<ObstacleType> place(const std::string& name, float x, float y,
                                       float rotation = 0, bool spin = false) {
        BlockReader::structObstacle record;
        record.name = name;
        record.rotation = rotation;
        record.flagA = spin;
        auto o = engine::makeRef<ObstacleType>();
        o->Init(record, parallax.get(), x, library, 1);
        if (o->sprite && o->alive) {
            // Record y 0 puts the centre half a picture below the top; move it to y.
            auto* entry = parallax->entryFor(o->sprite.get());
            entry->offset.y = y;
            parallax->updateChildPositions();
            o->baseY = y;
        }
        o->setVisible(true);
        return o;
    }
    // The heroine's first circle centre, as the collision pass would hand it over.
    engine::Vec2 heroinePoint() const { return player->sprite->getPosition(); }
};
