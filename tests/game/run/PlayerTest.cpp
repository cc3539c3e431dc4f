// The heroine's flight: touches, velocity, resting limits, animation choice, blobs, laser
// volley and her millisecond clock.
#include "RunTestSupport.h"

#include "common/Utils.h"
#include "run/Player.h"

#include <memory>

using namespace engine;

namespace {

constexpr float kDt = 1.f / 60;

class PlayerTest : public RunTest {
  protected:
    SpriteLibrary library;
    RefPtr<Scene> scene;
    RefPtr<Layer> layer;
    std::unique_ptr<Player> player;
    float h = 0; // her picture's height

    void SetUp() override {
        RunTest::SetUp();
        Utils::sharedUtils()->heroine = 1;
        library = shippedLibrary();
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer.get());
        director().runWithScene(scene.get());
        player =
            std::make_unique<Player>(findSprite(library, "Amrel_Frame0001.png"),
                                     findSprite(library, "AmrelUP_Frame0001.png"),
                                     findSprite(library, "AmrelDOWN_Frame0001.png"), layer.get());
        player->setPosition(Vec2(140, height() / 2));
        h = player->sprite->getContentSize().height;
    }
    // Also called by hand between cases, so it must leave the fixture ready for another SetUp. The
    // heroine goes before the base fixture is taken down.
    void TearDown() override {
        player.reset();
        RunTest::TearDown();
    }
    // One frame of the run: the clocks move, she steps, then the engine runs her actions.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            time->advance(1.0 / 60);
            player->Update(kDt, -1000);
            director().stepFrame();
        }
    }
    // The two inputs are separate: rising steers the velocity in Update, while the touch calls
    // feed the flap sound and the count of quick releases. Tests of pure velocity set only rising.
    void hold() {
        player->rising = true;
        player->touchBegan();
    }
    void release() {
        player->rising = false;
        player->touchEnded();
    }
    // Marks the slots and sets the count together, so that a shake finds a blob to drop. The
    // velocity tests get by with the count alone.
    void stickFlyBlobs(int n) {
        for (int i = 0; i < n; ++i)
            player->flyBlobs[size_t(i)].attached = true;
        player->flyBlobCount = n;
    }
};

TEST_F(PlayerTest, HoldingTakesHerToTheTopAndReleasingRestsHerAtTheBottom) {
    hold();
    step(400);
    EXPECT_FLOAT_EQ(player->getPosition().y, height() - h / 2);
    EXPECT_FLOAT_EQ(player->velocity, 0);
    // Flying changes only her height. Her x stays half a picture's width to the right of the 140
    // given in SetUp, even after 400 frames.
    EXPECT_FLOAT_EQ(player->getPosition().x, player->sprite->getContentSize().width / 2 + 140);
    release();
    step(400);
    EXPECT_FLOAT_EQ(player->getPosition().y, h / 2);
    EXPECT_FLOAT_EQ(player->velocity, 0);
}

TEST_F(PlayerTest, LiftAndItsLimitsByBlobsAndStabilizer) {
    struct Case {
        int flyBlobs;
        bool stabilizer;
        float start;
        float expected;
    };
    // Speeds after a single frame, in which lift adds lift * dt: 30 gives 0.5. The stabilizer adds
    // 20 to what the blobs leave, so 15 blobs go from 0 to 20 and no blobs from 30 to 50.
    const Case cases[] = {
        {0, false, 0, 30 * kDt},
        {0, false, -12, -5 + 30 * kDt}, // rising from a fast fall: first the jump to -5
        {15, false, -5, -5},            // lift 0: she keeps sinking slowly
        {15, true, -5, -5 + 20 * kDt},  // the stabilizer still lifts by 20
        {5, false, 30, 20},             // top rising speed 25 - 5
        {0, true, 0, 50 * kDt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flyBlobs << " blobs, stabilizer " << c.stabilizer
                                        << ", from " << c.start);
        // The same heroine serves all cases, so each one sets its state anew. At mid-height
        // neither resting limit can zero the velocity within the frame.
        player->setPosition(Vec2(240, height() / 2));
        player->flyBlobCount = c.flyBlobs;
        player->stabilizerOn = c.stabilizer;
        player->velocity = c.start;
        player->rising = true;
        step();
        EXPECT_FLOAT_EQ(player->velocity, c.expected);
    }
}

