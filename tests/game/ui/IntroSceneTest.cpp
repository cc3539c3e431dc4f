/*
 * Checks the intro's steps 0 to 6: taps and timers move it on, the pages swap, and after the last
 * step the menu opens with the level map on it. The tests push it over an empty scene through
 * open, then either tap and let virtual time run or call continueIntro with the step numbers in
 * order. The timings rest on 8 s a step, and a timer whose step has passed must do nothing.
 */
#include "support/ScreenTest.h"
#include "support/StillnessProbe.h"

#include "ui/IntroScene.h"

using namespace engine;

namespace {

class IntroSceneTest : public ScreenTest {
  protected:
    IntroScene* open() {
        director().runWithScene(Scene::create().get());
        director().pushScene(IntroScene::scene().get());
        frames(1);
        return top<IntroScene>();
    }
};

TEST_F(IntroSceneTest, RapidTapsRunThroughTheStepsAndTheEarlierTimersAreIgnored) {
    IntroScene* intro = open();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(
        intro->text()->getString(),
        "Grelk Vask has built four beacons: three hidden on Earth and one in his base on Mars.");
    EXPECT_EQ(AudioEngine::getInstance().currentMusic(), "mars-POL-wasted-love-short.mp3");
    seconds(7);
    tap(500, 300);
    tap(500, 300);
    EXPECT_EQ(intro->step(), 2);
    // Step 0's timer ends at 8 s and the clock now reaches 8.5 s. Step 2 began at 7 s, so its own
    // timer ends at 15 s, which the 6.6 s below just pass.
    seconds(1.5); // step 0's timer (for step 1) has run out: nothing happens
    EXPECT_EQ(intro->step(), 2);
    EXPECT_TRUE(intro->page(IntroScene::Lab)->isVisible());
    seconds(6.6); // 8 s after the second tap its timer asks for step 3
    EXPECT_EQ(intro->step(), 3);
    EXPECT_TRUE(intro->page(IntroScene::City)->isVisible());
    EXPECT_FALSE(intro->page(IntroScene::Lab)->isVisible());
    EXPECT_EQ(intro->balloon()->getParent(), intro->page(IntroScene::City));
    for (int step = 4; step <= 6; ++step) {
        tap(500, 300);
        EXPECT_EQ(intro->step(), step);
    }
    EXPECT_TRUE(intro->page(IntroScene::Finale)->isVisible());
    tap(500, 300);
    frames(2);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Scene", "MenuScene", "LevelSelectionScene"}));
    EXPECT_EQ(saved::get(saved::levels), 1);
    EXPECT_EQ(AudioEngine::getInstance().currentMusic(), "city-POL-hello-sunshine-short.mp3");
}

// Seven steps of 8 s make 56 s; the checks at 55.5 and 56.5 s lie on either side.
TEST_F(IntroSceneTest, LeftAloneItReachesTheMenuAfterFiftySixSeconds) {
    open();
    seconds(55.5);
    EXPECT_EQ(scenes().back(), "IntroScene");
    seconds(1.0);
    EXPECT_EQ(scenes().back(), "LevelSelectionScene");
}

TEST_F(IntroSceneTest, ASecondIntroLeavesSavedLevelsAlone) {
    saved::set(saved::levels, 9);
    IntroScene* intro = open();
    for (int step = 1; step <= IntroScene::kLastStep; ++step)
        intro->continueIntro(step);
    frames(2);
    EXPECT_EQ(saved::get(saved::levels), 9);
}

TEST_F(IntroSceneTest, SpaceshipsFlyOnlyDuringTheCityStep) {
    IntroScene* intro = open();
    Node* city = intro->page(IntroScene::City);
    size_t before = city->getChildrenCount();
    seconds(3);
    EXPECT_EQ(city->getChildrenCount(), before);
    intro->continueIntro(1);
    intro->continueIntro(2);
    intro->continueIntro(3);
    seconds(2.05);
    // The balloon moved onto the city page with step 3, so it is taken off the count. Step 4 takes
    // it away again, and the final count needs no such correction.
    size_t during = city->getChildrenCount() - before - 1; // less the balloon
    EXPECT_EQ(during, 2u);
    intro->continueIntro(4);
    seconds(6); // every ship crossed in 3 or 4 s and removed itself; no new ones
    EXPECT_EQ(city->getChildrenCount(), before);
}

TEST_F(IntroSceneTest, TheBalloonShrinksWhenItWouldReachPastTheRightEdge) {
    IntroScene* intro = open();
    Node* balloon = intro->balloon();
    float half = balloon->getContentSize().width / 2;
    ASSERT_GT(half, 0);
    balloon->setPosition(100, 200);
    intro->fixBaloonSize(Vec2(100, 200));
    EXPECT_FLOAT_EQ(balloon->getScale(), 1);
    EXPECT_EQ(balloon->getPosition(), Vec2(100, 200));
    // Here the balloon would reach half / 2 past the edge. The room left is half of what it needs,
    // so scale and x are both halved: with half 200 and a width of 1366, x goes from 1266 to 633.
    Vec2 nearEdge(width() - half / 2, 300);
    balloon->setPosition(nearEdge);
    intro->fixBaloonSize(nearEdge);
    EXPECT_FLOAT_EQ(balloon->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(balloon->getPositionX(), 0.5f * nearEdge.x);
    EXPECT_FLOAT_EQ(balloon->getPositionY(), 300);
}

TEST_F(IntroSceneTest, TheFinaleBandSpeedsUpToItsFloor) {
    IntroScene* intro = open();
    for (int step = 1; step <= 6; ++step)
        intro->continueIntro(step);
    EXPECT_FLOAT_EQ(intro->bandPeriod(), 0.2f);
    // The first cycle lasts 0.2 s and the second 0.19 s; the 0.02 s on top let the second one
    // finish. The third then runs at 0.18 s, and the period goes on shrinking down to 0.12 s.
    seconds(0.2 + 0.19 + 0.02);
    EXPECT_EQ(intro->bandCycles(), 2);
    EXPECT_FLOAT_EQ(intro->bandPeriod(), 0.18f);
    seconds(3);
    EXPECT_GT(intro->bandCycles(), 15);
    EXPECT_FLOAT_EQ(intro->bandPeriod(), 0.12f);
}

TEST_F(IntroSceneTest, ReducedMotionStillsTheRaysAndTheBandButTheFinaleKeepsItsTime) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        // Run by hand so the second pass starts from a fresh fixture; the setting must be saved
        // before open builds the intro.
        TearDown();
        SetUp();
        saved::set(saved::reducedMotion, reduced);
        IntroScene* intro = open();
        for (int step = 1; step <= 6; ++step)
            intro->continueIntro(step);
        Stillness seen = watch(intro, 16, [&] { seconds(0.25); });
        // The band's cycles still time the finale: the heroines fly off after the fifteenth.
        EXPECT_GT(intro->bandCycles(), 15);
        EXPECT_EQ(seen.turned.empty(), reduced) << seen.turned.size() << " nodes turned";
        bool bandMoved = false;
        // The band is known by its picture's frame name. What moves is the parent of those
        // sprites, so the parent is looked up among the moved nodes.
        eachNode(intro, [&](const Node* node) {
            auto* sprite = dynamic_cast<const Sprite*>(node);
            if (sprite && sprite->getSpriteFrame() &&
                sprite->getSpriteFrame()->getName() == "Righe_SIZED.png")
                bandMoved = bandMoved || seen.moved.count(sprite->getParent());
        });
        EXPECT_EQ(bandMoved, !reduced);
    }
}

} // namespace
