// Obstacle kinds and construction, their behaviour against the heroine, missiles' warning,
// the looping electric sound and the laser's circle test.
#include "RunPiecesFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioDevice.h"
#include "run/CollisionCircles.h"
#include "run/ParallaxNodeExtras.h"

using namespace engine;

namespace {

// One frame at 60 frames a second. Expected moves are written as speed times kDt, so a speed of
// 333 gives 333 / 60 = 5.55 a frame.
constexpr float kDt = 1.f / 60;
// The share of the container's motion that its children show. To shift an obstacle by d on the
// screen, a test moves the container by d / kRatio.
constexpr float kRatio = ParallaxNodeExtras::kScrollRatio;

class ObstacleTest : public RunPiecesTest {};

// One row of the construction table: the state and scripted random values that go in, then the
// kind, topic and bonus that must come out.
struct BuildCase {
    const char* name;
    int world;
    int level;
    int powerups;
    // The exact values construction may draw, in order. Their count is checked too, so a row also
    // fixes how many draws are made.
    std::vector<uint32_t> draws;
    int kind;
    // -1 leaves the topic unchecked, as for pictures no kind is known for.
    int topic;
    int bonusType; // -1: none
};

// At level 15 the threshold is 50 - 2 * 15 = 20, so a draw of 19 gives the power-up and 20 leaves
// it inert; level 16 wraps to 0 and the threshold is 50 again. A ball that passes this chance
// draws a second value for its variant, while one that fails stops after the first. A tier of -1
// rules out the laser power-up without a draw, but not the ball.
TEST_F(ObstacleTest, KindTopicAndPowerUpFollowNameWorldChanceAndTiers) {
    const BuildCase cases[] = {
        {"Lance.png", 1, 1, 0, {}, ObstacleType::LanceKind, 0, -1},
        {"Lance.png", 2, 1, 0, {}, ObstacleType::StillEnemy, 0, -1},
        {"LamaRotante_0001.png", 1, 1, 0, {}, ObstacleType::LanceKind, 0, -1},
        {"LamaRotante_0001.png", 4, 1, 0, {}, ObstacleType::StillEnemy, 0, -1},
        {"Elettrico_0001.png", 1, 1, 0, {}, ObstacleType::Grid, 0, -1},
        {"GrigliaVolante_0001.png", 1, 1, 0, {}, ObstacleType::Grid, 0, -1},
        {"Meteorite_0001.png", 1, 1, 0, {}, ObstacleType::Bobbing, 0, -1},
        {"Lumaca_0001.png", 1, 1, 0, {}, ObstacleType::StillEnemy, 0, -1},
        // Chance threshold 50 - 2 (level mod 16): r is drawn in [1, 100).
        {"PowerUp_0001.png", 1, 0, 0, {49}, ObstacleType::LaserPowerUp, 9, BonusType::Laser},
        {"PowerUp_0001.png", 1, 0, 0, {50}, ObstacleType::Inert, 0, -1},
        {"PowerUp_0001.png", 1, 16, 0, {49}, ObstacleType::LaserPowerUp, 9, BonusType::Laser},
        {"PowerUp_0001.png", 1, 15, 0, {19}, ObstacleType::LaserPowerUp, 9, BonusType::Laser},
        {"PowerUp_0001.png", 1, 15, 0, {20}, ObstacleType::Inert, 0, -1},
        {"PowerUp_0001.png", 1, 0, -1, {}, ObstacleType::Inert, 0, -1}, // no draw at all
        {"Ball.png", 1, 15, 0, {20}, ObstacleType::Inert, 0, -1},
        // Ball variants: 3 with no tier, 4 from one tier, 5 from three.
        {"Ball.png", 1, 0, 0, {0, 2}, ObstacleType::PowerBall, 5, BonusType::Stabilizer},
        {"Ball.png", 1, 0, 0, {0, 3}, ObstacleType::PowerBall, 3, BonusType::AllBonuses},
        {"Ball.png", 1, 0, 1, {0, 3}, ObstacleType::PowerBall, 6, BonusType::Shield},
        {"Ball.png", 1, 0, 2, {0, 4}, ObstacleType::PowerBall, 3, BonusType::AllBonuses},
        {"Ball.png", 1, 0, 3, {0, 4}, ObstacleType::PowerBall, 7, BonusType::Wings},
        {"Ball.png", 1, 0, -1, {0, 1}, ObstacleType::PowerBall, 4, BonusType::Atomic},
        {"NoSuchPicture.png", 1, 1, 0, {}, ObstacleType::Inert, -1, -1},
        {"Ball2.png", 1, 1, 0, {}, ObstacleType::Inert, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " world " + std::to_string(c.world) + " level " +
                     std::to_string(c.level));
        // World, level, tiers and random values must all be in place before the obstacle is built,
        // since kind and bonus are settled during construction.
        Utils::sharedUtils()->world = c.world;
        Utils::sharedUtils()->level = c.level;
        saved::set(saved::powerups, c.powerups);
        random->values.assign(c.draws.begin(), c.draws.end());
        random->draws = 0;
        auto o = place(c.name, 600, 400);
        EXPECT_EQ(o->kind, c.kind);
        if (c.topic >= 0) {
            EXPECT_EQ(o->tutorialTopic, c.topic);
        }
        EXPECT_EQ(o->bonus ? o->bonus->type : -1, c.bonusType);
        EXPECT_EQ(o->alive, c.kind != ObstacleType::Inert);
        // An extra or missing draw would shift the values that later obstacles get from the same
        // sequence, even if this obstacle came out right.
        EXPECT_EQ(random->draws, int(c.draws.size()));
        o->Destroy();
    }
    EXPECT_TRUE(logged("NoSuchPicture.png"));
}

TEST_F(ObstacleTest, UnknownPictureIsLoggedOnceAndStaysInert) {
    // Counting starts here, so lines logged before this test, by the fixture for instance, do not
    // matter.
    const size_t before = log->lines.size();
    auto a = place("Unheard_0001.png", 300, 300);
    auto b = place("Unheard_0001.png", 300, 300);
    size_t mentions = 0;
    for (size_t i = before; i < log->lines.size(); ++i)
        mentions += log->lines[i].tag == "ObstacleType" &&
                    log->lines[i].message.find("Unheard_0001.png") != std::string::npos;
    EXPECT_EQ(mentions, 1u);
    // The point is the heroine's own, right on the obstacle, so the false comes from its being
    // inert and not from distance.
    EXPECT_FALSE(a->Update(heroinePoint(), 50, player.get(), true, kDt));
    EXPECT_FALSE(a->CheckIfInScreen());
    b->Destroy();
    EXPECT_EQ(events["notif_add_enemy_passed"], 0);
}

TEST_F(ObstacleTest, OnlyHarmfulObstaclesReportAPassedEnemy) {
    saved::set(saved::powerups, 0);
    const std::pair<const char*, int> cases[] = {
        {"Lance.png", 1},          {"Lumaca_0001.png", 1}, {"Elettrico_0001.png", 1},
        {"Meteorite_0001.png", 1}, {"Ball.png", 0},        {"PowerUp_0001.png", 0},
    };
    for (auto [name, expected] : cases) {
        events.clear();
        // The ball uses both zeros, the power-up one and the enemies none. Zero passes the chance
        // at any level, as the lowest threshold is 50 - 2 * 15 = 20.
        random->values = {0, 0};
        auto o = place(name, 600, 400);
        o->Destroy();
        EXPECT_EQ(events["notif_add_enemy_passed"], expected) << name;
        EXPECT_FALSE(o->alive);
        EXPECT_EQ(o->sprite->getParent(), nullptr) << name;
    }
    // A missile does not come from place() but from InitMissile, and it owns five sprites. Destroy
    // must take each of them off the layer and still report a single passed enemy.
    auto missile = makeRef<ObstacleType>();
    missile->InitMissile("Proiettile_0001.png", "RocketAlert.png", "Rocket_Smoke.png", layer.get(),
                         false, library);
    events.clear();
    missile->Destroy();
    EXPECT_EQ(events["notif_add_enemy_passed"], 1);
    for (Sprite* s : {missile->sprite.get(), missile->sprite2.get(), missile->sprite3.get(),
                      missile->sprite4.get(), missile->sprite5.get()})
        EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(ObstacleTest, TouchHidesTheObstacleAndAShieldSparesHer) {
    for (bool shield : {false, true}) {
        // The same player serves both rounds, so the death from the unshielded round must not leak
        // into the next.
        player->dead = false;
        player->shieldOn = shield;
        auto lance = place("Lance.png", 240, 384);
        const Vec2 p = heroinePoint();
        lance->Update(p, 40, player.get(), true, kDt);
        EXPECT_FALSE(lance->sprite->isVisible());
        EXPECT_EQ(player->dead, !shield);
        // Hidden, it cannot touch again.
        player->dead = false;
        // The shield comes off before the second Update. Left on, it would spare her anyway, and
        // the check would not show that a hidden lance is harmless.
        player->shieldOn = false;
        lance->Update(p, 40, player.get(), true, kDt);
        EXPECT_FALSE(player->dead);
        lance->Destroy();
    }
}

TEST_F(ObstacleTest, StillObstaclesTestOnlyInTheLeftHalf) {
    auto lance = place("Lance.png", width() / 2 + 30, 384);
    // Her circle sits right on the lance, but the lance is still in the right half.
    lance->Update(Vec2(width() / 2 + 30, 384), 40, player.get(), true, kDt);
    EXPECT_FALSE(player->dead);
    // A touch hides the obstacle, so its still being visible confirms that no touch was
    // registered, beyond her merely surviving.
    EXPECT_TRUE(lance->sprite->isVisible());
}

// Update is called once for every circle of the heroine in a frame, and its fourth argument marks
// the first of these calls. Motion belongs to that call; otherwise the grid would spin faster the
// more circles she has.
TEST_F(ObstacleTest, GridTurnsItsCirclesAndSpinsWhileSheLives) {
    auto grid = place("Elettrico_0001.png", 700, 400, 90, true);
    ASSERT_FALSE(grid->testedCircles().empty());
    // A circle straight below the centre ends up to the left after a quarter turn clockwise.
    const auto placed = collision::place({0, 100, 10}, 700, 400, 90, true);
    // The 100 below the centre become 100 to the left: x is 700 - 100 = 600 and y stays at 400.
    EXPECT_NEAR(placed.x, 600, 1e-3);
    EXPECT_NEAR(placed.y, 400, 1e-3);
    const Vec2 far(-5000, -5000);
    grid->Update(far, 1, player.get(), true, kDt);
    // The grid turns 166 degrees a second, so one frame takes it from 90 to about 92.77.
    EXPECT_NEAR(grid->angle, 90 + 166 * kDt, 1e-4);
    grid->Update(far, 1, player.get(), false, kDt); // later circles of the frame do not turn it
    EXPECT_NEAR(grid->angle, 90 + 166 * kDt, 1e-4);
    // Once she is dead the grid stands still, even on the first call of a frame.
    player->dead = true;
    grid->Update(far, 1, player.get(), true, kDt);
    EXPECT_NEAR(grid->angle, 90 + 166 * kDt, 1e-4);
}

TEST_F(ObstacleTest, ElectricLoopRunsWhileOnScreenAndFollowsPause) {
    auto grid = place("Elettrico_0001.png", width() + 50, 400);
    const Vec2 far(-5000, -5000);
    auto loops = [&] { return played("laser_fire_lp.ogg"); };
    // At 50 past the right edge the grid is not on the screen yet, so the loop must not start.
    grid->Update(far, 1, player.get(), true, kDt);
    EXPECT_FALSE(grid->soundOn);
    EXPECT_EQ(loops(), 0);
    // Children are shown moved by a part of the container's motion.
    parallax->setPosition(-200 / kRatio, 0);
    // The container's shift shows the grid 200 further left, at width() - 150, which is on the
    // screen.
    grid->Update(far, 1, player.get(), true, kDt);
    EXPECT_TRUE(grid->soundOn);
    EXPECT_EQ(loops(), 1);
    grid->Pause();
    grid->UnPause();
    grid->Update(far, 1, player.get(), true, kDt);
    // The count stays at 1 after the pause, so the running loop is taken up again and not started
    // a second time.
    EXPECT_EQ(loops(), 1);
    parallax->setPosition(-(width() + 100) / kRatio, 0);
    // Now the grid shows at width() + 50 - (width() + 100) = -50, past the left edge, and the
    // sound flag must drop.
    grid->Update(far, 1, player.get(), true, kDt);
    EXPECT_FALSE(grid->soundOn);
    saved::set(saved::audioDisable, true);
    auto muted = place("Elettrico_0001.png", 500, 400);
    muted->Update(far, 1, player.get(), true, kDt);
    EXPECT_FALSE(muted->soundOn);
}

// The flag and the count of started sounds cannot tell whether a loop is still sounding, so this
// test installs a device that lists its looping effects.
TEST_F(ObstacleTest, ElectricLoopIsStoppedOnceTheGridHasScrolledPastTheLeftEdge) {
    auto device = std::make_unique<NullAudioDevice>();
    // The engine takes ownership of the device on the next line. This plain pointer is valid only
    // until the device is replaced at the end of the test.
    const NullAudioDevice* audio = device.get();
    AudioEngine::getInstance().setDevice(std::move(device));
    const float start = width() - 100;
    auto grid = place("Elettrico_0001.png", start, 400);
    const Vec2 far(-5000, -5000);
    const struct {
        float x; // the grid's centre on the screen
        bool looping;
    } path[] = {{start, true}, {width() / 2, true}, {1, true}, {-1, false}, {-400, false}};
    for (const auto& at : path) {
        // Solves for the container position that shows the grid at at.x. For the first entry the
        // shift is 0, and later ones move it steadily left.
        parallax->setPosition((at.x - start) / kRatio, 0);
        grid->Update(far, 1, player.get(), true, kDt);
        // The rows at x 1 and x -1 bracket the rule: the loop sounds until the grid's centre
        // crosses the left edge, not until its whole picture has gone.
        EXPECT_EQ(audio->loopingEffects().size(), at.looping ? 1u : 0u) << "at x " << at.x;
    }
    // Three positions on the screen made one start, so the loop is not begun anew on each Update.
    EXPECT_EQ(played("laser_fire_lp.ogg"), 1);
    grid->Destroy();
    AudioEngine::getInstance().setDevice(nullptr);
}

TEST_F(ObstacleTest, FlyingEnemiesEnterFromJustBeyondTheRightEdge) {
    for (bool downOnly : {false, true}) {
        SCOPED_TRACE(downOnly ? "down-only enemy" : "flying enemy");
        auto enemy = makeRef<ObstacleType>();
        if (downOnly)
            enemy->InitFlyingOnlyDownEnemy("Glooba_3_0001.png", layer.get(), library);
        else
            enemy->InitFlyingEnemy("Glooba_1_0001.png", layer.get(), library);
        Sprite& s = *enemy->sprite;
        // Takes the anchor into account: for a picture 100 wide anchored at its middle, the
        // position is 50 past the edge and the left side lies exactly on it.
        const float leftEdge = s.getPositionX() - s.getContentSize().width * s.getAnchorPoint().x;
        EXPECT_FLOAT_EQ(leftEdge, width()) << "wholly off the screen, touching its right edge";
        EXPECT_FALSE(enemy->CheckIfInScreen());
        const Vec2 far(-5000, -5000);
        float x = s.getPositionX();
        int flown = 0;
        // The limit of 120 frames, two seconds of flight or 666 units, keeps the test from hanging
        // if the enemy never comes in; the check after the loop then fails.
        for (; flown < 120 && !enemy->CheckIfInScreen(); ++flown) {
            enemy->Update(far, 1, player.get(), true, kDt);
            EXPECT_NEAR(s.getPositionX(), x - 333 * kDt, 1e-3) << "it flies in at its speed";
            x = s.getPositionX();
        }
        EXPECT_LT(flown, 120);
        enemy->Destroy();
    }
}

// Follows one missile through its whole warning: it tracks her height until 1.5 s, holds it until
// just past 2.5 s, then sounds the alarm and appears, and launches on the following step.
TEST_F(ObstacleTest, MissileAimsHoldsSoundsTheAlarmAndLaunches) {
    player->sprite->setPosition(240, 80);
    auto missile = makeRef<ObstacleType>();
    missile->InitMissile("Proiettile_0001.png", "RocketAlert.png", "Rocket_Smoke.png", layer.get(),
                         false, library);
    const Vec2 far(-5000, -5000);
    // Two Updates a frame stand for two of her circles. The second must not move the lane or the
    // missile, or the per-frame distances below would double.
    auto step = [&] {
        missile->Update(far, 1, player.get(), true, kDt);
        missile->Update(far, 1, player.get(), false, kDt);
        frame();
    };
    step(); // the first look takes her height
    // The first look jumps straight to her height, while later changes are followed by 8 a frame.
    EXPECT_EQ(missile->laneY, 80);
    player->sprite->setPosition(240, 680);
    float lane = 80;
    while (ObstacleType::GetMilliSpan(missile->startMs) <= 1500) {
        step();
        // From 80 to 680 is 600, or 75 frames at 8 a frame. That is 1.25 s, so the lane arrives
        // before tracking ends at 1.5 s, and the clamp keeps the expectation from overshooting.
        lane = std::min(lane + 8, 680.f);
        ASSERT_EQ(missile->laneY, lane);
    }
    EXPECT_EQ(lane, 680);
    player->sprite->setPosition(240, 300); // from 1.5 s on it holds its height
    EXPECT_EQ(played("NFF-ugly-alarm.ogg"), 0);
    while (missile->warning) {
        step();
        // She is at 300 by now, so a lane that still tracked her would leave 680 at once.
        EXPECT_EQ(missile->laneY, 680);
    }
    EXPECT_EQ(played("NFF-ugly-alarm.ogg"), 1);
    EXPECT_GE(ObstacleType::GetMilliSpan(missile->startMs), 2501);
    EXPECT_TRUE(missile->sprite->isVisible());
    // The missile waits one width of its own beyond the right edge and does not move in the step
    // that ends the warning.
    EXPECT_EQ(missile->sprite->getPositionX(), width() + missile->sprite->getContentSize().width);
    step();
    EXPECT_EQ(played("missile_launch.ogg"), 1);
    EXPECT_FALSE(missile->sprite2->isVisible());
    // One frame at 800 a second is about 13.33, although the step called Update twice.
    EXPECT_NEAR(missile->sprite->getPositionX(),
                width() + missile->sprite->getContentSize().width - 800 * kDt, 1e-3);
}

TEST_F(ObstacleTest, WithSoundCuesEachWarningSaysOnceWhichHalfItAppearsIn) {
    constexpr const char* kHigh = "warning_cue_high.ogg";
    constexpr const char* kLow = "warning_cue_low.ogg";
    struct Case {
        bool cues;
        float herY;
        const char* heard; // nullptr: no cue
    } cases[] = {{false, 680, nullptr}, {true, 680, kHigh}, {true, 80, kLow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cues ? "cues at " : "no cues at ") +
                     std::to_string(int(c.herY)));
        saved::set(saved::soundCues, c.cues);
        player->sprite->setPosition(240, c.herY);
        // The counts run on over all cases, so each case compares against what had been played
        // before it.
        int high = played(kHigh), low = played(kLow);
        auto missile = makeRef<ObstacleType>();
        missile->InitMissile("Proiettile_0001.png", "RocketAlert.png", "Rocket_Smoke.png",
                             layer.get(), false, library);
        // Half a second lies well inside the 2.5 s warning, long enough to show that the cue is
        // not repeated on every frame.
        for (int i = 0; i < 30; ++i) {
            missile->Update(Vec2(-5000, -5000), 1, player.get(), true, kDt);
            frame();
        }
        // This compares pointers, not text, so the rows must name kHigh and kLow themselves. A
        // null entry matches neither and expects silence on both.
        EXPECT_EQ(played(kHigh) - high, c.heard == kHigh ? 1 : 0);
        EXPECT_EQ(played(kLow) - low, c.heard == kLow ? 1 : 0);
        missile->Destroy();
    }
}

TEST_F(ObstacleTest, WithReducedMotionTheWarningSignDoesNotBlink) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        // Must come before InitMissile: the sign's running actions are counted right after it,
        // with no frame in between.
        saved::set(saved::reducedMotion, reduced);
        auto missile = makeRef<ObstacleType>();
        missile->InitMissile("Proiettile_0001.png", "RocketAlert.png", "Rocket_Smoke.png",
                             layer.get(), false, library);
        EXPECT_EQ(missile->sprite2->getNumberOfRunningActions(), reduced ? 0u : 1u);
        missile->Destroy();
    }
}

