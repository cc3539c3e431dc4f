// Every block of the shipped "block.txt" can be flown through without power-ups at the top
// speed (-3000) and the tightest spacing (0.8): the block's obstacles are built and moved by
// the real obstacle code frame by frame, and a search over hold/release per frame looks for a
// flight that never touches a harmful circle. Each block's widest safe margin is printed.
#include "game/run/RunTestSupport.h"

#include "common/Utils.h"
#include "engine/scene/ParallaxNode.h"
#include "pilot/PathPlanner.h"
#include "run/CollisionCircles.h"
#include "run/FlightModel.h"
#include "run/MainScene.h"
#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"
#include "run/Player.h"

#include <cmath>
#include <cstdio>
#include <future>
#include <memory>

using namespace engine;

namespace {

constexpr float kRatio = ParallaxNodeExtras::kScrollRatio;
// Screen points a frame at the top speed.
constexpr float kScrollPerFrame = kRatio * -MainScene::kTopSpeed / flight::kFramesPerSecond;
constexpr float kHeroX = 240.f;

std::vector<plan::Disc> pruneContained(std::vector<plan::Disc> all) {
    std::sort(all.begin(), all.end(),
              [](const plan::Disc& a, const plan::Disc& b) { return a.r > b.r; });
    std::vector<plan::Disc> out;
    for (const auto& c : all) {
        bool covered = false;
        for (const auto& o : out)
            covered = covered || std::hypot(c.x - o.x, c.y - o.y) + c.r <= o.r;
        if (!covered)
            out.push_back(c);
    }
    return out;
}

class BlockFairnessTest : public RunTest {
  protected:
    SpriteLibrary library;
    BlockReader reader;
    RefPtr<Scene> scene;
    RefPtr<ParallaxNode> parallax;
    RefPtr<Layer> layer;
    std::unique_ptr<Player> dummy;

    void SetUp() override {
        RunTest::SetUp();
        reader.Init("block.txt");
        library = buildSpriteLibrary(reader.spriteFrames);
        scene = Scene::create();
        layer = Layer::create();
        parallax = ParallaxNode::create();
        scene->addChild(parallax.get(), -1);
        scene->addChild(layer.get());
        director().runWithScene(scene.get());
        Utils::sharedUtils()->heroine = 1;
        dummy =
            std::make_unique<Player>(findSprite(library, "Amrel_Frame0001.png"),
                                     findSprite(library, "AmrelUP_Frame0001.png"),
                                     findSprite(library, "AmrelDOWN_Frame0001.png"), layer.get());
        dummy->setPosition(Vec2(140, 384));
    }
    void TearDown() override {
        dummy.reset();
        RunTest::TearDown();
    }

    // Every circle of every flight frame of the three heroines: a path clear of all of them
    // is clear whatever frame she shows.
    std::vector<plan::Disc> anyHeroineBody() {
        std::vector<plan::Disc> all;
        for (const char* who : {"Amrel", "Vondra", "Tisko"})
            for (const char* state : {"_Frame0001.png", "UP_Frame0001.png", "DOWN_Frame0001.png"}) {
                const OrvikSprite* s = findSprite(library, std::string(who) + state);
                if (!s)
                    continue;
                for (const auto& f : s->frames)
                    for (const auto& c : f.circles)
                        all.push_back({float(c.x), -float(c.y), float(c.radius)});
            }
        return pruneContained(std::move(all));
    }

    // The harmful circles of the block at each frame from its spawn at the right edge until
    // it has passed her, as the obstacles' own updates move and animate them.
    std::vector<std::vector<plan::Disc>> timeline(const BlockReader::structBlock& block) {
        parallax->setPosition(0, 0);
        const float W = width();
        std::vector<RefPtr<ObstacleType>> obstacles;
        for (const auto& record : block.obstacles) {
            auto o = makeRef<ObstacleType>();
            o->Init(record, parallax.get(), W + float(record.x), library, 1);
            o->setVisible(true);
            obstacles.push_back(o);
        }
        std::vector<std::vector<plan::Disc>> frames;
        const Vec2 far(-100000.f, -100000.f);
        for (int t = 0; t < 600; ++t) {
            std::vector<plan::Disc> hazards;
            bool ahead = false;
            for (const auto& o : obstacles) {
                if (!o->alive || o->kind == ObstacleType::PowerBall ||
                    o->kind == ObstacleType::LaserPowerUp)
                    continue;
                const Vec2 at = o->screenPosition();
                if (at.x > kHeroX - 400.f)
                    ahead = true;
                const float activeX = o->kind == ObstacleType::Grid ? W : W / 2;
                if (at.x > activeX)
                    continue;
                for (const auto& c : o->testedCircles()) {
                    auto d = collision::place(c, at.x, at.y, o->angle, o->rotatesCircles());
                    hazards.push_back({d.x, d.y, d.r});
                }
            }
            if (!ahead)
                break;
            frames.push_back(std::move(hazards));
            for (const auto& o : obstacles)
                o->Update(far, 0.f, dummy.get(), true, 1.f / 60);
            parallax->setPosition(parallax->getPositionX() - kScrollPerFrame / kRatio, 0);
            frame();
        }
        for (const auto& o : obstacles)
            o->Destroy();
        return frames;
    }
};

TEST_F(BlockFairnessTest, EveryBlockHasAFlightWithoutATouch) {
    ASSERT_FALSE(reader.blocks.empty());
    plan::Problem base;
    base.body = anyHeroineBody();
    ASSERT_FALSE(base.body.empty());
    base.heroX = kHeroX;
    base.limits = {dummy->sprite->getContentSize().height / 2, height()};
    base.cellHeight = 1.5f;
    base.cellVelocity = 0.2f;
    const float low = base.limits.halfHeight,
                high = base.limits.screenHeight - base.limits.halfHeight;

    struct Outcome {
        float margin;
        bool fromLow, fromHigh;
        bool idleHits; // resting at the bottom or holding at the top touches something
    };
    std::vector<std::future<Outcome>> results;
    for (const auto& block : reader.blocks) {
        plan::Problem p = base;
        p.hazards = timeline(*block);
        results.push_back(std::async(std::launch::async, [p = std::move(p), low, high] {
            plan::Result path;
            const float margin = plan::widestMargin(p, {384.f, 0.f}, 0.f, 256.f, 0.5f, path);
            bool idle = false;
            for (size_t t = 0; t < p.hazards.size(); ++t)
                idle = idle || plan::clearance(p, t, low) < 0 || plan::clearance(p, t, high) < 0;
            return Outcome{margin, plan::search(p, {low, 0.f}, 0.f, 384.f).found,
                           plan::search(p, {high, 0.f}, 0.f, 384.f).found, idle};
        }));
    }
    size_t idleHits = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const Outcome o = results[i].get();
        idleHits += o.idleHits ? 1 : 0;
        std::printf("block %2zu: tightest margin %5.1f points%s%s\n", i,
                    o.margin < 0 ? -1.f : o.margin, o.fromLow ? "" : ", no way from the bottom",
                    o.fromHigh ? "" : ", no way from the top");
        EXPECT_GE(o.margin, 0.f) << "block " << i << " has no flight from the middle";
        EXPECT_TRUE(o.fromLow) << "block " << i << " from the bottom";
        EXPECT_TRUE(o.fromHigh) << "block " << i << " from the top";
    }
    // The blocks ask something of her: most of them catch a heroine who never moves.
    EXPECT_GE(idleHits * 2, results.size());
}

} // namespace
