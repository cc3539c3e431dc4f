// The end of a run inside the run scene: the death fall, the cards after the first death, the
// revive, the second death and the level end.
#include "ProgressTestSupport.h"
#include "game/run/StartLevelRun.h"

#include "common/LevelTable.h"
#include "engine/audio/AudioEngine.h"
#include "progress/CardsDialog.h"
#include "progress/GameoverScene.h"
#include "run/BlockReader.h"
#include "run/MainScene.h"
#include "run/Player.h"

using namespace engine;

namespace {

// Starts a real run, empties it of obstacles and then kills the heroine by hand. From there a run
// ends in one of two ways that the tests watch for: cardDialog is set or resultsStarted turns
// true.
class RunEndTest : public ProgressTest {
  protected:
    // Set by start(), which each test calls first; a second start() points it at the new run.
    MainScene* run = nullptr;

    void start(int level) {
        run = startLevelRun(level);
        ASSERT_NE(run, nullptr);
        // Nothing to hit: the tests decide when she dies.
        run->blockReader->blocks.clear();
        // Three blocks of length 800 with nothing in them replace the level's own, so the run
        // still has ground to cover.
        for (int i = 0; i < 3; ++i) {
            auto block = std::make_unique<BlockReader::structBlock>();
            block->index = i;
            block->length = 800;
            run->blockReader->blocks.push_back(std::move(block));
        }
        frames(2);
    }
    // Speed is negative while the level moves and 0 once it has stopped. Setting the flag directly
    // stands for a hit, and the speed given here is the one the fall has to brake from.
    void die(int speed) {
        run->speed = speed;
        run->player->dead = true;
    }
    // Frames until the card dialog is open (or `limit`).
    int framesUntilCards(int limit) {
        // Returns `limit` when the dialog never opens, so a caller must still check cardDialog.
        int n = 0;
        while (!run->cardDialog && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    int sent(const std::string& event) {
        int n = 0;
        for (auto& e : host.events)
            n += e.first == event;
        return n;
    }
};

// From 1500 to a standstill in 150 frames is an average of 10 per frame; the cards wait for that
// standstill.
TEST_F(RunEndTest, DeathAtFullSpeedOpensTheCardsWhenTheLevelHasStopped) {
    start(1);
    die(-1500);
    EXPECT_EQ(framesUntilCards(400), 150);
    EXPECT_EQ(run->speed, 0);
    EXPECT_TRUE(run->cardsShown);
    EXPECT_NE(dynamic_cast<CardsDialog*>(run->cardDialog.get()), nullptr);
    EXPECT_EQ(run->cardDialog->getLocalZOrder(), 100);
    EXPECT_FALSE(run->pauseMenu->isEnabled());
    EXPECT_EQ(AudioEngine::getInstance().currentMusic(), "city-POL-hello-sunshine-short.mp3");
    EXPECT_FALSE(run->player->sprite->isVisible());
    EXPECT_EQ(played("bones_bounce_1.ogg"), 1);
    EXPECT_EQ(played("fall_bounce_1.ogg"), 1);
    EXPECT_EQ(run->fallDrift, 150);
    // Five more seconds without a tap: the dialog has no timeout that would move on to the
    // results.
    frames(300);
    EXPECT_EQ(scenes().back(), "MainScene") << "the dialog waits for a pick";
    EXPECT_FALSE(run->resultsStarted);
}

// The cards are offered once per run. Revive() clears the death and the dialog, and the level
// moves off at startSpeed, whatever speed she died at. After that a second death goes straight to
// the results.
TEST_F(RunEndTest, ReviveRestartsAtTheStartSpeedAndASecondDeathEndsTheRun) {
    start(3);
    int32_t startSpeed = Utils::sharedUtils()->startSpeed;
    die(-2000);
    framesUntilCards(400);
    ASSERT_TRUE(run->cardDialog);
    run->Revive();
    EXPECT_EQ(run->speed, -startSpeed);
    EXPECT_TRUE(run->revived);
    EXPECT_FALSE(run->player->dead);
    EXPECT_FALSE(run->cardDialog);
    EXPECT_TRUE(run->player->sprite->isVisible());
    EXPECT_TRUE(run->pauseMenu->isEnabled());
    EXPECT_EQ(AudioEngine::getInstance().currentMusic(),
              Utils::worldMusic(Utils::sharedUtils()->world));
    frames(30);
    EXPECT_LT(run->distance, 0.f);
    EXPECT_EQ(run->speed <= -startSpeed, true) << "the level moves again";

    // A gem count that differs from the wallet: the event below must report 77 gems beside an
    // unchanged 500 coins.
    run->player->gems = 77;
    die(run->speed);
    // Stops at either outcome, so a wrongly opened dialog is caught by the checks below and not by
    // running into the frame limit.
    for (int i = 0; i < 600 && !run->resultsStarted && !run->cardDialog; ++i)
        frames(1);
    EXPECT_FALSE(run->cardDialog) << "a second death never shows the cards";
    EXPECT_TRUE(run->resultsStarted);
    EXPECT_EQ(run->speed, 0);
    // Gives the change of scene time to finish before the stack is read.
    frames(40);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"MainScene", "GameoverScene"}));
    ASSERT_NE(top<GameoverScene>(), nullptr);
    EXPECT_FALSE(top<GameoverScene>()->won());
    EXPECT_EQ(played("bones_bounce_1.ogg"), 1) << "no second landing sound";
    EXPECT_EQ(AudioEngine::getInstance().currentMusic(), "lost-POL-foggy-woods-short.mp3");
    ASSERT_EQ(sent("LevelLost"), 1);
    // Decimal text, in key order.
    EXPECT_EQ(host.events.back().second,
              (FullActivity::Parameters{
                  {"coins", "500"}, {"gems", "77"}, {"level", "3"}, {"powerups", "0"}}));
}