// Counts only the unpaused steps, so the sum of those before and after the pause must equal one
// uninterrupted warning.
TEST_F(ObstacleTest, PausingAMissileWarningContinuesWhereItStopped) {
    auto missile = makeRef<ObstacleType>();
    missile->InitMissile("Astronave_0001.png", "RocketAlert.png", "Rocket_Smoke.png", layer.get(),
                         true, library);
    const Vec2 far(-5000, -5000);
    int active = 0;
    auto step = [&] {
        missile->Update(far, 1, player.get(), true, kDt);
        frame();
    };
    for (; active < 60; ++active)
        step();
    missile->Pause();
    // Ten seconds are four times the whole warning, so a clock that kept running during the pause
    // would have ended it here.
    for (int i = 0; i < 600; ++i)
        step(); // ten paused seconds change nothing
    EXPECT_TRUE(missile->warning);
    missile->UnPause();
    while (missile->warning) {
        step();
        ++active;
    }
    // 2.5 s of unpaused warning, give or take the frame that crosses the mark.
    EXPECT_NEAR(active, 151, 2);
    EXPECT_EQ(missile->kind, ObstacleType::WavyMissile);
}

TEST_F(ObstacleTest, FlyingEnemySplatsOnceFollowsHerAndVanishes) {
    // Fixed draws make the start known, as the amplitude of 5 and lane of 0 checked below depend
    // on no chance.
    random->values = {0, 0};
    auto enemy = makeRef<ObstacleType>();
    enemy->InitFlyingEnemy("Glooba_1_0001.png", layer.get(), library);
    ASSERT_EQ(enemy->kind, ObstacleType::FlyingEnemy);
    EXPECT_EQ(enemy->amplitude, 5);
    EXPECT_EQ(enemy->laneY, 0);
    // Lane and sprite are both brought to her, so the touch does not hinge on which of them Update
    // takes the height from.
    enemy->laneY = player->sprite->getPositionY();
    enemy->sprite->setPosition(player->sprite->getPosition() + Vec2(5, 0));
    enemy->Update(heroinePoint(), 60, player.get(), true, kDt);
    EXPECT_TRUE(enemy->hit);
    EXPECT_TRUE(enemy->stuck);
    // The splat may be counted as either sort of blob, so the sum is checked and not one counter.
    EXPECT_EQ(player->flyBlobCount + player->downBlobCount > 0, true);
    const int blobs = player->flyBlobCount;
    enemy->Update(heroinePoint(), 60, player.get(), true, kDt);
    EXPECT_EQ(player->flyBlobCount, blobs); // once only
    // Moving her shows that the stuck enemy takes her position on every Update and does not just
    // stay where it hit.
    player->sprite->setPosition(240, 500);
    enemy->Update(heroinePoint(), 60, player.get(), true, kDt);
    EXPECT_EQ(enemy->sprite->getPosition(), player->sprite->getPosition());
    // A third of a second is enough for the splat to go away by itself, without a further Update.
    frames(20);
    EXPECT_FALSE(enemy->sprite->isVisible());
    EXPECT_EQ(played("fruit_splat_4.ogg"), 1);
}