TEST_F(PlayerTest, GravityAndFallLimitWeakenWithBlobsOfBothKinds) {
    struct Case {
        int fly, down;
        float start;
        float expected;
    };
    // Both kinds of blob count together, so 10 + 5 acts as 15. The last case fixes the order of
    // steps: 12 is cut to 5 and gravity then takes 0.3, leaving 4.7, whereas gravity first and the
    // cut second would end at 5.
    const Case cases[] = {
        {0, 0, 0, -40 * kDt},      {10, 5, 0, -18 * kDt}, // 15 blobs: gravity 40 - 22
        {10, 5, -30, -5},                                 // and the fall is limited to 5
        {0, 0, -30, -20},          {0, 3, 0, -36 * kDt},
        {10, 5, 12, 5 - 18 * kDt}, // upward speed first cut to 20 - 15, then gravity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fly << "+" << c.down << " blobs from " << c.start);
        player->setPosition(Vec2(240, height() / 2));
        player->flyBlobCount = c.fly;
        player->downBlobCount = c.down;
        player->velocity = c.start;
        player->rising = false;
        step();
        EXPECT_FLOAT_EQ(player->velocity, c.expected);
    }
}

TEST_F(PlayerTest, ShortTouchNeverRisesAndDivingWaitsForTheDelay) {
    step(); // resting state settles
    hold();
    for (int i = 0; i < 11; ++i) { // 0.183 s
        step();
        EXPECT_NE(player->animState, Player::GoingUp) << "frame " << i;
    }
    // The delay starts afresh at the release: 11 frames later she is still OnAir, although 22 have
    // passed since the touch. At 13 frames, 0.217 s, she dives.
    release();
    step(11);
    EXPECT_EQ(player->animState, Player::OnAir);
    step(2);
    EXPECT_EQ(player->animState, Player::GoingDown);

    hold();
    step(13);
    EXPECT_EQ(player->animState, Player::GoingUp);
}

TEST_F(PlayerTest, AtTheBottomReleasingDoesNotDive) {
    step(400);
    ASSERT_FLOAT_EQ(player->getPosition().y, h / 2);
    EXPECT_EQ(player->animState, Player::OnAir);
}

TEST_F(PlayerTest, FlapSoundSkipsTouchDownsCloserThanATenth) {
    // Touch-downs 3 frames apart: sound, none, sound, none; then one after a pause.
    const struct {
        int framesBefore;
        int flaps;
    } downs[] = {{0, 1}, {3, 1}, {3, 2}, {3, 2}, {12, 3}};
    // The flaps are running totals. The third touch-down comes only 0.05 s after the second but
    // 0.1 s after the first, and it sounds, so the gap is measured from the last sound and not
    // from the last touch.
    for (const auto& d : downs) {
        for (int i = 0; i < d.framesBefore; ++i)
            time->advance(1.0 / 60);
        player->touchBegan();
        player->touchEnded();
        EXPECT_EQ(played("flap.ogg"), d.flaps);
    }
}

