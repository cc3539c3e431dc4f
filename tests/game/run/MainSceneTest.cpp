// The run scene: start-of-run gadgets, streaming, scrolling and the goal, the HUD, pausing,
// the tutorial balloon, notifications and touches.
#include "RunTestSupport.h"
#include "StartLevelRun.h"

#include "common/LevelTable.h"
#include "common/LocalizedTable.h"
#include "common/Utils.h"
#include "engine/scene/Label.h"
#include "run/BlockType.h"
#include "run/BonusType.h"
#include "run/Gems.h"
#include "run/HudLabels.h"
#include "run/MainScene.h"
#include "run/ParallaxNodeExtras.h"
#include "run/PauseDialog.h"
#include "run/Player.h"

#include <map>

using namespace engine;

namespace {

// Starts levels of the run scene and checks them either by stepping whole frames or by calling
// single steps such as MoveBG, CreateNormalLaser and CreateGem by hand. Tests that need one step
// alone unschedule the scene's update first, so that no spawn or collision pass mixes in. Speed
// and distance run negative, and both the speed-up marks and the goal are compared in that sense.
// The pivot marks where the next piece goes, and spawnToggle switches between a block (0) and a
// gem pattern (1). Saved counts and settings are written before the level starts, and cases that
// must not affect each other rebuild the fixture in between.
class MainSceneTest : public RunTest {
  protected:
    MainScene* run = nullptr;

    // The run of `level`, as level selection starts it.
    void start(int level) {
        run = startLevelRun(level);
        // A failed ASSERT leaves this helper only, not the test that called it, so the caller
        // would go on with a null run.
        ASSERT_NE(run, nullptr);
    }
    // A fresh run of level 1 over these saved counts.
    void startLevel1With(const std::map<std::string, int>& stock) {
        // The fixture is rebuilt before the counts are written, so nothing is left of the previous
        // case, and they are written before start, because the gadgets are used up as the run
        // begins.
        TearDown();
        SetUp();
        for (auto& [key, value] : stock)
            saved::store().setIntegerForKey(key, value);
        start(1);
    }
    Player& heroine() { return *run->player; }
    // The pivot's place within the parallax layer, not on the screen. Spawning moves it on, so the
    // difference before and after a spawn is the gap that was left.
    float pivotOffset() { return run->parallax->getOffset(run->pivot.get()).x; }
    // Blocks of a given length with nothing in them, in place of the shipped ones.
    void useEmptyBlocks(int count, int length) {
        // The reader keeps its place in the run and only its list is exchanged. Each index matches
        // the position in the list, and with no obstacles inside, a block counts by its length
        // alone.
        run->blockReader->blocks.clear();
        for (int i = 0; i < count; ++i) {
            auto block = std::make_unique<BlockReader::structBlock>();
            block->index = i;
            block->length = length;
            run->blockReader->blocks.push_back(std::move(block));
        }
    }
    // She alone flies for `seconds`: the run's own frame step is off, so nothing comes near her.
    void flyAlone(double seconds) {
        run->unscheduleUpdate();
        // Adding 0.5 rounds to the nearest frame, so a product that falls a hair short of a whole
        // number does not lose one: 29 seconds are 1740 steps.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            time->advance(1.0 / 60);
            heroine().Update(1.f / 60, 0);
            director().stepFrame();
        }
    }
    // A deadly obstacle laid on her, then one collision pass.
    void touchHerWithALance() {
        // The obstacle is laid where she is now, since she has moved during the flight before.
        layIntoBlock(*run, "Lance.png", heroine().sprite->getPosition());
        run->CheckCollisionsAndUpdate(1.f / 60);
    }
    int pauseDialogs() {
        // The dialog is found by its type among the scene's children; a failed cast gives null and
        // adds nothing.
        int n = 0;
        for (auto& child : run->getChildren())
            n += dynamic_cast<PauseDialog*>(child.get()) ? 1 : 0;
        return n;
    }
};

TEST_F(MainSceneTest, StartOfRunGadgetsFromTheSavedCounts) {
    struct Case {
        const char* name;
        // A mystery gadget is paid for from its own count. The single stocks stay as they were, as
        // with the two shields in the case without tiers.
        std::map<std::string, int> stock; // saved counts before the run
        bool bomb, shield, stabilizer, wings, laserButton;
        std::map<std::string, int> after;
        // Compared as a sequence, so the order in which the effects start counts too: single
        // gadgets give 1, 3, 2, 4, while the mystery gadget with three tiers gives 1, 3, 4, 2. The
        // laser button adds no entry.
        std::vector<int> effectTypes;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, false, false, false, {{"saved_shield", 0}}, {}},
        {"one of each",
         {{"saved_atomic", 1},
          {"saved_shield", 1},
          {"saved_stabilizer", 1},
          {"saved_wings", 1},
          {"saved_shot", 1}},
         true,
         true,
         true,
         true,
         true,
         {{"saved_atomic", 0},
          {"saved_shield", 0},
          {"saved_stabilizer", 0},
          {"saved_wings", 0},
          {"saved_shot", 0}},
         {1, 3, 2, 4}},
        {"two shields use one",
         {{"saved_shield", 2}},
         false,
         true,
         false,
         false,
         false,
         {{"saved_shield", 1}},
         {3}},
        {"negative counts are none",
         {{"saved_atomic", -3}, {"saved_shot", -1}},
         false,
         false,
         false,
         false,
         false,
         {{"saved_atomic", -3}, {"saved_shot", -1}},
         {}},
        {"mystery with no tiers: bomb and laser only",
         {{"saved_mystery", 1}, {"saved_powerups", 0}, {"saved_shield", 2}, {"saved_wings", 1}},
         true,
         false,
         false,
         false,
         true,
         {{"saved_mystery", 0}, {"saved_shield", 2}, {"saved_wings", 1}},
         {1}},
        {"mystery with three tiers: everything",
         {{"saved_mystery", 2}, {"saved_powerups", 3}},
         true,
         true,
         true,
         true,
         true,
         {{"saved_mystery", 1}},
         {1, 3, 4, 2}},
        {"mystery with negative tiers: the bomb only",
         {{"saved_mystery", 1}, {"saved_powerups", -1}},
         true,
         false,
         false,
         false,
         false,
         {{"saved_mystery", 0}},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startLevel1With(c.stock);
        EXPECT_EQ(heroine().atomicArmed, c.bomb);
        EXPECT_EQ(heroine().shieldOn, c.shield);
        EXPECT_EQ(heroine().stabilizerOn, c.stabilizer);
        EXPECT_EQ(heroine().wingsOn, c.wings);
        EXPECT_EQ(run->laserButton->isVisible(), c.laserButton);
        // The boost is looked at only when the wings are on; the case without them promises
        // nothing about its value.
        if (c.wings) {
            EXPECT_EQ(heroine().wingsBoost, 30);
        }
        std::vector<int> types;
        for (auto& bonus : heroine().activeBonuses)
            types.push_back(bonus->type);
        EXPECT_EQ(types, c.effectTypes);
        // A key that was never written reads as the default 0, so the case with nothing saved
        // passes whether or not the run writes its shield count.
        for (auto& [key, value] : c.after)
            EXPECT_EQ(saved::store().getIntegerForKey(key, 0), value) << key;
        // Written back and flushed: a fresh store read sees the same.
        UserDefault::destroyInstance();
        for (auto& [key, value] : c.after)
            EXPECT_EQ(saved::store().getIntegerForKey(key, 0), value) << key << " flushed";
    }
}

