// The gadget catalogue and the achievements catalogue: records built from the saved counters,
// and rewards that are paid exactly once.
#include "support/GameTest.h"

#include "common/LocalizedString.h"
#include "common/SavedKeys.h"
#include "common/ShopItem.h"

#include <numeric>
#include <string>
#include <vector>

namespace {

// Language number 0 is English, which the expected titles are written in. Only the last test
// switches to another one, and it has to rebuild the achievement records to see the change.
class CatalogueTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ForceLanguage(0);
    }
    Utils& utils() { return *Utils::sharedUtils(); }

    // Drops the 17 characters of the common prefix by length alone, so "org.skyvane.game.meters1"
    // becomes "meters1". It suits achievement records only: gadget records carry no such field,
    // and substr throws when asked to start beyond the end of a shorter string.
    std::vector<std::string> suffixes(const std::vector<ShopItem>& records) {
        std::vector<std::string> out;
        for (auto& r : records)
            out.push_back(r.get(ShopItem::kGoogle).substr(std::string("org.skyvane.game.").size()));
        return out;
    }
    int rewards(const std::vector<ShopItem>& records) {
        int sum = 0;
        for (auto& r : records)
            sum += r.getInt(ShopItem::kValue);
        return sum;
    }
};

// Counting the gadgets from 0, number i is open when i is at most powerups + 1. With powerups at 1
// that opens 0, 1 and 2, so ids 501 to 503 are on sale while 504 and 505 stay a mystery.
TEST_F(CatalogueTest, GadgetLocksFollowTheCompletedTiers) {
    struct Case {
        int powerups;
        const char* expectedTitles[5];
    };
    const Case cases[] = {
        // A damaged count below zero still leaves the Atomic on sale, and only it.
        {-1, {"Atomic", "MYSTERY", "MYSTERY", "MYSTERY", "MYSTERY"}},
        {0, {"Atomic", "Laser", "MYSTERY", "MYSTERY", "MYSTERY"}},
        {1, {"Atomic", "Laser", "Shield", "MYSTERY", "MYSTERY"}},
        {2, {"Atomic", "Laser", "Shield", "Stabilizer", "MYSTERY"}},
        {3, {"Atomic", "Laser", "Shield", "Stabilizer", "Wings"}},
        {5, {"Atomic", "Laser", "Shield", "Stabilizer", "Wings"}},
    };
    const char* stripes[] = {"Stripe_Atomic.png", "Stripe_Laser.png", "Stripe_Shield.png",
                             "Stripe_Stabilizer.png", "Stripe_Wings.png"};
    for (const Case& c : cases) {
        saved::set(saved::powerups, c.powerups);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("powerups " + std::to_string(c.powerups) + " id " +
                         std::to_string(501 + i));
            ShopItem item = utils().getShopItem(501 + i);
            // The expected title alone decides open or locked, so the active flag and the
            // description must agree with it. The fields checked after them are the same in both
            // states: a locked record already carries its stripe and its price.
            bool open = std::string(c.expectedTitles[i]) != "MYSTERY";
            EXPECT_EQ(item.get(ShopItem::kTitle), c.expectedTitles[i]);
            EXPECT_EQ(item.get(ShopItem::kActive), open ? "1" : "0");
            EXPECT_EQ(item.get(ShopItem::kDesc), open ? "Tap to Buy" : "");
            EXPECT_EQ(item.get(ShopItem::kId), std::to_string(501 + i));
            EXPECT_EQ(item.get(ShopItem::kType), "shop_item_type_bonus");
            EXPECT_EQ(item.get(ShopItem::kIcon), "Lock.png");
            EXPECT_EQ(item.get(ShopItem::kIconActive), stripes[i]);
            EXPECT_EQ(item.get(ShopItem::kCost), "1000");
            EXPECT_EQ(item.get(ShopItem::kValue), "1000");
            EXPECT_FALSE(item.has(ShopItem::kGoogle));
        }
    }
}

// Each id reads its own counter, in the order of the lines below, so id 502, the Laser, shows the
// stock kept in saved::shot. The five numbers differ so that two swapped counters would be
// noticed, and an empty stock still gives a badge, "x0".
TEST_F(CatalogueTest, BadgesShowEachGadgetsStockAndOtherIdsAreEmpty) {
    saved::set(saved::atomic, 3);
    saved::set(saved::shot, 0);
    saved::set(saved::shield, 12);
    saved::set(saved::stabilizer, 1);
    saved::set(saved::wings, 7);
    const char* badges[] = {"x3", "x0", "x12", "x1", "x7"};
    for (int i = 0; i < 5; ++i) {
        ShopItem item = utils().getShopItem(501 + i);
        EXPECT_EQ(item.get(ShopItem::kBadge), badges[i]) << 501 + i;
        EXPECT_EQ(item.get(ShopItem::kCost), "1000") << "the price never follows the stock";
    }
    saved::set(saved::mystery, 4); // the magic box has no catalogue entry
    // 500 and 506 lie just outside the range of valid ids. An unknown id gives an empty record,
    // whose fields read as empty text.
    for (int id : {0, 500, 506, -501}) {
        ShopItem item = utils().getShopItem(id);
        EXPECT_TRUE(item.empty()) << id;
        EXPECT_EQ(item.get(ShopItem::kTitle), "") << id;
    }
}

