// The run scene's collision pass, wave launcher and laser check, on a real run of level 1.
#include "RunPiecesFixture.h"
#include "StartLevelRun.h"

#include "common/LaunchOptions.h"
#include "common/LevelTable.h"
#include "pilot/Autopilot.h"
#include "pilot/Pilots.h"
#include "run/BlockType.h"
#include "run/Gems.h"
#include "run/MainScene.h"
#include "run/ParallaxNodeExtras.h"

using namespace engine;

namespace {

// Plays a real run of level 1 in controlled steps and checks touches, removals, laser hits, wave
// launches and pilot input. SetUp installs a scripted random source, starts the run and destroys
// its first block and gems, so that a test meets what it places itself. The helpers put obstacles
// either into the current block or among freeObstacles, two groups that the collision pass and the
// laser check handle in turn. Most tests then call one step of the scene directly, while frame()
// moves the game as a whole.
constexpr float kDt = 1.f / 60;

class CollisionPassTest : public RunTest {
  protected:
    MainScene* run = nullptr;
    // Borrowed: services::setRandom takes over the object, so this pointer is good only while that
    // source stays installed. SetUp sets it afresh for each run.
    ScriptedRandom* random = nullptr;

    void SetUp() override {
        RunTest::SetUp();
        auto r = std::make_unique<ScriptedRandom>();
        // The raw pointer has to be taken before the move, which leaves r empty. The source is
        // installed before startLevelRun, so draws made while the run starts come from it too.
        random = r.get();
        services::setRandom(std::move(r));
        saved::set(saved::tutDisable, true);
        run = startLevelRun(1);
        ASSERT_NE(run, nullptr);
        run->currentBlock->Destroy();
        run->gems->Destroy();
    }
    Player& heroine() { return *run->player; }