// Each shield is tried one second before its end and one second after it: a 30 second shield is
// touched at 29 and 31 seconds, the 8 second ball at 7 and 9. Together the two touches fix the
// duration within a second either way.
TEST_F(MainSceneTest, AShieldProtectsForItsWholeTimeAndNoLonger) {
    struct Case {
        const char* name;
        std::map<std::string, int> stock;
        bool collected; // a shield ball taken at the start, not a gadget
        int seconds;
    };
    const Case cases[] = {
        {"start-of-run gadget", {{"saved_shield", 1}}, false, 30},
        {"mystery gadget", {{"saved_mystery", 1}, {"saved_powerups", 1}}, false, 30},
        {"collected ball", {{"saved_powerups", 1}}, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startLevel1With(c.stock);
        if (c.collected) {
            // The ball's effect is started directly, without laying it in her way. With one tier
            // saved it lasts 8 seconds, against 30 for the gadgets.
            auto ball = makeRef<BonusType>(BonusType::Shield, "Stripe_Shield.png");
            Player::ActiveEffect(ball.get());
        }
        // Remembered before the first touch, because both later checks depend on it. With a bomb
        // the second touch uses it up and she lives; without one she dies.
        const bool bomb = heroine().atomicArmed; // the mystery gadget brings one
        flyAlone(c.seconds - 1);
        touchHerWithALance();
        EXPECT_FALSE(heroine().dead) << "a second before the end";
        EXPECT_EQ(heroine().atomicArmed, bomb) << "the shield took the touch, not the bomb";
        flyAlone(2);
        touchHerWithALance();
        // The shield is gone: she dies, or the mystery gadget's bomb goes off instead.
        EXPECT_EQ(heroine().dead, !bomb);
        EXPECT_FALSE(heroine().atomicArmed);
    }
}

TEST_F(MainSceneTest, EveryLevelFliesTheRowOfTheLevelTable) {
    // Speeds are written as positive numbers here, though the run holds them negative. Spacing is
    // in tenths, so 19 means a factor of 1.9, and step is how far the block cursor moves at each
    // spawn.
    struct Row {
        int heroine, world, length, speed, spacing, step;
    };
    const Row table[] = {
        {1, 2, 1000, 1000, 20, 2}, {1, 1, 1000, 1000, 19, 2}, {2, 3, 2000, 1000, 19, 2},
        {1, 2, 2000, 1100, 19, 2}, {3, 1, 2000, 1100, 18, 2}, {2, 3, 3000, 1100, 18, 2},
        {3, 2, 3000, 1200, 18, 3}, {3, 4, 3000, 1200, 18, 3}, {2, 1, 3000, 1200, 18, 3},
        {2, 4, 3000, 1200, 17, 3}, {2, 3, 3000, 1200, 17, 3}, {2, 4, 4000, 1200, 17, 3},
        {1, 5, 4000, 1300, 17, 4}, {3, 5, 4000, 1300, 17, 4}, {1, 5, 4000, 1300, 16, 4},
        {3, 5, 5000, 1300, 16, 4}, {1, 2, 3000, 1200, 20, 2}, {1, 1, 3000, 1200, 19, 2},
        {2, 3, 3000, 1200, 19, 2}, {1, 2, 4000, 1300, 19, 2}, {3, 1, 4000, 1300, 18, 2},
        {2, 3, 4000, 1300, 18, 2}, {3, 2, 4000, 1400, 18, 3}, {3, 4, 5000, 1400, 18, 3},
        {2, 1, 5000, 1400, 17, 3}, {2, 4, 5000, 1500, 17, 3}, {2, 3, 5000, 1500, 17, 3},
        {2, 4, 6000, 1500, 16, 4}, {1, 5, 6000, 1500, 16, 4}, {3, 5, 6000, 1600, 16, 4},
        {1, 5, 6000, 1600, 15, 4}, {3, 5, 7000, 1600, 15, 5},
    };
    const char* const heroineFrames[] = {"Amrel_Frame0001.png", "Vondra_Frame0001.png",
                                         "Tisko_Frame0001.png"};
    const char* const worldTiles[] = {"Giungla_1.png", "Sobborgo_1.png", "Citta_1.png",
                                      "Metallo_1.png", "Spazio_1.png"};
    auto& cache = SpriteFrameCache::getInstance();
    for (int level = 1; level <= 32; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const Row& r = table[level - 1];
        // Heroine, world and cursor must all come from the new level, so a value carried over from
        // the run before would show up here.
        start(level); // in place of the previous level's run
        EXPECT_EQ(run->speed, -r.speed);
        EXPECT_FLOAT_EQ(run->spacingFactor, float(r.spacing) / 10);
        // Integer division, taken from left to right, drops the last partial tile. For 1000
        // metres: 50000 points / 1024 = 48 tiles, 48 * 1024 = 49152 points, / 50 = 983 metres.
        EXPECT_EQ(run->goalMetres(), r.length * 50 / 1024 * 1024 / 50);
        EXPECT_EQ(heroine().sprite->getSpriteFrame(),
                  cache.getSpriteFrameByName(heroineFrames[r.heroine - 1]));
        EXPECT_EQ(run->tiles[0]->getSpriteFrame(),
                  cache.getSpriteFrameByName(worldTiles[r.world - 1]));
        useEmptyBlocks(10, 100);
        run->CreateNormalLaser(0);
        // The cursor starts at level % 16 - 1 and moves by the step before a block is taken. Level
        // 1 gives 0 + 2 = 2. Level 32 starts at -1, so the added 10 keeps the remainder from going
        // negative: (-1 + 5 + 10) % 10 = 4.
        EXPECT_EQ(run->blockCursor, (level % 16 - 1 + r.step + 10) % 10);
    }
}

TEST_F(MainSceneTest, EachFiftyMetresTakeFifteenOffTheSpeedDownToMinus3000) {
    start(1);
    run->unscheduleUpdate();
    const struct {
        // The second case meets the limit: -2980 falls to -2995, and 15 more would give -3010, so
        // it is held at -3000. The mark still moves on once the limit is reached.
        int speed;
        std::vector<int> afterMarks;
    } cases[] = {{-1000, {-1015, -1030, -1045, -1060}}, {-2980, {-2995, -3000, -3000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        run->speed = c.speed;
        // The 50 metres are counted from here, so whatever the case before had already flown since
        // its last mark does not bring the first speed-up forward.
        run->lastSpeedUpMark = run->distance;
        for (int expected : c.afterMarks) {
            const float mark = run->lastSpeedUpMark;
            const int before = run->speed;
            float flown = 0; // metres since the mark, as of the frame before
            // The loop ends when the mark moves. The limit of 10000 frames keeps a speed-up that
            // never comes from hanging the test; the checks after it then fail.
            for (int i = 0; i < 10000 && run->lastSpeedUpMark == mark; ++i) {
                // Distance falls as she flies, so the mark minus the distance is the metres flown
                // since it. Taken before the step, it must not be over 50 yet.
                flown = mark - run->distance;
                run->MoveBG(1.f / 60);
                if (run->lastSpeedUpMark == mark) {
                    ASSERT_EQ(run->speed, before) << "no speed-up before the mark";
                }
            }
            EXPECT_LE(flown, 50) << "the mark was passed on this frame, not earlier";
            EXPECT_GT(mark - run->distance, 50);
            // The new mark is the distance actually reached, not a multiple of 50, so the part of
            // a frame flown beyond it is not credited to the next stretch.
            EXPECT_EQ(run->lastSpeedUpMark, run->distance);
            EXPECT_EQ(run->speed, expected);
        }
    }
}

TEST_F(MainSceneTest, BlocksFollowTheCursorAndTheGapsShrink) {
    struct Case {
        int level;
        std::vector<int> blocks;
    };
    // Level 1 starts at cursor 0 with step 2 and wraps from 8 to 0. Level 16 starts at -1 with
    // step 4: 3, 7, then 11 wraps to 1.
    const Case cases[] = {{1, {2, 4, 6, 8, 0, 2}}, {16, {3, 7, 1, 5, 9, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        TearDown();
        SetUp();
        start(c.level);
        useEmptyBlocks(10, 500);
        // Read after the start, when the shared settings hold this level's spacing.
        float spacing = float(Utils::sharedUtils()->blockSpacing) / 10;
        for (int expected : c.blocks) {
            float before = pivotOffset();
            run->CreateNormalLaser(before);
            // The factor shrinks before it is used, so the first gap of level 1 is already 1.9 *
            // (500 + 1024) = 2895.6 points.
            spacing = std::max(spacing - 0.1f, 0.8f);
            EXPECT_EQ(run->blockCursor, expected);
            EXPECT_FLOAT_EQ(run->spacingFactor, spacing);
            EXPECT_FLOAT_EQ(pivotOffset() - before, spacing * (500 + 1024));
            EXPECT_EQ(run->spawnToggle, 1);
            // Put back by hand so that the next round shows the spawn setting it to 1 again, not
            // just leaving it there.
            run->spawnToggle = 0;
        }
    }
}

TEST_F(MainSceneTest, SpacingFallsByATenthToEightTenths) {
    start(1); // spacing 20
    useEmptyBlocks(3, 100);
    std::vector<float> factors;
    // From 2.0, twelve spawns reach 0.8 and the last two show it staying there.
    for (int i = 0; i < 14; ++i) {
        run->CreateNormalLaser(0);
        factors.push_back(run->spacingFactor);
    }
    const float expected[] = {1.9f, 1.8f, 1.7f, 1.6f, 1.5f, 1.4f, 1.3f,
                              1.2f, 1.1f, 1.0f, 0.9f, 0.8f, 0.8f, 0.8f};
    // Repeated subtraction of 0.1 gathers rounding errors, so the factors are compared with a
    // margin rather than exactly.
    for (size_t i = 0; i < factors.size(); ++i)
        EXPECT_NEAR(factors[i], expected[i], 1e-5) << i;
}

TEST_F(MainSceneTest, GemPatternGapIsItsWidthUpTo630) {
    start(1);
    const struct {
        std::string row;
        bool capped;
    } cases[] = {{"***", false}, {std::string(40, '*'), true}};
    for (const auto& c : cases) {
        // All patterns are replaced by the same row, so it does not matter which of them the spawn
        // picks.
        for (auto& pattern : run->gemPatterns)
            pattern = {c.row};
        float before = pivotOffset();
        run->spawnToggle = 1;
        run->CreateGem(before);
        ASSERT_GT(run->gems->width, 0);
        // Guards the case itself: 40 stars must really be wider than 630 and 3 must not, or the
        // minimum below would test one branch twice.
        EXPECT_EQ(run->gems->width > 630, c.capped);
        EXPECT_FLOAT_EQ(pivotOffset() - before, std::min(run->gems->width, 630.f));
        EXPECT_EQ(run->spawnToggle, 0);
    }
}

TEST_F(MainSceneTest, WithoutBlocksOnlyGemPatternsCome) {
    start(1);
    useEmptyBlocks(0, 0);
    run->spawnToggle = 0;
    // With no block to take, the call lays a gem pattern instead and leaves the toggle at 0, so
    // the spawning does not stall.
    run->CreateNormalLaser(pivotOffset());
    EXPECT_TRUE(run->gems->ready);
    EXPECT_EQ(run->spawnToggle, 0);
    EXPECT_TRUE(run->currentBlock->obstacles.empty());
}

TEST_F(MainSceneTest, SpawningStartsWithABlockOneScreenAheadThenAGemPattern) {
    start(1);
    float w = run->tiles[0]->getContentSize().width;
    EXPECT_EQ(pivotOffset(), w / 2);
    // The cursor starts at 0 and moves 2 before the first block is taken, hence index 2.
    int blockLength = run->blockReader->blocks[2]->length; // level 1's first block
    int spawnFrame = -1;
    for (int i = 0; i < 600 && spawnFrame < 0; ++i) {
        // Taken before the frame scrolls. At 1000 points per second one frame moves about 16.7
        // points times the scroll ratio, so subtracting that gives the place after it, which must
        // be the first one left of the edge.
        float screenX = ParallaxNodeExtras::screenPosition(run->pivot.get()).x;
        frame();
        if (run->spawnToggle == 1) {
            spawnFrame = i;
            EXPECT_LT(screenX - 1000.f / 60 * ParallaxNodeExtras::kScrollRatio,
                      0.f); // the pivot had just passed the left edge
        }
    }
    ASSERT_GE(spawnFrame, 0);
    EXPECT_EQ(run->blockCursor, 2);
    EXPECT_FALSE(run->currentBlock->obstacles.empty());
    // The block goes one screen beyond the pivot's old place, and the pivot then moves on by the
    // spacing, already shrunk from 2.0 to 1.9, times the block's length plus 1024.
    EXPECT_FLOAT_EQ(pivotOffset(), w / 2 + width() + 1.9f * float(blockLength + 1024));
    // The gem pattern waits until the pivot has scrolled off in its turn, which takes many frames
    // because of the gap behind the block.
    for (int i = 0; i < 2000 && run->spawnToggle == 1; ++i)
        frame();
    EXPECT_EQ(run->spawnToggle, 0);
    EXPECT_TRUE(run->gems->ready);
}

TEST_F(MainSceneTest, WingsSlowTheScrollInWholePoints) {
    start(1);
    run->unscheduleUpdate();
    const struct {
        int speed;
        int boost;
        float moved; // points per second
    } cases[] = {{-1000, 30, -700}, {-1001, 30, -701}, {-1000, 0, -1000}, {-1500, 15, -1275}};
    // The boost is a percentage taken off the speed: 30 off 1000 leaves 700, and 15 off 1500
    // leaves 1275. For 1001 the exact result would be 700.7, but the scroll moves by 701. The step
    // is one whole second, so the distance moved equals the speed.
    for (const auto& c : cases) {
        heroine().wingsOn = c.boost > 0;
        heroine().wingsBoost = c.boost;
        run->speed = c.speed;
        float x = run->parallax->getPositionX();
        run->MoveBG(1.0f);
        EXPECT_FLOAT_EQ(run->parallax->getPositionX() - x, c.moved) << c.speed << " " << c.boost;
    }
}

TEST_F(MainSceneTest, SpeedUpsEvery50MetresStopAt3000) {
    start(1);
    run->unscheduleUpdate();
    run->speed = -2990;
    // 2990 points are 59.8 metres at 50 points each, enough for one speed-up. Taking off 15 would
    // give -3005, so the limit applies.
    run->MoveBG(1.0f); // 59.8 m
    EXPECT_EQ(run->speed, -3000);
    run->MoveBG(1.0f);
    EXPECT_EQ(run->speed, -3000);
    run->speed = -1000;
    // The second before flew 60 metres and set a fresh mark, so the short step here starts from
    // zero: 1000 points per second over two frames is about 0.67 metres.
    float mark = run->lastSpeedUpMark;
    run->MoveBG(2.0f / 60); // well under 50 m
    EXPECT_EQ(run->speed, -1000);
    EXPECT_EQ(run->lastSpeedUpMark, mark);
}

TEST_F(MainSceneTest, GoalIsTheLengthCutToWholeTiles) {
    const struct {
        int level;
        int metres;
    } cases[] = {{1, 983}, {3, 1986}, {32, 6983}};
    // For level 3: 2000 * 50 = 100000 points hold 97 whole tiles, which are 99328 points, or 1986
    // metres after the cut.
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        start(c.level);
        EXPECT_EQ(run->goalMetres(), c.metres) << "level " << c.level;
    }
}

TEST_F(MainSceneTest, LevelEndFiresOnTheFrameAfterTheFirstRecycleBeyondTheGoal) {
    start(1);
    run->unscheduleUpdate();
    heroine().shieldOn = true;
    int steps = 0;
    // MoveBG alone carries the run to its goal. The step limit ends the loop if the state never
    // changes, and the ASSERT below then reports it.
    while (run->endState == 0 && steps < 20000) {
        run->MoveBG(1.f / 60);
        ++steps;
    }
    ASSERT_EQ(run->endState, 2);
    EXPECT_LT(run->distance, -983.f);
    EXPECT_GT(run->distance,
              -983.f - 60); // at the first recycle past the goal, one tile later at most
    // Reaching the end state does not stop the scroll yet; the following call does that and starts
    // the music and the logo.
    EXPECT_NE(run->speed, 0);
    run->MoveBG(1.f / 60);
    EXPECT_EQ(run->speed, 0);
    EXPECT_EQ(run->endTriggerX, -1);
    EXPECT_TRUE(run->fastMove);
    EXPECT_TRUE(run->levelLogo->isVisible());
    EXPECT_EQ(engine::AudioEngine::getInstance().currentMusic(), "win-POL-new-way-short.mp3");
    // Twenty frames are a third of a second, well past the delay. They are whole director frames,
    // so the delayed change still comes although the scene's own update is off.
    frames(20); // 0.2 s later the empty level races past
    EXPECT_EQ(run->speed, -2500);
}

TEST_F(MainSceneTest, DeadHeroineNeverTriggersTheLevelEnd) {
    start(1);
    run->unscheduleUpdate();
    // The state that would end the level on the next call is set by hand, so there is no need to
    // fly to the goal first.
    run->endState = 2;
    heroine().dead = true;
    run->MoveBG(1.f / 60);
    EXPECT_NE(run->endTriggerX, -1);
}

TEST_F(MainSceneTest, HeartMetersFillFromTheLeft) {
    // A heart holds 25 gems and the next one starts only when it is full. 26 gems fill one and put
    // 1 / 25 = 4 percent in the second; 60 leave 10 / 25 = 40 percent in the third.
    const struct {
        int gems;
        float hearts[5];
    } cases[] = {{0, {0, 0, 0, 0, 0}},
                 {25, {100, 0, 0, 0, 0}},
                 {26, {100, 4, 0, 0, 0}},
                 {60, {100, 100, 40, 0, 0}},
                 {125, {100, 100, 100, 100, 100}}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        start(1);
        heroine().gems = c.gems;
        // The meters and the label follow the count during the frame, not at the moment it is set.
        frame();
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(run->heartMeters[size_t(i)]->getPercentage(), c.hearts[i], 1e-3)
                << c.gems << " heart " << i;
        char text[16];
        std::snprintf(text, sizeof text, "%d", c.gems);
        EXPECT_EQ(run->gemLabel->getString(), text);
    }
}

TEST_F(MainSceneTest, GemsPanelBounceIsNotRestartedWhileRunning) {
    start(1);
    frame();
    // The first frame shows the count without a bounce, as it has not changed yet.
    EXPECT_FALSE(run->gemsPanelBouncing);
    heroine().gems = 1;
    frame();
    EXPECT_TRUE(run->gemsPanelBouncing);
    size_t actions = run->gemsPanel->getNumberOfRunningActions();
    heroine().gems = 2;
    frames(10);
    // The second gem arrives while the panel is still moving. An equal number of actions shows
    // that no second squash was laid over the first, which would have left the scale to two
    // actions at once.
    EXPECT_EQ(run->gemsPanel->getNumberOfRunningActions(), actions);
    frames(40); // the 0.8 s squash has ended
    EXPECT_FALSE(run->gemsPanelBouncing);
    // Another gem after the end must bounce again, which shows that the flag is cleared and does
    // not block the panel for the rest of the run.
    heroine().gems = 3;
    frame();
    EXPECT_TRUE(run->gemsPanelBouncing);
}

// A distance past the longest level's goal and a four-digit gem count stay whole on one line,
// and their boxes stay on the pill of their panels, in every language's font.
TEST_F(MainSceneTest, HudNumbersStayWholeInsideTheirPanelsInEveryLanguage) {
    // The last level is 7000 metres long, so the label has to hold 7099, more than its goal of
    // 6983.
    const float farthest = float(LevelTable::row(LevelTable::kLastLevel).levelLength + 99);
    for (size_t l = 0; l < LocalizedTable::languageCount; ++l) {
        const auto& language = LocalizedTable::languages()[l];
        TearDown();
        SetUp();
        // The language is chosen after the fixture is rebuilt and before the level starts, so that
        // the labels are made with its text and font.
        ForceLanguage(language.number);
        start(LevelTable::kLastLevel);
        run->distance = -farthest;
        heroine().gems = 8888;
        frame();
        for (Label* number : {run->distanceLabel.get(), run->gemLabel.get()}) {
            const std::string where = std::string(language.code) + " " + number->getString();
            EXPECT_FALSE(number->hasCutWord()) << where;
            EXPECT_EQ(number->getLineCount(), 1) << where;
            // The position plus the width is the right edge only for a label anchored at its left
            // side. A change of anchor has to change this sum too.
            const float right = number->getPositionX() + number->getContentSize().width;
            EXPECT_LE(right, number->getParent()->getContentSize().width - hud::kPanelRim) << where;
        }
    }
}

TEST_F(MainSceneTest, DistanceLabelAndBarCountWholeMetres) {
    start(1);
    frame();
    EXPECT_EQ(run->distanceLabel->getString(), "0 m");
    // Five seconds at about 1000 points, or 20 metres, per second come to roughly 100 metres. The
    // check asks for 90 and leaves room for rounding.
    frames(300);
    int metres = int(-run->distance);
    EXPECT_GT(metres, 90);
    float flown = -run->distance; // the bar shows the distance before this frame's scroll
    frame();
    // The metres are cut to a whole number before the percentage is taken, so the bar moves in
    // steps of one metre out of the goal's 983.
    EXPECT_FLOAT_EQ(run->distanceBar->getPercentage(), float(int(flown)) / 983.f * 100.f);
}

TEST_F(MainSceneTest, PauseTwiceOpensOneDialogAndContinueResumes) {
    start(1);
    frames(10);
    run->pauseGame();
    // The second call has to find the run already paused and do nothing. Two dialogs would need
    // two closings, and one continueGame would leave the other on screen.
    run->pauseGame();
    EXPECT_EQ(pauseDialogs(), 1);
    EXPECT_TRUE(run->paused);
    EXPECT_FALSE(run->pausePicture->isVisible());
    EXPECT_FALSE(run->pauseMenu->isEnabled());
    float distance = run->distance;
    frames(30);
    // The distance is compared exactly: a paused run must not scroll even a fraction of a metre.
    EXPECT_EQ(run->distance, distance);
    run->continueGame();
    EXPECT_EQ(pauseDialogs(), 0);
    EXPECT_FALSE(run->paused);
    EXPECT_TRUE(run->pauseMenu->isEnabled());
    frames(5);
    EXPECT_LT(run->distance, distance);
}

TEST_F(MainSceneTest, PauseButtonTakesTheTouchBeforeTheFlight) {
    start(1);
    frame();
    auto& dispatcher = director().getEventDispatcher();
    // This point near the upper left corner belongs to the pause button. The button takes the
    // touch when it begins, so she does not rise, and acts when the finger lifts.
    dispatcher.touchBegan(1, Vec2(20, height() - 20));
    EXPECT_FALSE(heroine().rising);
    dispatcher.touchEnded(1, Vec2(20, height() - 20));
    EXPECT_TRUE(run->paused);
    EXPECT_EQ(pauseDialogs(), 1);
    frame();
    // The dialog is modal: the flight does not take touches beneath it.
    dispatcher.touchBegan(2, Vec2(width() / 2, 100));
    EXPECT_FALSE(heroine().rising);
    dispatcher.touchEnded(2, Vec2(width() / 2, 100));
}

TEST_F(MainSceneTest, TouchesRaiseAndDropTheHeroine) {
    start(1);
    frame();
    auto& dispatcher = director().getEventDispatcher();
    dispatcher.touchBegan(1, Vec2(width() / 2, height() / 2));
    EXPECT_TRUE(heroine().rising);
    EXPECT_TRUE(heroine().touching);
    dispatcher.touchEnded(1, Vec2(width() / 2, height() / 2));
    EXPECT_FALSE(heroine().rising);
    // From here on the same touch must do nothing, since a dead heroine takes no lift.
    heroine().dead = true;
    dispatcher.touchBegan(1, Vec2(width() / 2, height() / 2));
    EXPECT_FALSE(heroine().rising);
}

TEST_F(MainSceneTest, SheKeepsRisingUntilTheLastFingerLifts) {
    start(1);
    frame();
    auto& dispatcher = director().getEventDispatcher();
    // Two points at mid height, far from the pause button, so that both touches reach the flight.
    const Vec2 left(width() / 3, height() / 2), right(2 * width() / 3, height() / 2);
    dispatcher.touchBegan(1, left);
    dispatcher.touchBegan(2, right); // the other thumb takes over
    dispatcher.touchEnded(1, left);
    EXPECT_TRUE(heroine().rising);
    EXPECT_TRUE(heroine().touching);
    dispatcher.touchEnded(2, right);
    EXPECT_FALSE(heroine().rising);
    EXPECT_FALSE(heroine().touching);
    // Touches cancelled together (the app went to the background) end the hold too.
    dispatcher.touchBegan(3, left);
    dispatcher.touchBegan(4, right);
    dispatcher.cancelAllTouches();
    EXPECT_FALSE(heroine().rising);
    dispatcher.touchBegan(5, left);
    EXPECT_TRUE(heroine().rising);
    // Lifting this one finger must end the lift. If the two cancelled touches were still counted
    // as held, she would go on rising here.
    dispatcher.touchEnded(5, left);
    EXPECT_FALSE(heroine().rising);
}

// The lift changes when a press begins, not when it ends. The four presses give on, off, on, off;
// the second is made by two fingers, and the third is cancelled before it lifts but has already
// changed the lift.
TEST_F(MainSceneTest, WithToggleFlightEachFirstFingerDownFlipsLift) {
    saved::set(saved::toggleFlight, true);
    start(1);
    frame();
    auto& dispatcher = director().getEventDispatcher();
    const Vec2 left(width() / 3, height() / 2), right(2 * width() / 3, height() / 2);
    dispatcher.touchBegan(1, left);
    dispatcher.touchEnded(1, left);
    EXPECT_TRUE(heroine().rising) << "a tap starts lift and lifting the finger keeps it";
    // A second thumb landing while the first is down is one press, not two taps.
    dispatcher.touchBegan(2, left);
    dispatcher.touchBegan(3, right);
    dispatcher.touchEnded(2, left);
    dispatcher.touchEnded(3, right);
    EXPECT_FALSE(heroine().rising);
    EXPECT_FALSE(heroine().touching);
    dispatcher.touchBegan(4, right);
    dispatcher.cancelAllTouches();
    EXPECT_TRUE(heroine().rising) << "touches taken away are no tap";
    dispatcher.touchBegan(5, left);
    EXPECT_FALSE(heroine().rising);
}

TEST_F(MainSceneTest, ASlowedRunRunsItsClockAndItsActionsAtEightTenthsAndTheMenusAtFullSpeed) {
    saved::set(saved::slowGame, true);
    start(1);
    frame();
    EXPECT_FLOAT_EQ(director().getTimeScale(), 0.8f);
    int32_t before = Player::GetMilliCount();
    frames(300);
    // 300 frames are 5 seconds of real time, and at eight tenths the run's clock counts 4000
    // milliseconds. The margin of 1 allows for the cut to whole milliseconds.
    EXPECT_NEAR(Player::GetMilliCount() - before, 4000, 1);
    run->removeFromParent(); // leaving the run gives the rest of the game its own pace back
    EXPECT_FLOAT_EQ(director().getTimeScale(), 1.f);
}

TEST_F(MainSceneTest, ATouchThatCannotMoveHerMakesNoFlap) {
    start(1);
    frame();
    auto& dispatcher = director().getEventDispatcher();
    const Vec2 at(width() / 2, height() / 2);
    auto tap = [&](int id) {
        // Half a second passes before each tap, so a missing sound cannot be put down to the flap
        // before it being too recent.
        time->advance(0.5);
        dispatcher.touchBegan(id, at);
        dispatcher.touchEnded(id, at);
    };
    tap(1);
    EXPECT_EQ(played("flap.ogg"), 1);
    dispatcher.dispatchCustomEvent("notif_stop_all"); // a power-up's banner crosses
    tap(1);
    EXPECT_EQ(played("flap.ogg"), 1) << "frozen";
    dispatcher.dispatchCustomEvent("notif_resume_all");
    tap(1);
    EXPECT_EQ(played("flap.ogg"), 2);
    time->advance(0.5);
    dispatcher.touchBegan(1, at);
    time->advance(0.5);
    // Only the first of these two fingers makes a sound: the count goes from 2 to 3, not to 4.
    dispatcher.touchBegan(2, at); // she is already rising
    EXPECT_EQ(played("flap.ogg"), 3);
    dispatcher.touchEnded(1, at);
    dispatcher.touchEnded(2, at);
    heroine().dead = true;
    tap(1);
    EXPECT_EQ(played("flap.ogg"), 3) << "dead";
}

TEST_F(MainSceneTest, TutorialHintOncePerTopicAndNeverWhenDisabled) {
    start(1);
    run->unscheduleUpdate(); // only the balloon moves: no other thing comes on screen
    run->showTutorial(8);
    EXPECT_EQ(run->balloonLabel->getString(), MainScene::getTutorialString(8));
    EXPECT_EQ(MainScene::getTutorialString(8), LocalizedString("t1098", ""));
    // Twelve frames are the 0.2 seconds the balloon takes to slide from -60 up to 60.
    frames(12);
    EXPECT_FLOAT_EQ(run->tutorialBalloon->getPositionY(), 60);
    // The text is emptied so that a repeated hint would give itself away by filling it again.
    run->balloonLabel->setString("");
    run->showTutorial(8);
    EXPECT_EQ(run->balloonLabel->getString(), "");
    // Topics run from 0 to 9. One below and one above that range must be ignored, not looked up.
    run->showTutorial(-1);
    run->showTutorial(10);
    EXPECT_EQ(run->balloonLabel->getString(), "");
    // Five seconds outlast the whole hint, which is 0.2 up, 4 waiting and 0.2 down.
    frames(60 * 5);
    EXPECT_FLOAT_EQ(run->tutorialBalloon->getPositionY(), -60);

    TearDown();
    SetUp();
    saved::set(saved::tutDisable, true);
    start(1);
    // Every topic is tried, since a single one could also stay silent for having been shown
    // before.
    for (int topic = 0; topic < 10; ++topic)
        run->showTutorial(topic);
    EXPECT_EQ(run->balloonLabel->getString(), "");
    frames(30);
    EXPECT_FLOAT_EQ(run->tutorialBalloon->getPositionY(), -60);
}

TEST_F(MainSceneTest, ASecondHintInterruptsTheFirstAndStartsItsSlideAgain) {
    start(1);
    run->unscheduleUpdate(); // only the balloon moves
    run->showTutorial(8);
    frames(60 * 3);
    EXPECT_FLOAT_EQ(run->tutorialBalloon->getPositionY(), 60);
    run->showTutorial(1);
    EXPECT_EQ(run->balloonLabel->getString(), MainScene::getTutorialString(1));
    // The first hint would have gone 4.4 s after it came; the second keeps the balloon up.
    frames(60 * 2);
    EXPECT_FLOAT_EQ(run->tutorialBalloon->getPositionY(), 60);
    frames(60 * 2 + 24 + 2); // 0.2 + 4 + 0.2 s after the second hint
    EXPECT_FLOAT_EQ(run->tutorialBalloon->getPositionY(), -60);
}

TEST_F(MainSceneTest, PausingOverAHintHoldsTheBalloonAndTheExitSitsInTheCorner) {
    for (float frameWidth : {1024.f, 1366.f, 2048.f}) {
        SCOPED_TRACE(frameWidth);
        TearDown();
        SetUp();
        // The frame size comes first, because a fixed height takes the visible width from the
        // frame's shape. At a height of 768 the widths become 1024, 1366 and 2048.
        director().setFrameSize(frameWidth, 768);
        director().setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
        start(1);
        run->showTutorial(8);
        // Six frames are half of the slide up, so the balloon is caught in motion and would
        // visibly move on if the pause did not hold it.
        frames(6);
        run->pauseGame();
        // The balloon waits behind the dialog, as the whole run does: 0.2 + 4 + 0.2 s.
        const float held = run->tutorialBalloon->getPositionY();
        frames(12 + 240 + 12 + 2);
        EXPECT_FLOAT_EQ(run->tutorialBalloon->getPositionY(), held);

        PauseDialog* dialog = nullptr;
        for (auto& child : run->getChildren())
            if (auto* d = dynamic_cast<PauseDialog*>(child.get()))
                dialog = d;
        ASSERT_NE(dialog, nullptr);
        int exits = 0;
        for (auto& item : dialog->menu->getChildren()) {
            // The exit is known by its anchor in the lower right corner. With that anchor, a
            // position at the screen's lower right corner puts the whole button just inside the
            // screen.
            if (item->getAnchorPoint() != Vec2(1, 0))
                continue;
            ++exits;
            EXPECT_EQ(item->getPosition(), Vec2(width(), 0));
        }
        // Without this count the loop would pass just as well if no item had that anchor.
        EXPECT_EQ(exits, 1);
        run->tutorialShown.fill(1); // no other hint restarts the slide
        run->continueGame();
        // The slide goes on from where it was held. The time of a whole hint is more than enough
        // for what was left of it.
        frames(12 + 240 + 12 + 2);
        EXPECT_FLOAT_EQ(run->tutorialBalloon->getPositionY(), -60);
    }
}

TEST_F(MainSceneTest, AfterAReviveThePanelsStayStillWhileTheNumbersGoOn) {
    start(1);
    frames(5);
    run->showCards();
    run->Revive();
    Vec2 scale(run->distancePanel->getScaleX(), run->distancePanel->getScaleY());
    std::string metres = run->distanceLabel->getString();
    // Before a revive, a changed count would start the panel's bounce. Here the number must change
    // while the scale of the distance panel stays as it was.
    heroine().gems = 7;
    frames(90);
    EXPECT_EQ(Vec2(run->distancePanel->getScaleX(), run->distancePanel->getScaleY()), scale);
    EXPECT_TRUE(run->pauseMenu->isEnabled());
    EXPECT_NE(run->distanceLabel->getString(), metres);
    EXPECT_EQ(run->gemLabel->getString(), "7");
}

TEST_F(MainSceneTest, RunNotifications) {
    start(1);
    frames(5);
    auto& dispatcher = director().getEventDispatcher();
    int speed = run->speed;
    dispatcher.dispatchCustomEvent("notif_stop_all");
    EXPECT_TRUE(run->frozen);
    EXPECT_EQ(run->speed, 0);
    // The speed is put aside rather than lost, and the resume below gives back this same value.
    // Were it not kept, the run would stand still after the banner.
    EXPECT_EQ(run->savedSpeed, speed);
    EXPECT_TRUE(heroine().paused);
    float distance = run->distance;
    frames(10);
    EXPECT_EQ(run->distance, distance);
    dispatcher.dispatchCustomEvent("notif_resume_all");
    EXPECT_FALSE(run->frozen);
    EXPECT_EQ(run->speed, speed);
    EXPECT_FALSE(heroine().paused);
    dispatcher.dispatchCustomEvent("notif_add_enemy_passed");
    EXPECT_EQ(heroine().enemiesPassed, 1);
    dispatcher.dispatchCustomEvent("notif_remove_all");
    // The notification only leaves a request. The next frame carries it out, empties the current
    // block and clears the flag, and the frame after that scrolls again.
    EXPECT_TRUE(run->clearRequested);
    distance = run->distance;
    frame();
    EXPECT_FALSE(run->clearRequested);
    EXPECT_EQ(run->distance, distance); // the clearing frame skips the scroll
    EXPECT_TRUE(run->currentBlock->obstacles.empty());
    frame();
    EXPECT_LT(run->distance, distance);
}

TEST_F(MainSceneTest, EarnedVolleyShowsTheLaserButton) {
    start(1);
    frame();
    EXPECT_FALSE(run->laserButton->isVisible());
    heroine().laserEarned = true;
    frame();
    // The frame uses up the flag when it shows the button. If it stayed set, the button would come
    // back by itself after the shot.
    EXPECT_FALSE(heroine().laserEarned);
    EXPECT_TRUE(run->laserButton->isVisible());
    run->activateShot();
    EXPECT_FALSE(run->laserButton->isVisible());
    // Pressing the button hides it and hands her the whole volley of 20 shots at once.
    EXPECT_EQ(heroine().laserShots, 20);
}

} // namespace

namespace {

TEST_F(MainSceneTest, WithoutAnyAssetsTheRunStillFlies) {
    // No pictures, no block file, no gem patterns: every element that needs one is left out.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    // With only the test's own folder to search and the loaded frames dropped, neither files nor
    // cached pictures can be found. Both must happen before the start, when the scene is built.
    engine::FileUtils::getInstance().setSearchPaths({dir + "/"});
    start(1);
    EXPECT_TRUE(run->blockReader->blocks.empty());
    EXPECT_TRUE(logged("block.txt"));
    auto& dispatcher = director().getEventDispatcher();
    dispatcher.touchBegan(1, Vec2(width() / 2, height() / 2));
    // Five seconds with the finger down and five without take her through both rising and falling
    // without a picture to show.
    frames(300);
    size_t lines = log->lines.size();
    dispatcher.touchEnded(1, Vec2(width() / 2, height() / 2));
    frames(300);
    // One line per frame would add 300 here, so the limit of 20 leaves room for a few first
    // reports but not for repeated ones.
    EXPECT_LT(log->lines.size() - lines, 20u)
        << "a missing picture is reported once, not every frame";
    // Ten seconds at 20 metres or more per second come to at least 200 metres, so the scroll does
    // not depend on the tiles having pictures.
    EXPECT_GT(-run->distance, 150);
    EXPECT_FALSE(heroine().dead);
    EXPECT_TRUE(run->currentBlock->obstacles.empty());
    run->pauseGame();
    EXPECT_EQ(pauseDialogs(), 1);
    run->continueGame();
    frames(10);
}

} // namespace

namespace {

TEST_F(MainSceneTest, EveryHeroineFliesWithHerThreeAnimationsAndCircles) {
    // Levels 1, 3 and 5 are the first ones flown by each of the three heroines in the level table.
    const struct {
        int level;
        const char* firstFrame;
        const char* laser;
    } cases[] = {{1, "Amrel_Frame0001.png", "Laser_Red.png"},
                 {3, "Vondra_Frame0001.png", "Laser_Green.png"},
                 {5, "Tisko_Frame0001.png", "Laser_Blue.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstFrame);
        TearDown();
        SetUp();
        start(c.level);
        Player& p = heroine();
        EXPECT_EQ(p.sprite->getSpriteFrame(),
                  SpriteFrameCache::getInstance().getSpriteFrameByName(c.firstFrame));
        EXPECT_EQ(p.laserSprite->getSpriteFrame(),
                  SpriteFrameCache::getInstance().getSpriteFrameByName(c.laser));
        for (int state : {Player::OnAir, Player::GoingUp, Player::GoingDown}) {
            ASSERT_FALSE(p.framesFor(state).empty()) << state;
            // Frames and circle lists go together by index, so a list that is too short would
            // leave the last frames without a shape, and an empty one would let obstacles pass
            // through her.
            ASSERT_EQ(p.framesFor(state).size(), p.shapesFor(state).size());
            for (auto& circles : p.shapesFor(state))
                EXPECT_FALSE(circles.empty()) << state;
        }
        // The starting height follows the screen, while her distance from the left edge and the
        // shadow's place are fixed numbers, the same for all three.
        EXPECT_EQ(p.getPosition(), Vec2(140, height() / 2));
        EXPECT_EQ(p.shadowSprite->getPosition(), Vec2(240, 40));
    }
}

} // namespace