TEST_F(RunEndTest, CardsEndActionShowsTheLostResultsOverTheDialog) {
    start(1);
    die(-1500);
    framesUntilCards(400);
    seconds(1);
    // Queued only once the dialog is open, so draws made earlier in the run cannot use the value
    // up.
    scriptDraws({uint32_t(98)}); // no prize
    Node* card = static_cast<CardsDialog*>(run->cardDialog.get())->cardMenu()->getChildByTag(0);
    tap(card->getPosition());
    seconds(4);
    EXPECT_TRUE(run->resultsStarted);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"MainScene", "GameoverScene"}));
    EXPECT_EQ(sent("LevelLost"), 1);
}

// Both passes fly at the same speed towards the same short goal, and only the dead flag differs.
// Alive, she gets the logo, the win event and the next level; dead, she gets the cards and no win.
TEST_F(RunEndTest, GoalFlownEndsInTheWonResultsButNeverForADeadHeroine) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        // The first pass sends LevelWin, which would otherwise be counted in the second.
        host.events.clear();
        start(1);
        // Shortened after start(), with the run already built.
        Utils::sharedUtils()->levelLength = 30; // one tile
        if (dead)
            die(-3000);
        else
            run->speed = -3000;
        bool logoSeen = false;
        for (int i = 0; i < 400 && !run->resultsStarted && !run->cardDialog; ++i) {
            frames(1);
            // Remembers whether the logo was visible on any frame, whatever its state when the
            // loop ends.
            logoSeen |= run->levelLogo->isVisible();
        }
        if (dead) {
            EXPECT_FALSE(logoSeen);
            EXPECT_TRUE(run->cardDialog);
            EXPECT_EQ(sent("LevelWin"), 0);
            continue;
        }
        EXPECT_TRUE(logoSeen);
        EXPECT_TRUE(run->resultsStarted);
        EXPECT_EQ(AudioEngine::getInstance().currentMusic(), "win-POL-new-way-short.mp3");
        frames(40);
        ASSERT_NE(top<GameoverScene>(), nullptr);
        EXPECT_TRUE(top<GameoverScene>()->won());
        ASSERT_EQ(sent("LevelWin"), 1);
        EXPECT_EQ(host.events.back().second,
                  (FullActivity::Parameters{{"coins", "500"},
                                            {"gems", std::to_string(run->player->gems)},
                                            {"level", "1"},
                                            {"powerups", "0"}}));
        EXPECT_EQ(saved::get(saved::levels), 2);
    }
}

} // namespace