    // A block obstacle whose centre is at screen point `at`.
    RefPtr<ObstacleType> blockObstacle(const std::string& name, Vec2 at) {
        return layIntoBlock(*run, name, at);
    }
    // Builds the missile without HandleMissileAttachment, so wave timers and pending counts stay
    // as they were. Its warning state is whatever InitMissile leaves; a test that needs it in
    // flight clears warning and sets laneY to the wanted height.
    RefPtr<ObstacleType> missile(Vec2 at, bool visible = true) {
        auto o = makeRef<ObstacleType>();
        o->InitMissile("Proiettile_0001.png", "RocketAlert.png", "Rocket_Smoke.png",
                       run->actorLayer.get(), false, run->spriteLibrary);
        o->sprite->setPosition(at);
        o->setVisible(visible);
        run->freeObstacles.push_back(o);
        return o;
    }
    RefPtr<ObstacleType> enemy(Vec2 at) {
        auto o = makeRef<ObstacleType>();
        o->InitFlyingEnemy("Glooba_1_0001.png", run->actorLayer.get(), run->spriteLibrary);
        o->sprite->setPosition(at);
        o->laneY = at.y;
        run->freeObstacles.push_back(o);
        return o;
    }
};

TEST_F(CollisionPassTest, PickupFreezesTheRunAndEndsThePassAtOnce) {
    saved::set(saved::powerups, 0);
    const Vec2 h = heroine().sprite->getPosition();
    auto laser = blockObstacle("PowerUp_0001.png", h);
    ASSERT_EQ(laser->kind, ObstacleType::LaserPowerUp);
    // Both things lie on the heroine, but the pickup is in the block and the flyer is free. The
    // local reference keeps the flyer readable after the pass has emptied freeObstacles.
    auto flyer = enemy(h);
    run->CheckCollisionsAndUpdate(kDt);
    EXPECT_TRUE(run->frozen);
    EXPECT_TRUE(run->freeObstacles.empty());
    EXPECT_FALSE(flyer->hit); // the pass ended before the free obstacles were asked
    EXPECT_EQ(heroine().flyBlobCount, 0);
    EXPECT_EQ(heroine().bonusesCollected, 1);
    EXPECT_EQ(run->speed, 0);
}

TEST_F(CollisionPassTest, WithoutAPickupTheFreeObstaclesAreAsked) {
    // The same flyer in the same place, now without a pickup, has to hit. This shows that the
    // pickup test's missing hit comes from the early end of the pass and not from the placing.
    const Vec2 h = heroine().sprite->getPosition();
    auto flyer = enemy(h);
    run->CheckCollisionsAndUpdate(kDt);
    EXPECT_FALSE(run->frozen);
    EXPECT_TRUE(flyer->hit);
}

// The report of what is hard names the killer and the block in play: for a block obstacle,
// for a free missile, and never for a touch that does not kill.
TEST_F(CollisionPassTest, ADeathNamesWhatKilledHerAndTheBlockInPlay) {
    struct Case {
        bool fromBlock;
        const char* picture;
    } cases[] = {{true, "Lance.png"}, {false, "Proiettile_0001.png"}};
    for (const Case& c : cases) {
        // Both cases share one run, so everything the first death changed is put back. A heroine
        // still dead would make the second pass hide the obstacles instead of testing them.
        run->deaths.clear();
        heroine().dead = false;
        run->currentBlock->Destroy();
        run->freeObstacles.clear();
        // Two blocks have been met and the report must name 7, the last one, as the block in play.
        run->blocksMet = {5, 7};
        const Vec2 h = heroine().sprite->getPosition();
        RefPtr<ObstacleType> killer;
        if (c.fromBlock) {
            killer = blockObstacle(c.picture, h);
        } else {
            killer = missile(h);
            killer->warning = false; // flying, at her height
            killer->laneY = h.y;
        }
        enemy(h); // slimes her, does not kill: no entry of its own
        run->CheckCollisionsAndUpdate(kDt);
        ASSERT_TRUE(heroine().dead) << c.picture;
        ASSERT_EQ(run->deaths.size(), 1u) << c.picture;
        EXPECT_EQ(run->deaths[0].kind, ObstacleType::kindName(killer->kind));
        EXPECT_NE(killer->kind, ObstacleType::Inert);
        EXPECT_EQ(run->deaths[0].picture, c.picture);
        EXPECT_EQ(run->deaths[0].block, 7);
    }
}

TEST_F(CollisionPassTest, DeadHeroineHidesFreeObstaclesAndTheBlock) {
    auto m = missile(Vec2(900, 300));
    blockObstacle("Lance.png", Vec2(900, 300));
    heroine().dead = true;
    run->CheckCollisionsAndUpdate(kDt);
    EXPECT_FALSE(m->sprite->isVisible());
    EXPECT_TRUE(run->currentBlock->hidden);
}

TEST_F(CollisionPassTest, OutOfScreenFlyersLeaveOneRemovalAtATime) {
    // The list starts as a, b, c. Removing a at index 0 moves b into index 0 while the pass goes
    // on to index 1, so b is left for the second pass and c remains after it.
    auto a = missile(Vec2(-1000, 300));
    auto b = missile(Vec2(-1000, 300));
    a->warning = b->warning = false; // flown past her already
    auto c = missile(Vec2(900, 300));
    run->CheckCollisionsAndUpdate(kDt);
    ASSERT_EQ(run->freeObstacles.size(), 2u);
    EXPECT_EQ(run->freeObstacles[0].get(), b.get()); // slid into the freed place: next frame
    EXPECT_FALSE(a->alive);
    run->CheckCollisionsAndUpdate(kDt);
    ASSERT_EQ(run->freeObstacles.size(), 1u);
    EXPECT_EQ(run->freeObstacles[0].get(), c.get());
}

TEST_F(CollisionPassTest, LaserHitsOneThingPerFrame) {
    Player& p = heroine();
    const float y = 300;
    auto first = missile(Vec2(700, y));
    auto second = missile(Vec2(800, y));
    auto inBlock = blockObstacle("Lance.png", Vec2(900, y));
    p.laserShots = 3;
    p.laserSprite->setVisible(true);
    p.laserSprite->setPosition(300, y);
    // The beam's circles are tested from its left end to its right end.
    p.laserSprite->setScale(1000 / p.laserSprite->getContentSize().width, 1);
    run->CheckShot(kDt);
    // All three targets lie at the beam's height, so only the order of testing decides. One hit
    // ends the check and hides the beam, which is why the sprite is made visible again before each
    // further call.
    EXPECT_TRUE(first->shotDown);
    EXPECT_FALSE(second->shotDown);
    EXPECT_FALSE(inBlock->shotDown);
    EXPECT_FALSE(p.laserSprite->isVisible());
    run->freeObstacles.clear();
    p.laserSprite->setVisible(true);
    run->CheckShot(kDt);
    EXPECT_TRUE(inBlock->shotDown);
    // A visible beam with a missile in its way would hit, so the frozen flag alone has to stop
    // this last check.
    run->frozen = true;
    p.laserSprite->setVisible(true);
    auto third = missile(Vec2(700, y));
    run->CheckShot(kDt);
    EXPECT_FALSE(third->shotDown);
}

TEST_F(CollisionPassTest, EveryShotOfAVolleyCanHit) {
    Player& p = heroine();
    // Stops the scene's own update, so that stepFrame does not run it beside the explicit calls to
    // Update and CheckShot below. The loop then decides how often each happens.
    run->unscheduleUpdate();
    run->activateShot();
    int hits = 0;
    RefPtr<ObstacleType> target;
    // The bound of 720 frames, or 12 seconds, ends the loop even if shots are lost. There is one
    // target at a time, replaced only after it is shot down, so 20 hits mean 20 separate beams.
    for (int i = 0; i < 60 * 12 && hits < 20; ++i) {
        time->advance(1.0 / 60);
        p.Update(kDt, 0);
        director().stepFrame();
        // Each shot finds a missile in its way.
        if (!target && p.laserSprite->isVisible())
            target = missile(p.laserSprite->getPosition() + Vec2(300, 0));
        run->CheckShot(kDt);
        if (target && target->shotDown) {
            ++hits;
            run->freeObstacles.clear();
            target = nullptr;
        }
    }
    EXPECT_EQ(p.laserShots, 0);
    EXPECT_EQ(hits, 20);
}

TEST_F(CollisionPassTest, TouchesOfOnePassAgainstShieldAndBomb) {
    enum Guard { Nothing, Shield, Bomb };
    struct Touches {
        const char* name;
        int lances, missiles;
    };
    const Touches touches[] = {{"one lance", 1, 0},
                               {"two lances", 2, 0},
                               {"a lance and a missile", 1, 1},
                               {"two missiles", 0, 2}};
    for (Guard guard : {Nothing, Shield, Bomb})
        for (const Touches& t : touches) {
            SCOPED_TRACE(testing::Message() << t.name << " against guard " << guard);
            // Gives each of the 12 combinations a fresh run. The framework's own SetUp and
            // TearDown enclose the whole loop, so the calls stay paired. References into the run
            // must be taken after this point, as the old run is gone.
            TearDown();
            SetUp();
            Player& p = heroine();
            const Vec2 h = p.sprite->getPosition();
            p.shieldOn = guard == Shield;
            // The bomb is armed behind the shield as well, to show which is asked first. Only the
            // shield case may end with it still armed: with no guard it never was, and with the
            // bomb alone the touch spends it.
            p.atomicArmed = guard != Nothing;
            for (int i = 0; i < t.lances; ++i)
                blockObstacle("Lance.png", h);
            for (int i = 0; i < t.missiles; ++i) {
                auto m = missile(h);
                m->warning = false; // flying, at her height
                m->laneY = h.y;
            }
            run->CheckCollisionsAndUpdate(kDt);
            EXPECT_EQ(p.dead, guard == Nothing);
            EXPECT_EQ(p.atomicArmed, guard == Shield)
                << "a shield keeps the bomb, a touch spends it";
            EXPECT_EQ(run->clearRequested, guard == Bomb);
            if (guard != Bomb)
                continue;
            // The bomb's blast covers the touches of that pass only.
            frame();
            blockObstacle("Lance.png", p.sprite->getPosition());
            run->CheckCollisionsAndUpdate(kDt);
            EXPECT_TRUE(p.dead) << "the next pass";
        }
}

TEST_F(CollisionPassTest, WavesComeByTheirTablesAndSpacing) {
    struct Case {
        uint32_t v;
        int missiles, enemies;
    };
    // The rows stand on both sides of each step in the tables. For example 799 gives 3 missiles
    // and 3 enemies, while 800 gives 3 and 4; from 950 on no wave comes.
    const Case cases[] = {{0, 1, 1},   {499, 1, 1}, {500, 2, 2}, {699, 2, 2},
                          {700, 3, 3}, {799, 3, 3}, {800, 3, 4}, {899, 3, 4},
                          {900, 4, 5}, {949, 4, 5}, {950, 0, 0}, {999, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        run->pendingMissiles = run->pendingEnemies = 0;
        const int32_t now = Player::GetMilliCount();
        // Both timers lie one millisecond beyond 20 and 15 seconds, so one call launches both
        // waves. Each wave takes a draw of its own, hence the value is scripted twice.
        run->missileTimer = now - 20001;
        run->enemyTimer = now - 15001;
        random->values = {c.v, c.v};
        run->HandleMissileAttachment();
        EXPECT_EQ(run->pendingMissiles, c.missiles);
        EXPECT_EQ(run->pendingEnemies, c.enemies);
    }
    // A wave of two missiles: 1 s apart, each resetting the enemy timer.
    run->freeObstacles.clear();
    run->pendingMissiles = 2;
    run->pendingEnemies = 0;
    run->missileTimer = run->enemyTimer = Player::GetMilliCount();
    random->values = {0, 1};
    time->advance(1.0);
    run->HandleMissileAttachment();
    EXPECT_TRUE(run->freeObstacles.empty()); // not more than 1000 ms yet
    time->advance(0.002);
    run->HandleMissileAttachment();
    ASSERT_EQ(run->freeObstacles.size(), 1u);
    EXPECT_EQ(run->freeObstacles[0]->kind, ObstacleType::WavyMissile);
    EXPECT_EQ(run->enemyTimer, run->missileTimer);
    // The first launch restarted the timer, so the second missile needs more than 1000 ms again.
    // The extra 2 ms carry the clock clearly past that limit.
    time->advance(1.002);
    run->HandleMissileAttachment();
    ASSERT_EQ(run->freeObstacles.size(), 2u);
    EXPECT_EQ(run->freeObstacles[1]->kind, ObstacleType::StraightMissile);
    EXPECT_EQ(run->pendingMissiles, 0);
}

} // namespace

namespace {

// The finger of a pilot flying this run from rest on the floor, frame by frame.
std::vector<bool> flyFromTheFloor(MainScene& run, bool human, int frames) {
    RefPtr<Autopilot> pilot =
        human ? Autopilot::createHuman(&run, Autopilot::Human{}) : Autopilot::create(&run);
    run.addChild(pilot.get());
    Player& p = *run.player;
    // Half her picture's height puts her lower edge at height 0. With zero velocity as well, both
    // pilots start from the same rest although they fly the same run one after the other.
    p.sprite->setPosition(p.sprite->getPositionX(), p.sprite->getContentSize().height / 2);
    p.velocity = 0;
    std::vector<bool> finger;
    for (int i = 0; i < frames; ++i) {
        // The pilot decides before the run moves, so its touch counts in the same frame. The
        // finger is recorded after both.
        pilot->update(kDt);
        run.update(kDt);
        finger.push_back(pilot->holding());
    }
    // Without this, a second flight on the same run would still have the first pilot among its
    // children.
    run.removeChild(pilot.get());
    return finger;
}

int firstPress(const std::vector<bool>& finger) {
    // If the finger never goes down this returns the vector's size, which is why the caller first
    // asserts that the perfect pilot's result is below 60.
    return int(std::find(finger.begin(), finger.end(), true) - finger.begin());
}

// Rising from the floor is the first thing either pilot wants; a person sees it 200 ms late.
// Then every hold and every release lasts at least 100 ms.
TEST_F(CollisionPassTest, HumanLikePilotReactsOnOldSightsAndHoldsAtLeastATenthOfASecond) {
    const Autopilot::Human rules;
    const int perfect = firstPress(flyFromTheFloor(*run, false, 60));
    ASSERT_LT(perfect, 60);
    const std::vector<bool> finger = flyFromTheFloor(*run, true, 900);
    EXPECT_GE(firstPress(finger), perfect + rules.lagFrames);
    EXPECT_LE(firstPress(finger), perfect + rules.lagFrames + rules.slipFrames + 3);
    int changes = 0, since = 0;
    for (size_t i = 1; i < finger.size(); ++i) {
        ++since;
        if (finger[i] == finger[i - 1])
            continue;
        // The wait before the first press is no hold, so the first change only starts the count. A
        // press at frame 20 and a release at frame 26 then give since = 6.
        if (changes > 0) {
            EXPECT_GE(since, rules.shortestHold) << "at frame " << i;
        }
        ++changes;
        since = 0;
    }
    EXPECT_GE(changes, 6); // it really flew
}

TEST_F(CollisionPassTest, PilotActsOnlyThroughTouchesAndDrawsNoRandomNumbers) {
    pilot::flyRunsAsLaunchAsks();
    launchOptions().autopilot = true;
    run->attachPilot();
    // The option is global, so it is switched off as soon as the pilot is attached. The second
    // attachPilot call must leave the one pilot in place and add no other.
    launchOptions().autopilot = false;
    ASSERT_TRUE(run->autopilot);
    run->attachPilot();
    size_t pilots = 0;
    for (auto& child : run->getChildren())
        pilots += child->getDescription() == "Autopilot";
    EXPECT_EQ(pilots, 1u);

    missile(Vec2(900, 300));
    enemy(Vec2(1000, 500));
    blockObstacle("Lance.png", Vec2(700, 200));
    Player& p = heroine();
    p.sprite->setPosition(p.sprite->getPositionX(), 120);
    const int draws = random->draws;
    const Vec2 at = p.sprite->getPosition();
    const float velocity = p.velocity, scroll = run->parallax->getPositionX();
    std::vector<Vec2> obstacles;
    for (auto& o : run->freeObstacles)
        obstacles.push_back(o->sprite->getPosition());
    // Only the pilot is updated here, not the run. Any change in the draws, her position, her
    // velocity, the scroll or the obstacles would therefore be the pilot's own doing.
    for (int i = 0; i < 30; ++i)
        run->autopilot->update(kDt);
    EXPECT_EQ(p.rising, p.touching);
    EXPECT_EQ(random->draws, draws);
    EXPECT_EQ(p.sprite->getPosition(), at);
    EXPECT_EQ(p.velocity, velocity);
    EXPECT_EQ(run->parallax->getPositionX(), scroll);
    for (size_t i = 0; i < obstacles.size(); ++i)
        EXPECT_EQ(run->freeObstacles[i]->sprite->getPosition(), obstacles[i]);

    // In play it keeps her off the floor by holding the finger down now and then.
    bool touched = false;
    for (int i = 0; i < 240 && !touched; ++i) {
        frame();
        touched = p.touching;
    }
    EXPECT_TRUE(touched);
    EXPECT_FALSE(p.dead);
}

} // namespace
