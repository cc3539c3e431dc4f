// The heroine's hits, splats, bomb and power-up effects.
#include "RunPiecesFixture.h"

using namespace engine;

namespace {

// Calls the heroine's methods directly and checks how touches, pickups and time change her. Her
// state is spread over flags such as shieldOn, blob slots with separate counts, and the entries in
// activeBonuses, and many tests check that these agree. effect() plants an entry without banner or
// tier check, whereas ActiveEffect and AddBonus take the path of a real pickup. Shield and wings
// run by the millisecond clock, so their tests call frame() before each UpdateActiveBonuses; the
// flight of a finished effect needs only the repeated calls.
constexpr float kDt = 1.f / 60;

class EffectsTest : public RunPiecesTest {
  protected:
    // Adds the entry and its picture but sets no flag on the player, so a test that needs shieldOn
    // or wingsOn sets it itself. Every type gets the same picture, since only the type and the
    // finished mark matter here. With finished true the entry is already on its way out.
    RefPtr<BonusType> effect(int type, bool finished = false) {
        auto b = makeRef<BonusType>(type, "");
        b->effectSprite = Sprite::createWithSpriteFrameName("OnBall_Atomic.png");
        layer->addChild(b->effectSprite.get(), 1);
        b->effectSprite->setPosition(player->getPosition());
        b->finished = finished;
        player->activeBonuses.push_back(b);
        return b;
    }
    // A falling blob keeps attached set while it still occupies its slot, so attached alone would
    // count too many: 13 attached slots with 10 falling are 3 stuck blobs.
    int stuck(const std::vector<Player::attachStruct>& slots) {
        int n = 0;
        for (const auto& s : slots)
            n += s.attached && !s.falling;
        return n;
    }
};

TEST_F(EffectsTest, ArmedBombGoesOffInsteadOfHarm) {
    for (int touch = 0; touch < 3; ++touch) {
        player->Update(kDt, -1000); // each touch in a pass of its own
        player->atomicArmed = true;
        player->activeBonuses.clear();
        auto atomic = effect(BonusType::Atomic);
        // The counts are cleared for each kind of touch, so the single removal event expected
        // below belongs to this touch and not to an earlier one.
        events.clear();
        if (touch == 0)
            player->Hitted();
        if (touch == 1)
            player->HittedFromFlyEnemy();
        if (touch == 2)
            player->HittedFromFlyEnemyOnlyDown();
        EXPECT_FALSE(player->dead);
        EXPECT_FALSE(player->atomicArmed);
        EXPECT_EQ(player->flyBlobCount + player->downBlobCount, 0);
        EXPECT_EQ(events["notif_remove_all"], 1);
        EXPECT_TRUE(atomic->finished);
        EXPECT_EQ(atomic->leaveDistance, 0);
        ASSERT_TRUE(player->explosionSprite);
        EXPECT_EQ(player->explosionSprite->getParent(), layer.get());
    }
    frames(40); // the explosion grows for 0.5 s and is then removed
    EXPECT_FALSE(player->explosionSprite);
}

TEST_F(EffectsTest, ShieldIgnoresEveryTouch) {
    player->shieldOn = true;
    // The bomb is armed too, to show that the shield is asked first: no touch may set the bomb off
    // while the shield is on.
    player->atomicArmed = true;
    player->Hitted();
    player->HittedFromFlyEnemy();
    player->HittedFromFlyEnemyOnlyDown();
    EXPECT_FALSE(player->dead);
    EXPECT_TRUE(player->atomicArmed);
    EXPECT_EQ(player->flyBlobCount + player->downBlobCount, 0);
}

TEST_F(EffectsTest, StabilizerKnockedOffThenDeath) {
    player->stabilizerOn = true;
    auto stabilizer = effect(BonusType::Stabilizer);
    player->Hitted();
    EXPECT_FALSE(player->dead);
    EXPECT_FALSE(player->stabilizerOn);
    EXPECT_TRUE(stabilizer->finished);
    // Blobs are put on her by hand because death has to clear both records of them, the count and
    // the attached mark of the slot.
    player->flyBlobCount = 3;
    player->flyBlobs[0].attached = true;
    player->Hitted();
    EXPECT_TRUE(player->dead);
    EXPECT_FALSE(player->rising);
    EXPECT_EQ(player->flyBlobCount, 0);
    EXPECT_FALSE(player->flyBlobs[0].attached);
}

TEST_F(EffectsTest, TouchWhileTheFirstEffectFliesAwayCostsNothing) {
    // The order of the two entries matters. The one already leaving stands first and takes the
    // touch, so the wings behind it stay on and unfinished, and she lives.
    auto leaving = effect(BonusType::Stabilizer, true);
    player->wingsOn = true;
    auto wings = effect(BonusType::Wings);
    player->Hitted();
    EXPECT_FALSE(player->dead);
    EXPECT_TRUE(player->wingsOn);
    EXPECT_FALSE(wings->finished);
    EXPECT_TRUE(leaving->finished);
}

TEST_F(EffectsTest, SplatUsesTheFreeSlotsNearTheLimit) {
    struct Case {
        int already;
        std::vector<uint32_t> draws; // k first, then the circle of each blob
        int expectedCount;
        int expectedNewSlots;
    };
    const Case cases[] = {
        {0, {2}, 5 - 3, 5},       // five blobs, k = 1 + 2 = 3 fall off at once
        {11, {1}, 11 + 4 - 2, 4}, // four free slots, k in [1, 4) = 2
        {14, {}, 15, 1},          // one free slot: it always sticks
        {15, {}, 15, 0},          // nothing happens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.already);
        // Empties the slot but hands its own sprite back, because the slots keep their sprites
        // from one case to the next and a plain reset would drop them.
        for (auto& s : player->flyBlobs)
            s = {0, 0, false, false, 0, 0, 0, s.sprite};
        for (int i = 0; i < c.already; ++i)
            player->flyBlobs[size_t(i)].attached = true;
        player->flyBlobCount = c.already;
        player->downBlobCount = 0;
        random->values.assign(c.draws.begin(), c.draws.end());
        player->HittedFromFlyEnemy();
        EXPECT_EQ(player->flyBlobCount, c.expectedCount);
        int attached = 0, falling = 0;
        for (const auto& s : player->flyBlobs) {
            attached += s.attached;
            falling += s.falling;
        }
        EXPECT_EQ(attached - c.already, c.expectedNewSlots);
        // Slots and count differ by the blobs falling away. In the second case 11 + 4 slots are
        // taken and 2 of them fall, so the count is 13.
        EXPECT_EQ(c.already + c.expectedNewSlots - falling, player->flyBlobCount);
    }
}

TEST_F(EffectsTest, DownOnlySplatFillsTheSecondKindWithinTheSharedLimit) {
    player->flyBlobCount = 12;
    for (int i = 0; i < 12; ++i)
        player->flyBlobs[size_t(i)].attached = true;
    // Both kinds share 15 places, so 12 blobs of the first kind leave room for three. The draw of
    // 1 makes k = 1 + 1 = 2 fall off at once, and one stays stuck.
    random->values = {1};
    player->HittedFromFlyEnemyOnlyDown();
    EXPECT_EQ(player->flyBlobCount, 12);
    EXPECT_EQ(player->downBlobCount, 3 - 2);
    EXPECT_EQ(stuck(player->downBlobs), 1);
    ASSERT_TRUE(player->downBlobs[0].sprite->isVisible());
}

TEST_F(EffectsTest, EffectsAreGatedByTiers) {
    struct Case {
        int type;
        int powerups;
        bool atomic, shield, stabilizer, wings, laser;
    };
    // The rows show the lowest tier for each effect: laser from 0, shield from 1, stabilizer from
    // 2, wings from 3. The bomb has no tier and works even at -5. The ball for all bonuses gives
    // just those effects whose tier is reached.
    const Case cases[] = {
        {BonusType::AllBonuses, 0, true, false, false, false, true},
        {BonusType::AllBonuses, 1, true, true, false, false, true},
        {BonusType::AllBonuses, 2, true, true, true, false, true},
        {BonusType::AllBonuses, 3, true, true, true, true, true},
        {BonusType::AllBonuses, -1, true, false, false, false, false},
        {BonusType::Stabilizer, 1, false, false, false, false, false},
        {BonusType::Stabilizer, 2, false, false, true, false, false},
        {BonusType::Atomic, -5, true, false, false, false, false},
        {BonusType::Laser, 0, false, false, false, false, true},
        {BonusType::Wings, 3, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " with tiers " + std::to_string(c.powerups));
        // laserEarned is not reset here. The row with tier -1 follows one that earned the laser,
        // so ActiveEffect itself has to write false.
        player->atomicArmed = player->shieldOn = player->stabilizerOn = player->wingsOn = false;
        player->activeBonuses.clear();
        saved::set(saved::powerups, c.powerups);
        events.clear();
        auto bonus = makeRef<BonusType>(c.type, "Stripe_AllBonus.png");
        Player::ActiveEffect(bonus.get());
        EXPECT_EQ(events["notif_resume_all"], 1);
        EXPECT_EQ(player->atomicArmed, c.atomic);
        EXPECT_EQ(player->shieldOn, c.shield);
        EXPECT_EQ(player->stabilizerOn, c.stabilizer);
        EXPECT_EQ(player->wingsOn, c.wings);
        EXPECT_EQ(player->laserEarned, c.laser);
        // The laser is left out of the sum because it adds no entry to activeBonuses; the other
        // four effects add one each.
        const size_t expected = size_t(c.atomic) + c.shield + c.stabilizer + c.wings;
        EXPECT_EQ(player->activeBonuses.size(), expected);
        if (c.wings) {
            EXPECT_EQ(player->activeBonuses.back().get(), bonus.get()); // the ball itself
        }
    }
}

TEST_F(EffectsTest, WingsBoostLosesOneEvery667Milliseconds) {
    player->wingsOn = true;
    player->wingsBoost = 30;
    player->wingsDecayMs = Player::GetMilliCount();
    effect(BonusType::Wings);
    int framesToFirst = 0;
    // Forty frames make 666.7 ms, which the whole-millisecond clock gives as 666, not yet more
    // than the limit. Frame 41 stands at 683 ms and takes the first unit. The bound of 100 ends
    // the loop if the boost never falls.
    while (player->wingsBoost == 30 && framesToFirst < 100) {
        frame();
        player->UpdateActiveBonuses(kDt);
        ++framesToFirst;
    }
    EXPECT_EQ(framesToFirst, 41); // the first frame more than 666 ms after the start
    // The 29 units left need at most 41 frames each, 1189 in all, so 1200 frames are enough to
    // reach zero. The check afterwards also shows that the boost does not go below it.
    for (int i = 0; i < 60 * 20; ++i) {
        frame();
        player->UpdateActiveBonuses(kDt);
    }
    EXPECT_EQ(player->wingsBoost, 0);
    const Vec2 at = player->activeBonuses.front()->effectSprite->getPosition();
    EXPECT_EQ(at, player->getPosition() + Vec2(-50, 50));
}

TEST_F(EffectsTest, ShieldEndsAfterEightSecondsAndIsDropped) {
    player->shieldOn = true;
    player->shieldStartMs = Player::GetMilliCount();
    effect(BonusType::Shield);
    int n = 0;
    // After 480 frames exactly 8000 ms have passed, which does not yet end the shield, so it goes
    // off in frame 481.
    while (player->shieldOn && n < 1000) {
        frame();
        player->UpdateActiveBonuses(kDt);
        ++n;
    }
    EXPECT_EQ(n, 481); // the first frame more than 8000 ms after the start
    frames(40);        // fade out, then RemoveShield marks it finished
    player->UpdateActiveBonuses(kDt);
    EXPECT_TRUE(player->activeBonuses.empty());
}

TEST_F(EffectsTest, ShieldIsOnExactlyWhileAShieldEntryLives) {
    saved::set(saved::powerups, 1);
    // Goes through ActiveEffect rather than effect(), so that flag, start time and entry are set
    // together as in a real pickup. Their agreement is what this test is about.
    auto collectShield = [] {
        auto ball = makeRef<BonusType>(BonusType::Shield, "Stripe_Shield.png");
        Player::ActiveEffect(ball.get());
    };
    auto shieldEntries = [this] {
        int n = 0;
        for (const auto& b : player->activeBonuses)
            n += b->type == BonusType::Shield && !b->finished;
        return n;
    };
    // A second shield while the first still protects, and one during the first one's fade-out.
    for (double second : {4.0, 8.2}) {
        SCOPED_TRACE(second);
        player->activeBonuses.clear();
        player->shieldOn = false;
        collectShield();
        const int frames = int(second * 60);
        for (int i = 0; i < frames; ++i) {
            frame();
            player->UpdateActiveBonuses(kDt);
        }
        collectShield();
        for (int i = 0; i < 60 * 10; ++i) {
            frame();
            player->UpdateActiveBonuses(kDt);
            const double since = double(i + 1) / 60; // since the second shield
            // The time between 7.9 and 8.1 seconds is left unchecked, because the exact frame in
            // which the shield ends depends on the rounding of the clock.
            if (since < 7.9) {
                ASSERT_TRUE(player->shieldOn) << since << " s after the second shield";
            }
            if (since > 8.1) {
                ASSERT_FALSE(player->shieldOn) << since << " s after the second shield";
            }
            if (player->shieldOn) {
                ASSERT_GE(shieldEntries(), 1)
                    << "an invisible shield " << since << " s after the second";
            }
        }
        EXPECT_EQ(shieldEntries(), 0) << "a shown shield that no longer protects";
    }
}

TEST_F(EffectsTest, BlobCountIsTheBlobsShownStuckOnHer) {
    struct Case {
        const char* name;
        int falling; // slots of the first kind still taken by blobs falling away
        int stuck;
        std::vector<uint32_t> draws;
    };
    // In the second row 12 slots are still taken by falling blobs, so only three new ones fit
    // while the draw asks for four to fall. The count must follow the blobs really placed and not
    // drop below those stuck on her.
    const Case cases[] = {
        {"free slots", 0, 0, {2}},
        {"three free slots, four to fall", 12, 0, {3}},
        {"two free slots", 10, 3, {0}},
        {"no free slot", 13, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& s : player->flyBlobs)
            s = {0, 0, false, false, 0, 0, 0, s.sprite};
        // Falling blobs take the first slots and stuck ones the next. Both are marked attached,
        // since a falling blob still blocks its slot for a new one.
        for (int i = 0; i < c.falling + c.stuck; ++i) {
            player->flyBlobs[size_t(i)].attached = true;
            player->flyBlobs[size_t(i)].falling = i < c.falling;
        }
        player->flyBlobCount = c.stuck;
        player->downBlobCount = 0;
        random->values.assign(c.draws.begin(), c.draws.end());
        player->HittedFromFlyEnemy();
        EXPECT_EQ(player->flyBlobCount, stuck(player->flyBlobs));
        // Her fall feels exactly the blobs on her.
        player->rising = false;
        player->velocity = 0;
        player->sprite->setPosition(240, 384);
        player->Update(kDt, -1000);
        const int g = stuck(player->flyBlobs);
        // The division is in whole numbers: with g = 3, 3 * 3 / 2 is 4, so her velocity after one
        // frame from rest is -36 / 60 = -0.6. Blobs that are falling away must not count in g.
        EXPECT_FLOAT_EQ(player->velocity, -float(40 - 3 * g / 2) * kDt);
    }
}

TEST_F(EffectsTest, FinishedEffectsFlyAwayDownAndLeft) {
    auto leaving = effect(BonusType::Atomic, true);
    leaving->effectSprite->setPosition(300, 300);
    // The first call only notes where the flight starts and leaves the picture in place. Movement
    // begins with the second call, which is why 31 calls give 30 steps.
    player->UpdateActiveBonuses(kDt);
    EXPECT_EQ(leaving->leaveX, 300);
    EXPECT_EQ(leaving->effectSprite->getPosition(), Vec2(300, 300));
    for (int i = 0; i < 30; ++i)
        player->UpdateActiveBonuses(kDt);
    // 150 points a second, truncated: after 31 calls m = trunc(30 * 2.5) = 75.
    EXPECT_EQ(leaving->effectSprite->getPosition(), Vec2(225, 225));
    int calls = 0;
    while (!player->activeBonuses.empty() && calls < 1000) {
        player->UpdateActiveBonuses(kDt);
        ++calls;
    }
    EXPECT_TRUE(player->activeBonuses.empty());
    EXPECT_EQ(leaving->effectSprite->getParent(), nullptr);
}

TEST_F(EffectsTest, OrbitIsAFigureEightAroundHer) {
    auto atomic = effect(BonusType::Atomic);
    auto stabilizer = effect(BonusType::Stabilizer);
    // Turns the path by a quarter, so the far end that lies at (100, 0) for the stabilizer lies at
    // (0, 100) for the bomb.
    atomic->orientation = 90;
    const Vec2 h = player->getPosition();
    player->UpdateActiveBonuses(kDt);
    // At angle 0 the lemniscate is at its far end: u = 1, v = 0.
    EXPECT_EQ(stabilizer->effectSprite->getPosition(), h + Vec2(100, 0));
    EXPECT_EQ(atomic->effectSprite->getPosition(), h + Vec2(0, 100));
    // The angle moves on only after the picture is placed, so the first call still shows angle 0
    // and leaves 2.33 / 60, about 0.039, for the next.
    EXPECT_NEAR(stabilizer->angle, 2.33f * kDt, 1e-6);
}

TEST_F(EffectsTest, GemsCountTheLevelsMultiplier) {
    Utils::sharedUtils()->gemMultiplier = 2;
    player->AddGems(1);
    player->AddGems(3);
    EXPECT_EQ(player->gems, 8);
}

TEST_F(EffectsTest, BannerCrossesInTwoSecondsThenTheEffectBegins) {
    saved::set(saved::powerups, 3);
    auto bonus = makeRef<BonusType>(BonusType::Shield, "Stripe_Shield.png");
    player->AddBonus(bonus.get());
    ASSERT_TRUE(bonus->bannerSprite);
    EXPECT_EQ(bonus->bannerSprite->getLocalZOrder(), 1000);
    EXPECT_EQ(bonus->bannerSprite->getPositionY(), height() / 2);
    EXPECT_EQ(player->collectedBonuses.size(), 1u);
    // 119 frames are 1.98 seconds and 121 are 2.02, so the two checks stand just before and just
    // after the end of the crossing. Until then neither the shield nor the resume event may come.
    frames(119);
    EXPECT_FALSE(player->shieldOn);
    EXPECT_EQ(events["notif_resume_all"], 0);
    frames(2);
    EXPECT_TRUE(player->shieldOn);
    EXPECT_EQ(events["notif_resume_all"], 1);
    EXPECT_FALSE(bonus->bannerSprite);
}

} // namespace