TEST_F(PlayerTest, QuickReleasesShakeOffOneBlobAtATime) {
    struct Case {
        const char* name;
        std::vector<double> gaps; // seconds before each release
        int shaken;
    };
    // The leading gap of 1 s makes the first release a slow one that does not count. Three gaps of
    // 0.1 s then shake off one blob and six shake off two. In the third case the 0.5 s gap splits
    // four quick releases into two pairs, and neither reaches three.
    const Case cases[] = {
        {"four quick releases", {1, 0.1, 0.1, 0.1}, 1},
        {"three are not enough", {1, 0.1, 0.1}, 0},
        {"a slow release restarts the count", {1, 0.1, 0.1, 0.5, 0.1, 0.1}, 0},
        {"then every third quick release", {1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh heroine, because the release count and the blobs would carry
        // over. Calling TearDown before SetUp keeps the pairs matched with the framework's own
        // calls around the test.
        TearDown();
        SetUp();
        stickFlyBlobs(3);
        for (double gap : c.gaps) {
            time->advance(gap);
            player->touchEnded();
        }
        // No frame has run since the releases, so the count drops at the release itself, while the
        // shaken blob keeps its slot, marked as falling.
        EXPECT_EQ(player->flyBlobCount, 3 - c.shaken);
        int falling = 0;
        for (auto& slot : player->flyBlobs)
            falling += slot.falling ? 1 : 0;
        EXPECT_EQ(falling, c.shaken);
    }
}

TEST_F(PlayerTest, RapidTapsWithoutBlobsOnlyCount) {
    for (int i = 0; i < 6; ++i) {
        time->advance(0.1);
        player->touchEnded();
    }
    // With nothing to shake off, six quick releases must not push the counts below zero.
    EXPECT_EQ(player->flyBlobCount, 0);
    EXPECT_EQ(player->downBlobCount, 0);
    for (auto& slot : player->flyBlobs)
        EXPECT_FALSE(slot.attached);
}

TEST_F(PlayerTest, ShakenBlobDriftsDownLeftAndIsReleased) {
    stickFlyBlobs(1);
    player->flyBlobs[0].offsetX = 10;
    player->flyBlobs[0].offsetY = 5;
    step();
    Vec2 at = player->getPosition();
    // The vertical offset is subtracted: an offsetY of 5 places the blob 5 points below her
    // centre.
    EXPECT_EQ(player->flyBlobs[0].sprite->getPosition(), Vec2(at.x + 10, at.y - 5));
    EXPECT_TRUE(player->flyBlobs[0].sprite->isVisible());
    for (double gap : {1.0, 0.1, 0.1, 0.1}) {
        time->advance(gap);
        player->touchEnded();
    }
    ASSERT_TRUE(player->flyBlobs[0].falling);
    step(120); // about 112 points fallen
    auto& slot = player->flyBlobs[0];
    // The expected position uses the distance as it stood before the step, cut to whole points.
    // The same m is taken from x and y, so the blob drifts diagonally from where its fall began.
    int m = int(slot.fallDistance);
    step();
    EXPECT_EQ(slot.sprite->getPosition(),
              Vec2(float(slot.fallStartX - m + 10), float(slot.fallStartY - m - 5)));
    step(60 * 20);
    EXPECT_FALSE(slot.attached);
    EXPECT_FALSE(slot.sprite->isVisible());
}

TEST_F(PlayerTest, LaserVolleyFiresEveryHalfSecondFromHalfASecondAfterTheGrant) {
    // A timer at zero makes the first shot wait its full half second: nothing by frame 29, a shot
    // on frame 30.
    player->laserTimer = 0;
    player->laserShots = 20;
    step(29);
    EXPECT_EQ(played("NFF-laser.ogg"), 0);
    step();
    EXPECT_EQ(played("NFF-laser.ogg"), 1);
    EXPECT_TRUE(player->laserSprite->isVisible());
    step(29);
    EXPECT_EQ(played("NFF-laser.ogg"), 1);
    step();
    EXPECT_EQ(played("NFF-laser.ogg"), 2);
    // 750 frames leave time for 25 more shots, but only 18 are left, so the total must stop at 20.
    step(30 * 25);
    EXPECT_EQ(played("NFF-laser.ogg"), 20);
    EXPECT_EQ(player->laserShots, 0);
}

TEST_F(PlayerTest, NoHeartsLasersOrShadowWhileDead) {
    player->laserShots = 5;
    player->dead = true;
    size_t hearts = player->hearts.size();
    // A full second is longer than the half-second pace of the volley, so a living heroine would
    // have had time to fire.
    step(60);
    EXPECT_EQ(player->hearts.size(), hearts);
    EXPECT_EQ(played("NFF-laser.ogg"), 0);
    EXPECT_FALSE(player->shadowSprite->isVisible());
}

TEST_F(PlayerTest, HeartsDriftLeftAndAreDroppedPastTheEdge) {
    step();
    ASSERT_EQ(player->hearts.size(), 1u);
    float x = player->hearts[0]->getPositionX();
    step();
    EXPECT_FLOAT_EQ(player->hearts[0]->getPositionX(), x - 10);
    step(100);
    for (auto& heart : player->hearts)
        EXPECT_GE(heart->getPositionX(), -50);
    // At 10 points a frame, a heart starting around x 240 passes -50 after about 29 frames. Even
    // with a new heart every frame, fewer than 40 remain if old ones are dropped.
    EXPECT_LT(player->hearts.size(), 40u);
}

TEST_F(PlayerTest, ShadowFollowsHerHeightBelowTheMiddle) {
    player->setPosition(Vec2(240, height() / 4));
    player->velocity = 0;
    player->rising = true; // hold her height for one frame: lift 30 * dt
    step();
    // Her height is read back after the step because the lift has moved her slightly. Near a
    // quarter of the height the factor is about 1.25 - 0.5 = 0.75. Below an eighth it exceeds 1,
    // which is why the opacity is capped at 255.
    float y = player->getPosition().y;
    float f = 1.25f - 2 * y / height();
    EXPECT_TRUE(player->shadowSprite->isVisible());
    EXPECT_FLOAT_EQ(player->shadowSprite->getScale(), f);
    EXPECT_EQ(player->shadowSprite->getOpacity(), uint8_t(std::min(255 * f, 255.f)));
    player->setPosition(Vec2(240, height() * 0.75f));
    step();
    EXPECT_FALSE(player->shadowSprite->isVisible());
}

TEST_F(PlayerTest, PausedSheDoesNotMove) {
    // She is not held, so gravity would pull her down within these frames if the pause did not
    // stop her. The fall after UnPause confirms it.
    player->Pause();
    float y = player->getPosition().y;
    step(30);
    EXPECT_FLOAT_EQ(player->getPosition().y, y);
    player->UnPause();
    step(30);
    EXPECT_LT(player->getPosition().y, y);
}

TEST_F(PlayerTest, CirclesComeFromTheFrameShown) {
    step();
    auto circles = player->currentCircles();
    ASSERT_FALSE(circles.empty());
    int index = player->currentFrameIndex();
    // Must come before the index is cast to size_t, where a negative value would turn into a huge
    // one.
    ASSERT_GE(index, 0);
    EXPECT_EQ(circles.size(), player->shapesFor(player->animState)[size_t(index)].size());
}

TEST_F(PlayerTest, MissingAnimationsLeaveHerWithoutThem) {
    // Assigning alone would build the new heroine while the old one still exists, and both share
    // the static currentPlayer. Resetting first keeps the two lifetimes apart.
    player.reset();
    player = std::make_unique<Player>(findSprite(library, "Amrel_Frame0001.png"), nullptr, nullptr,
                                      layer.get());
    player->setPosition(Vec2(140, height() / 2));
    EXPECT_TRUE(player->upFrames.empty());
    hold();
    step(30);
    EXPECT_EQ(player->animState, Player::GoingUp);
    release();
    step(30);
    // The state follows touch and delay even without pictures for it. Only the circles are
    // missing, since they belong to the frames.
    EXPECT_EQ(player->animState, Player::GoingDown);
    EXPECT_TRUE(player->currentCircles().empty());

    player.reset();
    player = std::make_unique<Player>(nullptr, nullptr, nullptr, layer.get());
    step(10); // an empty picture: she still flies
    EXPECT_EQ(Player::currentPlayer, player.get());
}

TEST_F(PlayerTest, MilliClockAndItsWrap) {
    time->advance(12.5);
    EXPECT_EQ(Player::GetMilliCount(), 12500);
    EXPECT_EQ(Player::GetMilliSpan(12000), 500);
    // A start later than the present gives a negative span, here -7500, and 1048576000 is added to
    // it, which makes 1048568500.
    EXPECT_EQ(Player::GetMilliSpan(20000), 12500 - 20000 + 1048576000);
}

} // namespace