// A ball is refused if she has its own type or AllBonuses active. An AllBonuses ball is refused
// with four entries in her list, yet given with three or with five. Whether given or refused, the
// ball is used up: Update returns true, the ball hides and the collected count rises.
TEST_F(ObstacleTest, BallGivesItsPowerUpUnlessSheHasIt) {
    auto entry = [](int type) { return makeRef<BonusType>(type, ""); };
    struct Case {
        int ballType;
        std::vector<int> has;
        bool given;
    };
    const Case cases[] = {
        {BonusType::Shield, {}, true},
        {BonusType::Shield, {BonusType::Shield}, false},
        {BonusType::Shield, {BonusType::Atomic}, true},
        {BonusType::Atomic, {BonusType::AllBonuses}, false},
        {BonusType::AllBonuses, {1, 2, 3}, true},
        {BonusType::AllBonuses, {1, 2, 3, 4}, false},
        {BonusType::AllBonuses, {1, 2, 3, 4, 4}, true},
    };
    for (const auto& c : cases) {
        // All cases share one player, so both lists and the counter start afresh each time.
        player->activeBonuses.clear();
        player->collectedBonuses.clear();
        player->bonusesCollected = 0;
        for (int t : c.has)
            player->activeBonuses.push_back(entry(t));
        events.clear();
        random->values = {0, 0};
        auto ball = place("Ball.png", 240, 384);
        ASSERT_EQ(ball->kind, ObstacleType::PowerBall);
        // The zeros only make sure that a ball is built; its type is then set by hand, so the
        // cases do not depend on the variant draw.
        ball->bonus->type = c.ballType;
        EXPECT_TRUE(ball->Update(heroinePoint(), 40, player.get(), true, kDt));
        EXPECT_EQ(player->bonusesCollected, 1);
        EXPECT_FALSE(ball->sprite->isVisible());
        // The event goes out only when the bonus is really given, which tells a gift from a mere
        // pick-up.
        EXPECT_EQ(events["notif_stop_all"], c.given ? 1 : 0)
            << c.ballType << " with " << c.has.size();
        EXPECT_EQ(player->collectedBonuses.size(), c.given ? 1u : 0u);
        ball->Destroy();
    }
}

