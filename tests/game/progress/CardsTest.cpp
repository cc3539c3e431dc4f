// The bonus card game: odds by level, locked gadgets turned into gems, prizes paid at once,
// the Heart's revive, and the one video offer for another pick.
#include "ProgressTestSupport.h"

#include "platform/GenericAlert.h"
#include "progress/CardsDialog.h"
#include "progress/GameoverScene.h"
#include "run/Player.h"

#include <memory>

using namespace engine;

namespace {

TEST(CardOdds, WinningDrawsShrinkWithTheLevelAndComeBackEverySixteen) {
    struct Case {
        int level;
        int lastWinningDraw;
    };
    // The cases fit 40 minus the level modulo 16: level 15 gives 25, level 16 is back at 40, and
    // level 17 gives 39 like level 1.
    const Case cases[] = {{1, 39}, {15, 25}, {16, 40}, {17, 39}, {32, 40}};
    for (const Case& c : cases) {
        EXPECT_TRUE(CardsDialog::drawWins(1, c.level)) << c.level;
        EXPECT_TRUE(CardsDialog::drawWins(c.lastWinningDraw, c.level)) << c.level;
        // Checking the draw right after the last winning one pins the boundary exactly.
        EXPECT_FALSE(CardsDialog::drawWins(c.lastWinningDraw + 1, c.level)) << c.level;
    }
}

TEST(CardOdds, LockedGadgetsBecomeTheGemPrize) {
    // Prize of each winning draw 0..6 at each number of completed tiers.
    const std::vector<int> expected[4] = {
        {0, 3, 3, 3, 4, 3, 6},
        {0, 1, 3, 3, 4, 3, 6},
        {0, 1, 2, 3, 4, 3, 6},
        {0, 1, 2, 3, 4, 5, 6},
    };
    // Draws 1, 2 and 5 are the gadgets. They keep their own prize from one, two and three
    // completed tiers on, and give prize 3 until then. The other draws never change.
    for (int powerups = 0; powerups < 4; ++powerups) {
        std::vector<int> prizes;
        for (int draw = 0; draw < 7; ++draw)
            prizes.push_back(CardsDialog::prizeFor(draw, powerups));
        EXPECT_EQ(prizes, expected[powerups]) << powerups;
    }
    EXPECT_EQ(std::count(expected[0].begin(), expected[0].end(), 3), 4); // four times in seven
}

// Puts the dialog over a bare run layer and counts which of its two callbacks fires. A test calls
// open, then pick, then flip, and then waits for the offer or the end of the run. Exact counts
// matter, since a callback fired twice would read 2.
class CardsTest : public ProgressTest {
  protected:
    RefPtr<Scene> stage;
    RefPtr<Layer> run;
    std::unique_ptr<Player> heroine;
    RefPtr<CardsDialog> dialog;
    int continues = 0, ends = 0;

    void open() {
        stage = Scene::create();
        run = Layer::create();
        stage->addChild(run.get());
        director().runWithScene(stage.get());
        heroine = std::make_unique<Player>(nullptr, nullptr, nullptr, run.get());
        // Starting from 40 instead of zero lets the tests tell a prize that is added, giving 540,
        // from one that overwrites the count.
        heroine->gems = 40;
        dialog = CardsDialog::createCardsDialog(
            heroine.get(), [this] { ++continues; }, [this] { ++ends; });
        run->addChild(dialog.get(), 100);
        seconds(1); // the cards have flown in
    }
    void TearDown() override {
        // The dialog was given a plain pointer to the heroine, so the fixture lets go of its nodes
        // first and of her last, before the base class cleans up.
        dialog = nullptr;
        stage = nullptr;
        run = nullptr;
        heroine.reset();
        ProgressTest::TearDown();
    }
    Node* card(int tag) { return dialog->cardMenu()->getChildByTag(tag); }
    // Picks a card with the scripted draws: g (1..99) and, when it wins, r (0..6).
    void pick(int tag, int g, int r = 0) {
        // The game counts its first draw from 1 while the scripted value starts at 0, so a g of 40
        // is scripted as 39. The second value matters only when the first one wins.
        scriptDraws({uint32_t(g - 1), uint32_t(r)});
        tap(card(tag)->getPosition());
    }
    void flip() { seconds(1.2); }
};

TEST_F(CardsTest, CardsFlyInToTwoRowsOfFour) {
    open();
    Size size = card(0)->getContentSize();
    int w = int(size.width), h = int(size.height);
    // The spare width is split into four gaps with half a gap at each side: cards 200 wide on a
    // width of 1000 give gaps of 50 and centres at 125, 375, 625 and 875. Vertically there are
    // three gaps for two rows, half of one below and one and a half above.
    int gx = int((width() - 4 * w) / 4), gy = int((height() - 2 * h) / 3);
    for (int tag = 0; tag < CardsDialog::kCards; ++tag) {
        // Tags count along the lower row first, so tag 5 is the second card of the upper row.
        int i = tag / 4, j = tag % 4;
        EXPECT_EQ(card(tag)->getPosition(),
                  Vec2(float(gx / 2 + w / 2 + j * (gx + w)), float(gy / 2 + h / 2 + i * (gy + h))))
            << tag;
    }
    EXPECT_TRUE(has(texts(dialog.get()), "Bonus Game"));
}

TEST_F(CardsTest, APromptAsksForAPickWhileTheCardsWaitAndOnlyThen) {
    open();
    engine::Label* prompt = dialog->promptLabel();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getString(), "Pick a card!");
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->getOpacity(), 255);
    // It sits between the two rows, clear of the cards.
    const float h = card(0)->getContentSize().height;
    EXPECT_GT(prompt->getPositionY(), card(0)->getPositionY() + h / 2);
    EXPECT_LT(prompt->getPositionY(), card(4)->getPositionY() - h / 2);

    makeVideoReady();
    // A draw of 60 is above the last winning one at any level, so this pick wins nothing and leads
    // to the video offer.
    pick(3, 60);
    EXPECT_FALSE(prompt->isVisible()) << "gone with the pick";
    flip();
    seconds(2.6);
    tap(0.3f * width(), 0.3f * height()); // "Video"
    // The tests deliver the video's result by hand: 1 means watched, 0 means not watched.
    AdsHandler::getShared()->rewardedVideoCallBack(1);
    seconds(0.3);
    EXPECT_TRUE(prompt->isVisible()) << "back for the second pick";
    EXPECT_EQ(prompt->getOpacity(), 255);
}

