/*
 * Opens the gadget store over another scene and works it by taps, as a player would. A tap on an
 * unlocked box opens a dialog, which either refuses for lack of gems or asks for a yes or no. The
 * tests then compare three places that must agree after a purchase: the labels on screen, the
 * saved values and the events sent to the host. Saved values are set before the store is opened.
 */
#include "StoreTestSupport.h"

#include "progress/StoreScene.h"

using namespace engine;

namespace {

class StoreSceneTest : public BoxScreenTest {
  protected:
    StoreScene* store() { return open<StoreScene>(); }
    void tapBox(StoreScene* scene, int index) { tap(centreOfBox(scene->getBox(index))); }
    // The dialog's buttons by their word.
    static MenuItem* dialogButton(StoreScene* scene, const std::string& word) {
        // Without a dialog there is no menu to search. Null also means that no button carries the
        // word, which tests use to show that a button is absent.
        if (!scene->getDialogMenu())
            return nullptr;
        for (auto& child : scene->getDialogMenu()->getChildren())
            if (has(texts(child.get()), word))
                return dynamic_cast<MenuItem*>(child.get());
        return nullptr;
    }
    void tapButton(StoreScene* scene, const std::string& word) {
        MenuItem* button = dialogButton(scene, word);
        ASSERT_NE(button, nullptr) << word;
        tap(centreOf(button));
    }
    // "key=value" of every parameter of each event sent.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (auto& [name, parameters] : host.events) {
            std::string line = name;
            for (auto& [k, v] : parameters)
                line += " " + k + "=" + v;
            out.push_back(line);
        }
        return out;
    }
};

// With no gadget tier earned yet, only the first two boxes show their names; the other three read
// "MYSTERY".
TEST_F(StoreSceneTest, ShowsTheTitleTheWalletAndTheFiveGadgetsInTheirPlaces) {
    setSaved("saved_coins", 1234);
    StoreScene* scene = store();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scenes().back(), "StoreScene");
    EXPECT_EQ(scene->getTitle()->getString(), "Lair of Gadgets");
    EXPECT_EQ(scene->getWalletLabel()->getString(), "1234");
    Node* panel = scene->getWalletLabel()->getParent();
    Vec2 corner = panel->convertToWorldSpace(
        Vec2(panel->getContentSize().width, panel->getContentSize().height));
    EXPECT_EQ(corner, Vec2(width() - 5, height() - 5)); // the panel's top-right corner
    EXPECT_GT(scene->getWalletLabel()->getParent()->getLocalZOrder(), 100); // above the veil

    const char* titles[] = {"Atomic", "Laser", "MYSTERY", "MYSTERY", "MYSTERY"};
    const Vec2 offsets[] = {{-456, 156.5f}, {456, 156.5f}, {456, -156.5f}, {-456, -156.5f}, {0, 0}};
    Layer* container = scene->getBoxContainer();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        BoxItem* box = scene->getBox(i);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParent(), container);
        EXPECT_EQ(box->getIndex(), i);
        EXPECT_EQ(box->getItem().getInt(ShopItem::kId), 501 + i);
        EXPECT_EQ(box->getTitleLabel()->getString(), titles[i]);
        // The sway has only just begun: the box is within a frame's step of its place.
        Vec2 centre = box->getPosition() + Vec2(223, 146.5f);
        // A box is placed by its lower-left corner, so half of its 446 x 293 size was added to get
        // the centre. The sway moves it sideways only, hence the wide tolerance in x and the tight
        // one in y.
        EXPECT_NEAR(centre.x, width() / 2 + offsets[i].x, 1.5);
        EXPECT_NEAR(centre.y, height() / 2 + offsets[i].y, 0.01);
    }
}