// The beam runs right from x for its length at height y. The circle spans 480 to 520, so 380 + 100
// = 480 just touches and 379.5 + 100 = 479.5 does not. The ends count as touching, but the
// vertical limit does not: 19.5 away hits, 20 misses.
TEST_F(ObstacleTest, LaserBeamTouchesACircleAlongItsLength) {
    const collision::Circle c{500, 300, 20};
    struct Case {
        float x, y, length;
        bool hit;
    };
    const Case cases[] = {
        {380, 300, 100, true},     // reaches the circle's left edge
        {379.5f, 300, 100, false}, // stops short
        {520, 300, 50, true},      // starts at its right edge
        {520.5f, 300, 50, false},  // starts past it
        {450, 319.5f, 100, true},  // just inside vertically
        {450, 320, 100, false},    // |y - cy| < r is strict
    };
    for (const auto& k : cases)
        EXPECT_EQ(collision::beamTouches(c, k.x, k.y, k.length), k.hit) << k.x << "," << k.y;

    auto lance = place("Lance.png", 800, 400);
    // The next statement takes the first circle of the first shape, which needs a shape to be
    // there.
    ASSERT_FALSE(lance->shapes.empty());
    const auto first = collision::place(lance->shapes.front().front(), 800, 400);
    // A beam of 20 starting 10 left of the circle's centre passes through that centre, so it hits
    // whatever the radius. The later checks repeat it on a paused and on a hidden lance, which
    // must not be hit.
    EXPECT_TRUE(lance->checkShotCollision(first.x - 10, first.y, 20));
    EXPECT_FALSE(lance->checkShotCollision(first.x - 10, 2000, 20));
    lance->Pause();
    EXPECT_FALSE(lance->checkShotCollision(first.x - 10, first.y, 20));
    lance->UnPause();
    lance->setVisible(false);
    EXPECT_FALSE(lance->checkShotCollision(first.x - 10, first.y, 20));
}