TEST_F(CardsTest, GadgetCardIsPaidAtOnceAndTheRunEndsWithoutAVideo) {
    // One completed tier unlocks the Shield. Without it the same draw would pay gems.
    saved::set(saved::powerups, 1);
    open();
    pick(5, 10, CardsDialog::Shield);
    EXPECT_EQ(saved::get(saved::shield), 1); // before the flip is over
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(saved::get(saved::shield), 1) << "flushed";
    EXPECT_EQ(dialog->facePicture()->getTag(), CardsDialog::Shield);
    EXPECT_FALSE(card(5)->isVisible());
    // The menu stays off while a result is shown, so a second tap cannot draw another prize.
    EXPECT_FALSE(dialog->cardMenu()->isEnabled());
    flip();
    EXPECT_EQ(dialog->descriptionLabel()->getString(), "Shield");
    // The run's end is bracketed between 2.2 and 2.5 seconds after the flip, which leaves time to
    // read the description.
    seconds(2.2);
    EXPECT_EQ(ends, 0);
    seconds(0.3);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(continues, 0);
    EXPECT_EQ(calls("showOffers"), 0);
    EXPECT_EQ(dialog->alert(), nullptr) << "no offer without a ready video";
}

TEST_F(CardsTest, GemPrizeBeforeARevivingHeartIsBankedAgainByAWin) {
    open();
    makeVideoReady();
    // The offer follows a winning first card too, as long as the prize is not the Heart.
    pick(0, 5, CardsDialog::Gems);
    flip();
    seconds(2.6);
    tap(0.3f * width(), 0.3f * height());
    AdsHandler::getShared()->rewardedVideoCallBack(1);
    pick(1, 5, CardsDialog::Heart);
    flip();
    seconds(2.6);
    ASSERT_EQ(continues, 1);
    // The 500 gems went both to the wallet, which starts at 500 when nothing is saved, and to the
    // run's own 40.
    EXPECT_EQ(saved::get(saved::coins), 1000);
    EXPECT_EQ(heroine->gems, 540);
    // She goes on to win: the results add the run's gems, the prize included, once more.
    GameoverScene::bankRun(GameoverScene::totalsOf(*heroine), 1, 1000);
    EXPECT_EQ(saved::get(saved::coins), 1540);
    EXPECT_EQ(saved::get(saved::gems), 540);
}

TEST_F(CardsTest, LockedShieldCardPaysTheGemPrizeToWalletAndRun) {
    open();
    pick(0, 1, CardsDialog::Shield);
    EXPECT_EQ(dialog->facePicture()->getTag(), CardsDialog::Gems);
    // A locked gadget must not enter the stock, even though its draw came up.
    EXPECT_EQ(saved::get(saved::shield), 0);
    EXPECT_EQ(saved::get(saved::coins), 1000);
    EXPECT_EQ(heroine->gems, 540);
    flip();
    EXPECT_EQ(dialog->descriptionLabel()->getString(), "+ 500");
}