// A record is a snapshot of the counters. Id 503 is locked at the starting powerups of 0 and opens
// at 1, yet the copy taken earlier still says "0", so code that holds a record must fetch it again
// after a counter changes.
TEST_F(CatalogueTest, RecordIsRebuiltAtEveryCall) {
    ShopItem before = utils().getShopItem(503);
    saved::set(saved::powerups, 1);
    saved::set(saved::shield, 2);
    ShopItem after = utils().getShopItem(503);
    EXPECT_EQ(before.get(ShopItem::kActive), "0");
    EXPECT_EQ(after.get(ShopItem::kActive), "1");
    EXPECT_EQ(after.get(ShopItem::kBadge), "x2");
}

// The table holds three tiers of five goals, so a record's index is tier * 5 + kind, with both
// counted from 0: bonuses2 is 1 * 5 + 2 = 7. The other tests pick records by these indexes and
// depend on the order.
TEST_F(CatalogueTest, FifteenRecordsInTableOrderBuiltAtCreation) {
    // Stops the test on a wrong size, because the fixed indexes further down would otherwise read
    // past the end.
    ASSERT_EQ(utils().achievements.size(), 15u);
    const std::vector<std::string> expected = {"meters1",  "enemies1", "bonuses1", "gems1",
                                               "mystery1", "meters2",  "enemies2", "bonuses2",
                                               "gems2",    "mystery2", "meters3",  "enemies3",
                                               "bonuses3", "gems3",    "mystery3"};
    EXPECT_EQ(suffixes(utils().achievements), expected);
    std::vector<int> costs, values;
    for (auto& r : utils().achievements) {
        costs.push_back(r.getInt(ShopItem::kCost));
        values.push_back(r.getInt(ShopItem::kValue));
        EXPECT_EQ(r.get(ShopItem::kType), "shop_item_type_achievement");
        EXPECT_FALSE(r.has(ShopItem::kId));
        EXPECT_FALSE(r.has(ShopItem::kBadge));
    }
    // The cost of an achievement is the count to be reached, and its value is the reward paid for
    // reaching it.
    EXPECT_EQ(costs, (std::vector<int>{3000, 150, 2, 200, 1, 10000, 300, 5, 500, 2, 25000, 600, 10,
                                       1000, 3}));
    // Rewards don't simply rise with the tier: enemies pay 400, 600 and then 300, while each
    // mystery box pays 1000.
    EXPECT_EQ(values, (std::vector<int>{200, 400, 200, 200, 1000, 400, 600, 400, 400, 1000, 600,
                                        300, 600, 600, 1000}));
    auto& list = utils().achievements;
    EXPECT_EQ(list[0].get(ShopItem::kTitle), "3000 meters");
    EXPECT_EQ(list[6].get(ShopItem::kTitle), "300 enemies");
    EXPECT_EQ(list[12].get(ShopItem::kTitle), "10 bonus");
    EXPECT_EQ(list[13].get(ShopItem::kTitle), "1000 gems");
    EXPECT_EQ(list[4].get(ShopItem::kTitle), "MYSTERY");
    EXPECT_EQ(list[3].get(ShopItem::kIcon), "Achievement4_Off.png");
    EXPECT_EQ(list[3].get(ShopItem::kIconActive), "Achievement4_On.png");
    // An unopened box hides its title, but its active icon already belongs to the gadget it will
    // name: Shield, Stabilizer or Wings by tier.
    EXPECT_EQ(list[4].get(ShopItem::kIcon), "Achievement_Mystery.png");
    EXPECT_EQ(list[4].get(ShopItem::kIconActive), "Stripe_Shield.png");
    EXPECT_EQ(list[9].get(ShopItem::kIconActive), "Stripe_Stabilizer.png");
    EXPECT_EQ(list[14].get(ShopItem::kIconActive), "Stripe_Wings.png");
}