// The sign follows the side a box is on: 0 and 3 on the left move left, 1 and 2 on the right move
// right, and the middle one stays. One second takes them out and the next brings them back.
TEST_F(StoreSceneTest, BoxesSwayFiftyPointsOutwardAndBackEachSecond) {
    StoreScene* scene = store();
    float start[5];
    for (int i = 0; i < 5; ++i)
        start[i] = scene->getBox(i)->getPositionX();
    seconds(1);
    const float sway[] = {-50, 50, 50, -50, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(scene->getBox(i)->getPositionX() - start[i], sway[i], 1.5) << i;
    seconds(1);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(scene->getBox(i)->getPositionX(), start[i], 1.5) << i;
}

// The outer boxes reach 456 + 446 / 2 + 50 points from the centre at the end of their sway.
constexpr float kSwayWidth = 2 * (456 + 223 + 50);

// The sway needs 2 x 729 = 1458 points. A width of 1024 gives a scale of about 0.70 and 1366 about
// 0.94, while exactly 1458 or more leaves the boxes at full size.
TEST_F(StoreSceneTest, BoxesShrinkOnlyOnScreensNarrowerThanTheirSway) {
    struct Case {
        int frameWidth;
        float visibleWidth;
        float scale;
    };
    for (const Case& c :
         {Case{1366, 1366, 1366.f / kSwayWidth}, Case{1024, 1024, 1024.f / kSwayWidth},
          Case{int(kSwayWidth), kSwayWidth, 1}, Case{2000, 2000, 1}}) {
        SCOPED_TRACE(c.frameWidth);
        resetDirector();
        director().setFrameSize(c.frameWidth, 768);
        // The frame is as high as the design, so with a fixed height the visible width equals the
        // frame width. Both sizes must be set before the store is opened, because it lays itself
        // out for the screen it finds.
        director().setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
        StoreScene* scene = store();
        ASSERT_FLOAT_EQ(width(), c.visibleWidth);
        Layer* container = scene->getBoxContainer();
        EXPECT_FLOAT_EQ(container->getScale(), c.scale);
        EXPECT_EQ(container->getPosition(), Vec2(0, -60));
        // The middle box stays at the screen centre, lowered by 60.
        EXPECT_NEAR(centreOf(scene->getBox(4)).x, width() / 2, 0.01);
        EXPECT_NEAR(centreOf(scene->getBox(4)).y, height() / 2 - 60, 0.01);
        director().popScene();
        frames(1);
    }
}

// An empty store counts as a wallet of 500, below the price of 1000. The refusal offers only "OK",
// and closing it must leave nothing saved and nothing sent. savedInt() gives -1 for a key that was
// never written.
TEST_F(StoreSceneTest, ANewPlayerIsToldGemsAreMissingAndOkRestoresTheStore) {
    StoreScene* scene = store();
    tapBox(scene, 0);
    ASSERT_TRUE(scene->isDialogOpen());
    EXPECT_EQ(scene->getMessage()->getString(), "Not enough gems to buy this item");
    EXPECT_NE(dialogButton(scene, "OK"), nullptr);
    EXPECT_EQ(dialogButton(scene, "Yes"), nullptr);
    EXPECT_EQ(scene->getDialogMenu()->getChildrenCount(), 1u);
    // While the dialog is up the boxes are hidden and the back button is off; both have to return
    // when it closes.
    EXPECT_FALSE(scene->getBoxContainer()->isVisible());
    EXPECT_FALSE(scene->getBackMenu()->isEnabled());
    EXPECT_EQ(scene->getVeil()->getOpacity(), 200);
    // The upper edge of the button, its centre plus half its height, lies 160 points below the
    // middle of the screen.
    Vec2 okTop = centreOf(dialogButton(scene, "OK")) +
                 Vec2(0, dialogButton(scene, "OK")->getContentSize().height / 2);
    EXPECT_NEAR(okTop.y, height() / 2 - 160, 0.01);

    tapButton(scene, "OK");
    EXPECT_FALSE(scene->isDialogOpen());
    EXPECT_TRUE(scene->getBoxContainer()->isVisible());
    EXPECT_TRUE(scene->getBackMenu()->isEnabled());
    EXPECT_EQ(scene->getWalletLabel()->getString(), "500");
    EXPECT_EQ(savedInt("saved_coins"), -1); // never written
    EXPECT_EQ(savedInt("saved_atomic"), -1);
    EXPECT_TRUE(host.events.empty());
    EXPECT_FALSE(has(labels(), "Not enough gems to buy this item"));
}

// The boundary case: a wallet equal to the price is enough and ends at 0. The count goes from 4 to
// 5 in the save, on the badge and in the box's item.
TEST_F(StoreSceneTest, ExactlyOneThousandGemsBuysOneGadget) {
    setSaved("saved_coins", 1000);
    setSaved("saved_shot", 4);
    StoreScene* scene = store();
    tapBox(scene, 1);
    ASSERT_TRUE(scene->isDialogOpen());
    EXPECT_EQ(scene->getMessage()->getString(), "Are you sure?");
    MenuItem* yes = dialogButton(scene, "Yes");
    MenuItem* no = dialogButton(scene, "No");
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(centreOf(yes), Vec2(300, height() / 4));
    EXPECT_EQ(centreOf(no), Vec2(width() - 300, height() / 4));

    tapButton(scene, "Yes");
    EXPECT_FALSE(scene->isDialogOpen());
    EXPECT_EQ(scene->getWallet(), 0);
    EXPECT_EQ(scene->getWalletLabel()->getString(), "0");
    EXPECT_EQ(savedInt("saved_coins"), 0);
    EXPECT_EQ(savedInt("saved_shot"), 5);
    EXPECT_EQ(scene->getBox(1)->getBadgeLabel()->getString(), "x5");
    EXPECT_EQ(scene->getBox(1)->getItem().get(ShopItem::kBadge), "x5");
    // The event is sent with the balance left after paying, and its "gems" field carries the
    // gadget's id: box 1 is 502.
    EXPECT_EQ(events(),
              std::vector<std::string>{"LevelShop coins=0 gems=502 name=Laser powerups=0"});
    // Flushed: a new store object reads the purchase back from the file.
    UserDefault::destroyInstance();
    EXPECT_EQ(savedInt("saved_coins"), 0);
    EXPECT_EQ(savedInt("saved_shot"), 5);
}

// The wallet goes 2500, 1500, 500, and each event reports the balance after its own purchase. The
// gadget's count starts from an unwritten key and must still reach 2. Three earned tiers are
// needed for the last box to be on sale.
TEST_F(StoreSceneTest, TwoPurchasesOfOneGadgetAddTwoAndCostTwoThousand) {
    setSaved("saved_coins", 2500);
    setSaved("saved_powerups", 3);
    StoreScene* scene = store();
    for (int i = 0; i < 2; ++i) {
        tapBox(scene, 4);
        tapButton(scene, "Yes");
    }
    EXPECT_EQ(savedInt("saved_wings"), 2);
    EXPECT_EQ(savedInt("saved_coins"), 500);
    EXPECT_EQ(scene->getWalletLabel()->getString(), "500");
    EXPECT_EQ(scene->getBox(4)->getBadgeLabel()->getString(), "x2");
    EXPECT_EQ(events(),
              (std::vector<std::string>{"LevelShop coins=1500 gems=505 name=Wings powerups=3",
                                        "LevelShop coins=500 gems=505 name=Wings powerups=3"}));
    // The third tap finds the wallet short.
    tapBox(scene, 4);
    EXPECT_EQ(scene->getMessage()->getString(), "Not enough gems to buy this item");
}

// The wallet could pay for three, so only the answer "No" keeps the save and the event list
// untouched.
TEST_F(StoreSceneTest, NoClosesTheDialogWithoutBuying) {
    setSaved("saved_coins", 3000);
    StoreScene* scene = store();
    tapBox(scene, 0);
    tapButton(scene, "No");
    EXPECT_FALSE(scene->isDialogOpen());
    EXPECT_EQ(savedInt("saved_atomic"), -1);
    EXPECT_EQ(scene->getWalletLabel()->getString(), "3000");
    EXPECT_TRUE(host.events.empty());
}

// Boxes 0 and 1 are open from the start, and each tier opens one more: box 2 at 1, box 3 at 2 and
// box 4 at 3.
TEST_F(StoreSceneTest, LockedGadgetsIgnoreTaps) {
    // More than enough gems, though a short wallet would open a dialog as well; a tap that opens
    // none must have met a lock.
    setSaved("saved_coins", 5000);
    struct Case {
        int powerups;
        std::vector<int> locked;
    };
    for (const Case& c : {Case{0, {2, 3, 4}}, Case{1, {3, 4}}, Case{2, {4}}}) {
        SCOPED_TRACE(c.powerups);
        setSaved("saved_powerups", c.powerups);
        StoreScene* scene = store();
        for (int index : c.locked) {
            tapBox(scene, index);
            EXPECT_FALSE(scene->isDialogOpen()) << index;
            EXPECT_TRUE(scene->getBackMenu()->isEnabled());
        }
        tapBox(scene, c.powerups + 1); // the gadget that tier unlocked
        EXPECT_TRUE(scene->isDialogOpen());
        // Leaves with the dialog still open; the next pass builds a new store that reads the new
        // tier.
        director().popScene();
        frames(1);
    }
}

// The tap blanks the description in the box's own item as well as in the enlarged preview, so "Tap
// to Buy" does not appear beside the question.
TEST_F(StoreSceneTest, ThePreviewHasAnEmptyDescriptionEvenForAnAvailableGadget) {
    setSaved("saved_coins", 1000);
    StoreScene* scene = store();
    EXPECT_EQ(scene->getBox(0)->getDescLabel()->getString(), "Tap to Buy");
    tapBox(scene, 0);
    BoxItem* preview = scene->getPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getParent(), scene->getVeil());
    EXPECT_EQ(preview->getDescLabel()->getString(), "");
    EXPECT_EQ(preview->getTitleLabel()->getString(), "Atomic");
    // Centred across the screen for a box 446 points wide.
    EXPECT_EQ(preview->getPosition(), Vec2((width() - 446) / 2, height() / 2 - 20));
    EXPECT_EQ(scene->getBox(0)->getItem().get(ShopItem::kDesc), "");
}

// The same corner is tapped twice, and only the open dialog makes the first tap do nothing. After
// the second, the scene beneath the store is the one left.
TEST_F(StoreSceneTest, BackIsDeadWhileTheDialogIsOpenAndPopsOtherwise) {
    StoreScene* scene = store();
    tapBox(scene, 1);
    ASSERT_TRUE(scene->isDialogOpen());
    tap(40, height() - 40); // the back button's corner
    EXPECT_EQ(scenes().back(), "StoreScene");
    tapButton(scene, "OK");
    tap(40, height() - 40);
    frames(1);
    EXPECT_NE(scenes().back(), "StoreScene");
    EXPECT_EQ(director().getSceneStack().size(), 1u);
}

} // namespace