namespace {

TEST_F(EffectsTest, BannerWithoutItsPictureStillCrossesInTwoSeconds) {
    saved::set(saved::powerups, 3);
    auto bonus = makeRef<BonusType>(BonusType::Shield, "Stripe_Missing.png");
    player->AddBonus(bonus.get());
    // The run waits for the resume event, so the crossing must keep its time even with no picture
    // to move. The missing name has to appear in the log.
    frames(119);
    EXPECT_EQ(events["notif_resume_all"], 0);
    frames(2);
    EXPECT_EQ(events["notif_resume_all"], 1);
    EXPECT_TRUE(player->shieldOn);
    EXPECT_TRUE(logged("Stripe_Missing.png"));
}

// The ribbon is drawn without words; the shout on it is the player's language's, for every
// power-up that crosses the run on a ribbon.
TEST_F(EffectsTest, BannerShoutsInThePlayersLanguage) {
    const struct {
        int type;
        const char* picture;
        const char* key;
    } banners[] = {{BonusType::AllBonuses, "Stripe_AllBonus.png", "t4000"},
                   {BonusType::Atomic, "Stripe_Atomic.png", "t4001"},
                   {BonusType::Stabilizer, "Stripe_Stabilizer.png", "t4002"},
                   {BonusType::Shield, "Stripe_Shield.png", "t4003"},
                   {BonusType::Wings, "Stripe_Wings.png", "t4004"}};
    for (int language : {0, 7, 12}) {
        ForceLanguage(language);
        for (const auto& b : banners) {
            const std::string shout = LocalizedString(b.key, "");
            // A text equal to its key would mean that the language has no entry for it, and the
            // comparison of the labels below would then prove nothing.
            ASSERT_NE(shout, b.key);
            auto bonus = makeRef<BonusType>(b.type, b.picture);
            player->AddBonus(bonus.get());
            ASSERT_TRUE(bonus->bannerSprite);
            std::vector<std::string> words;
            for (auto& child : bonus->bannerSprite->getChildren())
                if (auto* label = dynamic_cast<Label*>(child.get()))
                    words.push_back(label->getString());
            // Comparing the whole list demands exactly one label on the ribbon, so a second text
            // or a leftover in another language fails as well.
            EXPECT_EQ(words, std::vector<std::string>{shout})
                << "language " << language << ", " << b.picture;
            bonus->AddBonus();
        }
    }
    // The forced language outlives the loop, so it is set back to 0 for whatever runs afterwards.
    ForceLanguage(0);
}

} // namespace
