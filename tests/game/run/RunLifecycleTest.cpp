// The run and the world around it: what stops when the run leaves, when the app goes away
// from the screen and when the pause dialog is up.
#include "RunTestSupport.h"
#include "StartLevelRun.h"

#include "app/GameApplication.h"
#include "engine/audio/NullAudioDevice.h"
#include "run/BlockType.h"
#include "run/BonusType.h"
#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"
#include "run/PauseDialog.h"
#include "run/Player.h"

#include <functional>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

class RunLifecycleTest : public RunTest {
  protected:
    MainScene* run = nullptr;
    NullAudioDevice* audio = nullptr;

    void SetUp() override {
        RunTest::SetUp();
        auto device = std::make_unique<NullAudioDevice>();
        audio = device.get();
        AudioEngine::getInstance().setDevice(std::move(device));
    }
    void start(int level) {
        run = startLevelRun(level);
        ASSERT_NE(run, nullptr);
    }
    Player& heroine() { return *run->player; }
    bool dialogShown() {
        for (auto& child : run->getChildren())
            if (dynamic_cast<PauseDialog*>(child.get()))
                return true;
        return false;
    }
    std::vector<std::string> sceneStack() {
        std::vector<std::string> names;
        for (Scene* scene : director().getSceneStack())
            names.push_back(scene->getChildren().empty()
                                ? "?"
                                : scene->getChildren().front()->getDescription());
        return names;
    }
    // An electric grid of the current block on screen, humming.
    RefPtr<ObstacleType> hummingGrid() {
        BlockReader::structObstacle record;
        record.name = "Elettrico_0001.png";
        auto grid = makeRef<ObstacleType>();
        grid->Init(record, run->parallax.get(), width() / 2, run->spriteLibrary, 1);
        run->currentBlock->obstacles.push_back(grid);
        grid->Update(Vec2(-5000, -5000), 1, run->player.get(), true, kDt);
        return grid;
    }
    // Background for `seconds` of frames, then back.
    void awayFor(GameApplication& app, double seconds) {
        app.applicationDidEnterBackground();
        frames(int(seconds * 60));
        app.applicationWillEnterForeground();
    }
};

TEST_F(RunLifecycleTest, TheRunsSoundsStopHoweverItLeaves) {
    struct Way {
        const char* name;
        std::function<void(MainScene&)> leave;
    };
    const Way ways[] = {
        {"exit of the pause dialog",
         [](MainScene& r) {
             r.pauseGame();
             r.gotoMenu();
         }},
        {"lost results", [](MainScene& r) { r.showResults(false); }},
        {"won results after the fly-over", [](MainScene& r) { r.AlgebraicReset(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TearDown();
        SetUp();
        start(1);
        frame();
        auto grid = hummingGrid();
        ASSERT_TRUE(grid->soundOn);
        ASSERT_EQ(audio->audibleLoops().size(), 1u);
        way.leave(*run);
        frames(40); // past the slide to the results
        // The next trip to the background and back brings nothing of the run back.
        GameApplication app;
        awayFor(app, 1);
        EXPECT_TRUE(audio->loopingEffects().empty());
        EXPECT_NE(sceneStack().back(), "MainScene");
    }
}

TEST_F(RunLifecycleTest, GoingToTheBackgroundPausesALiveRunAndItsClock) {
    saved::set(saved::powerups, 1);
    start(1);
    frames(10);
    run->savedSpeed = run->speed; // the shield's arrival resumes at the saved speed
    Player::ActiveEffect(makeRef<BonusType>(BonusType::Shield, "").get()); // an 8 s shield
    auto grid = hummingGrid();
    float distance = run->distance;
    int32_t clock = Player::GetMilliCount();

    GameApplication app;
    app.applicationDidEnterBackground();
    EXPECT_TRUE(run->paused);
    EXPECT_TRUE(dialogShown());
    frames(20 * 60);
    EXPECT_EQ(Player::GetMilliCount(), clock);
    app.applicationWillEnterForeground();
    // Back on the dialog, quiet: the grid's hum waits for Continue.
    frames(60);
    EXPECT_TRUE(run->paused);
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(run->distance, distance);
    EXPECT_TRUE(audio->audibleLoops().empty());
    EXPECT_EQ(Player::GetMilliCount(), clock);

    run->continueGame();
    EXPECT_EQ(audio->audibleLoops().size(), 1u);
    frames(60);
    EXPECT_TRUE(heroine().shieldOn) << "the shield lost its time while the app was away";
    EXPECT_LT(run->distance, distance);
    frames(8 * 60);
    EXPECT_FALSE(heroine().shieldOn);
}

TEST_F(RunLifecycleTest, AwayWithoutALiveRunOpensNoDialogButTheRunsClockWaits) {
    start(1);
    frames(5);
    run->showCards();
    int32_t clock = Player::GetMilliCount();
    GameApplication app;
    awayFor(app, 5);
    EXPECT_FALSE(run->paused);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(Player::GetMilliCount(), clock);
    frames(60);
    EXPECT_NEAR(Player::GetMilliCount(), clock + 1000, 1);
}

// Behind the pause dialog nothing of the run moves on: not the hint balloon, not a power-up
// banner, not the level-end fly-over, so no results come under the dialog; Continue lets all
// of it go on from where it stood.
TEST_F(RunLifecycleTest, PauseFreezesBannersTheBalloonAndTheLevelEnd) {
    saved::set(saved::powerups, 1);
    start(1);
    frames(5);
    run->showTutorial(8);
    auto bonus = makeRef<BonusType>(BonusType::Shield, "");
    heroine().AddBonus(bonus.get());
    run->StopAll(false);
    run->levelCompleted();
    run->levelEnding = true;
    frames(20);
    RefPtr<Sprite> banner = bonus->bannerSprite;
    ASSERT_NE(banner, nullptr);
    auto where = [&] {
        return std::vector<float>{run->tutorialBalloon->getPositionY(), banner->getPositionX(),
                                  run->levelLogo->getPositionX(), run->levelLogo->getScale(),
                                  float(run->speed)};
    };
    const auto before = where();

    run->pauseGame();
    frames(10 * 60);
    EXPECT_EQ(where(), before);
    EXPECT_EQ(sceneStack(), std::vector<std::string>{"MainScene"});
    EXPECT_FALSE(run->resultsStarted);
    EXPECT_FALSE(heroine().shieldOn) << "the shield came while paused";

    run->continueGame();
    frames(5);
    EXPECT_NE(where(), before);
    frames(3 * 60);
    EXPECT_TRUE(run->resultsStarted);
    EXPECT_TRUE(heroine().shieldOn);
    EXPECT_EQ(sceneStack().back(), "GameoverScene");
}

} // namespace