TEST_F(CardsTest, HeartRevivesAfterTheDescription) {
    saved::set(saved::shot, 2);
    open();
    pick(7, 39, CardsDialog::Heart); // 39 is the last winning draw on level 1
    EXPECT_EQ(saved::get(saved::shot), 2);
    flip();
    EXPECT_EQ(dialog->descriptionLabel()->getString(), "Heart");
    makeVideoReady(); // a ready video changes nothing for the Heart
    seconds(2.6);
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(dialog->alert(), nullptr);
}

TEST_F(CardsTest, NoPrizeShowsTheHeroinesEmptyCard) {
    open();
    // 40 is the first losing draw on level 1, one past the 39 that still wins the Heart above.
    pick(2, 40);
    EXPECT_EQ(dialog->facePicture()->getTag(), CardsDialog::kNoPrize);
    flip();
    EXPECT_EQ(dialog->descriptionLabel()->getString(), "Nothing");
    seconds(2.6);
    EXPECT_EQ(ends, 1);
}

TEST_F(CardsTest, WatchedVideoAllowsOneMorePickAmongTheOtherCards) {
    open();
    makeVideoReady();
    pick(3, 60);
    flip();
    seconds(2.1);
    ASSERT_NE(dialog->alert(), nullptr);
    // The count of offers already stands at 1 when the alert appears, before any answer, and that
    // is what rules out another offer after the second pick.
    EXPECT_EQ(dialog->retriesOffered(), 1);
    EXPECT_FALSE(dialog->cardMenu()->isEnabled());
    seconds(0.5);
    tap(0.3f * width(), 0.3f * height()); // "Video"
    EXPECT_EQ(calls("showOffers"), 1);
    AdsHandler::getShared()->rewardedVideoCallBack(1);
    EXPECT_EQ(dialog->alert(), nullptr);
    EXPECT_EQ(dialog->facePicture()->getOpacity(), 0);
    EXPECT_EQ(dialog->descriptionLabel()->getOpacity(), 0);
    EXPECT_TRUE(dialog->cardMenu()->isEnabled());
    EXPECT_FALSE(card(3)->isVisible());
    EXPECT_EQ(ends, 0);

    // The first card is gone: tapping its place picks nothing.
    Node* firstFace = dialog->facePicture();
    tap(card(3)->getPosition());
    EXPECT_EQ(dialog->facePicture(), firstFace);

    // A video is made ready again so that the missing offer below can only be due to this being
    // the second pick.
    makeVideoReady();
    pick(4, 70);
    flip();
    seconds(2.6);
    EXPECT_EQ(dialog->alert(), nullptr) << "a second pick gets no offer";
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(continues, 0);
}

TEST_F(CardsTest, OfferEndsTheRunWhenDeclinedOrNotWatched) {
    struct Case {
        const char* name;
        bool decline;
        int videoResult;
    };
    const Case cases[] = {{"declined", true, 0}, {"not watched", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one fixture, so the counters have to start from zero again for the
        // exact checks below.
        ends = continues = 0;
        open();
        makeVideoReady();
        pick(1, 80);
        flip();
        seconds(2.6);
        ASSERT_NE(dialog->alert(), nullptr);
        if (c.decline) {
            tap(0.7f * width(), 0.3f * height());
            // Declining needs a moment before the run ends, whereas a video result ends it inside
            // the callback itself.
            seconds(0.5);
        } else {
            tap(0.3f * width(), 0.3f * height());
            AdsHandler::getShared()->rewardedVideoCallBack(c.videoResult);
        }
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(dialog->alert(), nullptr);
        EXPECT_FALSE(dialog->cardMenu()->isEnabled());
    }
}

TEST_F(CardsTest, LateVideoResultReachesNoRemovedDialog) {
    open();
    makeVideoReady();
    pick(6, 90);
    flip();
    seconds(2.6);
    tap(0.3f * width(), 0.3f * height());
    // The cast turns the dialog's address into that of its listener base, which is the pointer the
    // ads handler holds.
    ASSERT_EQ(AdsHandler::getShared()->resultListener(), static_cast<AdsListener*>(dialog.get()));
    // The parent and the fixture each hold a reference, so both must let go before the dialog is
    // destroyed.
    dialog->removeFromParent();
    dialog = nullptr; // destroyed
    // Destruction has to clear the listener. Otherwise the late result below would be delivered to
    // an object that no longer exists.
    EXPECT_EQ(AdsHandler::getShared()->resultListener(), nullptr);
    AdsHandler::getShared()->rewardedVideoCallBack(1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(continues, 0);
}

} // namespace