TEST_F(ObstacleTest, MissileOutOfScreenOnlyPastItsOwnWidth) {
    auto missile = makeRef<ObstacleType>();
    missile->InitMissile("Proiettile_0001.png", "RocketAlert.png", "Rocket_Smoke.png", layer.get(),
                         false, library);
    const float w = missile->sprite->getContentSize().width;
    missile->sprite->setPosition(-w, 300);
    // At exactly one width past the left edge it still counts as in; the comparison is strict, and
    // half a unit more puts it out.
    EXPECT_FALSE(missile->MissileIsOut());
    missile->sprite->setPosition(-w - 0.5f, 300);
    EXPECT_TRUE(missile->MissileIsOut());
    missile->setVisible(true);
    // Showing a missile from outside also sets this flag and brings up a smoke sprite, not just
    // the missile's own picture.
    EXPECT_TRUE(missile->visibilityForced);
    EXPECT_TRUE(missile->sprite4->isVisible());
}

} // namespace

namespace {

TEST_F(ObstacleTest, SmokePuffsTakeTurnsAndGoOutAfterAHit) {
    auto missile = makeRef<ObstacleType>();
    missile->InitMissile("Proiettile_0001.png", "RocketAlert.png", "Rocket_Smoke.png", layer.get(),
                         false, library);
    // The state is set by hand to put the missile straight into flight, without stepping through
    // its warning.
    missile->warning = false;
    missile->soundOn = true;
    missile->laneY = 600;
    missile->sprite->setVisible(true);
    missile->sprite->setPosition(width() + 100, 600);
    const Vec2 far(-5000, -5000);
    // Gives the index of the visible puff, or -2 unless exactly one is visible, so no puff at all
    // and two at once both fail the comparisons below.
    auto shown = [&] {
        int which = -1, count = 0;
        Sprite* puffs[3] = {missile->sprite3.get(), missile->sprite4.get(), missile->sprite5.get()};
        for (int i = 0; i < 3; ++i)
            if (puffs[i]->isVisible()) {
                which = i;
                ++count;
            }
        return count == 1 ? which : -2;
    };
    std::vector<int> pattern;
    for (int i = 0; i < 32; ++i) {
        missile->Update(far, 1, player.get(), true, kDt);
        pattern.push_back(shown());
    }
    // Ticks 1 to 10 the first puff, 11 to 20 the second, 21 to 30 the third, then 0 again.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pattern[size_t(i)], 0) << i;
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(pattern[size_t(i)], 1) << i;
    for (int i = 20; i < 30; ++i)
        EXPECT_EQ(pattern[size_t(i)], 2) << i;
    EXPECT_EQ(pattern[30], 0);
    // Update 31 brought the counter back to 0 with the first puff, and update 32 raised it to 1.
    EXPECT_EQ(missile->smokeTick, 1);
    const float x = missile->sprite->getPositionX();
    // The missile flies left, so its smoke sits to the right: half its width plus 10 behind the
    // centre, at the height of the lane.
    EXPECT_EQ(missile->sprite3->getPosition(),
              Vec2(x + missile->sprite->getContentSize().width / 2 + 10, 600));

    // A hit puts the smoke out for good.
    missile->sprite->setPosition(player->sprite->getPosition());
    // The lane moves along with the sprite, or the missile might be put back at 600 and miss her.
    missile->laneY = player->sprite->getPositionY();
    missile->Update(heroinePoint(), 60, player.get(), true, kDt);
    EXPECT_TRUE(player->dead);
    EXPECT_EQ(missile->smokeTick, ObstacleType::kSmokeOff);
    // One more Update after the hit, away from her, shows that the counter stays off and does not
    // start the cycle again.
    missile->Update(far, 1, player.get(), true, kDt);
    EXPECT_FALSE(missile->sprite3->isVisible() || missile->sprite4->isVisible() ||
                 missile->sprite5->isVisible());
    EXPECT_EQ(played("rocket_explode_1.ogg"), 1);
}

} // namespace