TEST_F(CatalogueTest, ProgressTextsAndThresholdsReachedExactly) {
    saved::set(saved::meters, 250);
    saved::set(saved::enemies, 149);
    saved::set(saved::bonuses, 2);
    saved::set(saved::gems, 0);
    // The records keep the texts they were built with, so changed counters show only after this
    // call. The reference taken next stays bound to the same list and shows the later rebuild too.
    utils().initAchievements();
    auto& list = utils().achievements;
    struct Case {
        int index;
        const char* active;
        const char* desc;
    };
    // A goal counts as reached when the counter equals it: 2 bonuses of 2 are enough, 149 enemies
    // of 150 are not. The same 2 bonuses are still short of the 5 wanted by record 7, which
    // therefore shows its progress.
    const Case cases[] = {
        // each goal's own word, on the way and once reached
        {0, "0", "Flown: 250"},   {1, "0", "Passed: 149"},   {2, "1", "Collected"},
        {3, "0", "Collected: 0"}, {4, "0", "Collected: 0"},  {7, "0", "Collected: 2"},
        {9, "0", "Collected: 0"}, {14, "0", "Collected: 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list[c.index].get(ShopItem::kActive), c.active) << c.index;
        EXPECT_EQ(list[c.index].get(ShopItem::kDesc), c.desc) << c.index;
    }
    // The mystery goals are measured by powerups. At 2 the first two boxes, which need 1 and 2,
    // are collected, and the third, which needs 3, reports "Collected: 2".
    saved::set(saved::powerups, 2);
    saved::set(saved::enemies, 150);
    utils().initAchievements();
    EXPECT_EQ(list[1].get(ShopItem::kDesc), "Passed");
    EXPECT_EQ(list[4].get(ShopItem::kDesc), "Collected");
    EXPECT_EQ(list[4].get(ShopItem::kTitle), "Shield") << "a collected box names what it unlocked";
    EXPECT_EQ(list[9].get(ShopItem::kTitle), "Stabilizer");
    EXPECT_EQ(list[14].get(ShopItem::kTitle), "MYSTERY");
    EXPECT_EQ(list[9].get(ShopItem::kActive), "1");
    EXPECT_EQ(list[14].get(ShopItem::kActive), "0");
    EXPECT_EQ(list[14].get(ShopItem::kDesc), "Collected: 2");
}

// One call can pay several tiers: 10000 meters reach the goals of 3000 and 10000 but not 25000,
// which gives 200 + 400 = 600. Each payment leaves a 1 in the store under the record's identifier,
// and that flag keeps the next call from paying again.
TEST_F(CatalogueTest, RewardsArePaidOnceWhateverTheTier) {
    saved::set(saved::meters, 10000);
    auto first = utils().getActivatedAchivements();
    EXPECT_EQ(suffixes(first), (std::vector<std::string>{"meters1", "meters2"}));
    EXPECT_EQ(rewards(first), 600);
    EXPECT_TRUE(utils().getActivatedAchivements().empty());
    EXPECT_EQ(saved::store().getIntegerForKey("org.skyvane.game.meters2", 0), 1);
    EXPECT_EQ(saved::store().getIntegerForKey("org.skyvane.game.meters3", 0), 0);

    // Both counters meet their top goal, so all three tiers of each are paid at once, in table
    // order. The meters, already flagged, don't come back.
    saved::set(saved::gems, 1000);
    saved::set(saved::enemies, 600);
    auto second = utils().getActivatedAchivements();
    EXPECT_EQ(suffixes(second), (std::vector<std::string>{"enemies1", "gems1", "enemies2", "gems2",
                                                          "enemies3", "gems3"}));
    EXPECT_EQ(rewards(second), 400 + 200 + 600 + 400 + 300 + 600);
}

TEST_F(CatalogueTest, ActivationNeedsTheReachedStateAndAnUnsetFlag) {
    // A copy, so marking it active below leaves the shared list untouched. activateAchievement
    // goes by the state in the record it is given, not by the counters, and a refusal writes no
    // flag.
    ShopItem record = utils().achievements[2]; // bonuses1, not reached
    EXPECT_FALSE(utils().activateAchievement(record));
    EXPECT_EQ(saved::store().getIntegerForKey("org.skyvane.game.bonuses1", 0), 0);
    record.set(ShopItem::kActive, "1");
    EXPECT_TRUE(utils().activateAchievement(record));
    EXPECT_FALSE(utils().activateAchievement(record));
    // A flag set elsewhere (the achievements screen's mystery box) is respected.
    saved::store().setIntegerForKey("org.skyvane.game.mystery1", 1);
    // Reaches the goal of the first box. Only the flag stored just above keeps it out of the
    // result.
    saved::set(saved::powerups, 1);
    EXPECT_TRUE(utils().getActivatedAchivements().empty());
}

TEST_F(CatalogueTest, LanguageChangesTextsButNotIdentifiersOrFlags) {
    saved::set(saved::meters, 3000);
    // Pays meters1 while the texts are English. The flag is kept under the identifier, not the
    // title, so after the switch to Italian the same goal is not paid a second time.
    utils().getActivatedAchivements();
    ForceLanguage(3); // Italian
    utils().initAchievements();
    auto& list = utils().achievements;
    EXPECT_EQ(list[0].get(ShopItem::kTitle), "3000 metri");
    EXPECT_EQ(list[5].get(ShopItem::kDesc), "Percorsi: 3000");
    EXPECT_EQ(list[0].get(ShopItem::kGoogle), "org.skyvane.game.meters1");
    EXPECT_TRUE(utils().getActivatedAchivements().empty());
}

} // namespace
