/*
 * Builds single boxes from ShopItem records and checks which pictures and texts each record leads
 * to and where they are placed. Records come from the store, from an achievements list rebuilt out
 * of saved values, or are filled in by hand. Saved values must be set before the box is built,
 * because the record carries them from then on. Later changes go through activate or updateItem,
 * which act on the box's own record and leave the shared achievements list alone.
 */
#include "StoreTestSupport.h"

#include "progress/BoxItem.h"
#include "run/RibbonWords.h"

#include <cmath>

using namespace engine;

namespace {

class BoxItemTest : public BoxScreenTest {
  protected:
    RefPtr<BoxItem> gadget(int id) {
        return BoxItem::createBoxItem(0, Utils::sharedUtils()->getShopItem(id));
    }
    RefPtr<BoxItem> achievement(size_t position) {
        // The rebuild makes the record reflect the counters the test has just saved. Five rows
        // make up one tier, so the remainder gives the place on the screen: position 7 would be
        // box 2.
        Utils::sharedUtils()->initAchievements();
        return BoxItem::createBoxItem(position % 5,
                                      Utils::sharedUtils()->achievements.at(position));
    }
    // A node's bounding box in the box's own coordinates.
    static Rect inBox(const Node* node) { return node->getBoundingBox(); }
    static Vec2 middle(const Rect& r) {
        return Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
};

TEST_F(BoxItemTest, ALockedGadgetIsGreyWithTheLockAndNoBadge) {
    auto box = gadget(503); // Shield waits for the first completed tier
    EXPECT_EQ(box->getKind(), BoxItem::kKindBonus);
    EXPECT_EQ(box->backgroundPicture(), "Menu_BoxGrigio.png");
    EXPECT_EQ(box->iconPicture(), "Lock.png");
    ASSERT_NE(box->getIcon(), nullptr);
    EXPECT_EQ(box->getIcon()->getSpriteFrame()->getName(), "Lock.png");
    EXPECT_EQ(box->getTitleLabel()->getString(), "MYSTERY");
    EXPECT_EQ(box->getDescLabel()->getString(), "");
    // A locked gadget still has its badge label and only hides it. An achievement box has no such
    // label at all, so callers must tell null from invisible.
    ASSERT_NE(box->getBadgeLabel(), nullptr);
    EXPECT_FALSE(box->getBadgeLabel()->isVisible());
    // backgroundPicture() only reports a name, so the button's actual sprite frame is checked as
    // well.
    auto* normal = dynamic_cast<Sprite*>(box->getButton()->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getSpriteFrame()->getName(), "Menu_BoxGrigio.png");
}

TEST_F(BoxItemTest, AnAvailableGadgetShowsItsStockAndUpdateItemShowsTheNewOne) {
    setSaved("saved_atomic", 2);
    auto box = gadget(501);
    EXPECT_EQ(box->backgroundPicture(), "Menu_BoxVuoto.png");
    EXPECT_EQ(box->iconPicture(), "Stripe_Atomic.png");
    EXPECT_EQ(box->getDescLabel()->getString(), "Tap to Buy");
    Label* badge = box->getBadgeLabel();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->getString(), "x2");
    // The y axis points up and a rectangle's origin is its bottom-left corner, so the top edge is
    // origin.y plus the height: 228 + 43 = 271.
    Rect area = inBox(badge); // top-left corner at (305, 271), 100 x 43
    EXPECT_FLOAT_EQ(area.origin.x, 305);
    EXPECT_FLOAT_EQ(area.origin.y + area.size.height, 271);
    EXPECT_FLOAT_EQ(area.size.width, 100);
    EXPECT_EQ(badge->getHorizontalAlignment(), TextHAlignment::RIGHT);

    // getItem() hands out the record the box itself holds, so this edit is what updateItem reads
    // below.
    box->getItem().set(ShopItem::kBadge, "x3");
    EXPECT_EQ(badge->getString(), "x2"); // the label follows the record only when asked
    box->updateItem();
    EXPECT_EQ(badge->getString(), "x3");
    EXPECT_TRUE(badge->isVisible());
    // The record still says x3 at this point. Being inactive is enough to hide the badge.
    box->getItem().set(ShopItem::kActive, "0");
    box->updateItem();
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(box->backgroundPicture(), "Menu_BoxGrigio.png");
}

TEST_F(BoxItemTest, AnAchievementBoxNeverHasABadge) {
    setSaved("saved_meters", 3000); // first row reached, second not
    // The three positions cover a reached counter, an unreached one and the mystery box.
    for (size_t position : {0u, 1u, 4u}) {
        SCOPED_TRACE(position);
        auto box = achievement(position);
        EXPECT_EQ(box->getKind(), BoxItem::kKindAchievement);
        EXPECT_EQ(box->getBadgeLabel(), nullptr);
        // Both calls run before the texts are counted, because either one redraws the box and
        // could bring in a badge.
        box->activate(1);
        box->updateItem();
        // Title, description, value, and the shout of a ribbon icon.
        const size_t ribbonWords = ribbon::wordKey(box->iconPicture()) ? 1 : 0;
        EXPECT_EQ(texts(box.get()).size(), 3u + ribbonWords);
    }
}

TEST_F(BoxItemTest, ActivateTurnsAnAchievementBrightWithoutTouchingTheSavedState) {
    auto box = achievement(0);
    EXPECT_EQ(box->backgroundPicture(), "Menu_BoxGrigio.png");
    EXPECT_EQ(box->iconPicture(), "Achievement1_Off.png");
    EXPECT_EQ(box->getDescLabel()->getString(), "Flown: 0");
    // The record's kGoogle field serves as the key of the saved flag. Reading -1 from that key
    // afterwards shows that activate wrote nothing.
    std::string flag = box->getItem().get(ShopItem::kGoogle);
    box->activate(1);
    EXPECT_EQ(box->getItem().get(ShopItem::kActive), "1");
    EXPECT_EQ(box->backgroundPicture(), "Menu_BoxVuoto.png");
    EXPECT_EQ(box->iconPicture(), "Achievement1_On.png");
    ASSERT_NE(box->getIcon(), nullptr);
    EXPECT_EQ(box->getIcon()->getSpriteFrame()->getName(), "Achievement1_On.png");
    EXPECT_EQ(box->getDescLabel()->getString(), "Flown: 0"); // labels stay as built
    EXPECT_EQ(savedInt(flag), -1);
    // The shared list keeps its "0", so activating one box does not mark the achievement as
    // reached for other users of the list.
    EXPECT_EQ(Utils::sharedUtils()->achievements.at(0).get(ShopItem::kActive), "0");
    box->activate(0);
    EXPECT_EQ(box->iconPicture(), "Achievement1_Off.png");
    // The icon has been replaced twice by now, and each one left behind would push the count above
    // six.
    EXPECT_EQ(box->getChildrenCount(), 6u); // the old icon went with the switch
}

TEST_F(BoxItemTest, IconsOfAnySizeStandOneHundredHighAtTheirPlace) {
    for (const char* picture : {"Lock.png", "Stripe_Wings.png", "Achievement_Mystery.png",
                                "Achievement3_On.png", "Gui_Cuore.png", "Menu_Indietro.png"}) {
        SCOPED_TRACE(picture);
        ShopItem record;
        record.set(ShopItem::kType, ShopItem::kTypeBonus);
        record.set(ShopItem::kIcon, "Lock.png");
        // The picture under test goes in as the active icon and kActive is set to "1", so the box
        // starts with it and can later be switched to the lock.
        record.set(ShopItem::kIconActive, picture);
        record.set(ShopItem::kActive, "1");
        auto box = BoxItem::createBoxItem(0, record);
        ASSERT_NE(box->getIcon(), nullptr);
        Rect area = inBox(box->getIcon());
        // The scale has to come from each picture's own height: one 50 high is drawn at double
        // size, one 200 high at half. A fixed scale would fail for some of the list.
        EXPECT_NEAR(area.size.height, 100, 0.01);
        EXPECT_NEAR(middle(area).x, 243, 0.01);
        EXPECT_NEAR(middle(area).y, 213, 0.01);
        box->activate(0); // back to the lock, rescaled to its own height
        EXPECT_NEAR(inBox(box->getIcon()).size.height, 100, 0.01);
    }
}

TEST_F(BoxItemTest, TheLayoutPlacesEveryElementAndStyle) {
    auto box = gadget(502);
    // Half of this size, 223 by 146.5, is the step from a box's corner to its centre that other
    // tests rely on.
    EXPECT_EQ(box->getContentSize().width, 446);
    EXPECT_EQ(box->getContentSize().height, 293);
    struct Expected {
        Label* label;
        Vec2 centre;
        Size size;
        float fontSize;
        bool outlined;
    };
    const Expected cases[] = {
        {box->getTitleLabel(), {218, 133}, {290, 60}, 28, true},
        {box->getDescLabel(), {193, 88}, {290, 30}, 24, false},
        {box->getValueLabel(), {226, 43}, {200, 32}, 28, true}, // left edge at 126
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label->getString());
        Rect area = inBox(c.label);
        // The middle of the bounding box is compared instead of the position, so the result does
        // not depend on a label's anchor point.
        EXPECT_FLOAT_EQ(middle(area).x, c.centre.x);
        EXPECT_FLOAT_EQ(middle(area).y, c.centre.y);
        EXPECT_FLOAT_EQ(area.size.width, c.size.width);
        EXPECT_FLOAT_EQ(area.size.height, c.size.height);
        EXPECT_EQ(c.label->getFontSize(), c.fontSize);
        EXPECT_EQ(c.label->getFontName(), "fonts/JandaManateeSolid.ttf");
        // One flag covers two traits of a style: an outline 2 wide goes with a red component of
        // 255, and no outline goes with 0.
        EXPECT_EQ(c.label->getOutlineWidth(), c.outlined ? 2 : 0);
        EXPECT_EQ(c.label->getTextColor().r, c.outlined ? 255 : 0);
    }
    EXPECT_EQ(box->getValueLabel()->getString(), "1000");
    EXPECT_EQ(box->getValueLabel()->getHorizontalAlignment(), TextHAlignment::LEFT);
    ASSERT_NE(box->getHeart(), nullptr);
    EXPECT_FLOAT_EQ(box->getHeart()->getScale(), 0.5f);
    EXPECT_EQ(box->getHeart()->getPosition(), Vec2(80, 43));
    // Later rows of the layout draw over earlier ones.
    EXPECT_LT(box->getIcon()->getLocalZOrder(), box->getTitleLabel()->getLocalZOrder());
    EXPECT_LT(box->getValueLabel()->getLocalZOrder(), box->getBadgeLabel()->getLocalZOrder());
}

TEST_F(BoxItemTest, ScalingTurnsAboutTheCentreWhilePlacedByTheCorner) {
    auto box = gadget(501);
    box->setPosition(100, 50);
    box->setScale(0.5f);
    // The centre stays at (323, 196.5) although the box is half its size. Scaling about the corner
    // would have moved it to (211.5, 123.25).
    EXPECT_EQ(centreOf(box.get()), Vec2(100 + 223, 50 + 146.5f));
}

TEST_F(BoxItemTest, MissingPicturesLeaveTheirElementsOut) {
    ShopItem record;
    record.set(ShopItem::kType, ShopItem::kTypeBonus);
    record.set(ShopItem::kIcon, "NoSuchPicture.png");
    record.set(ShopItem::kTitle, "Odd");
    auto box = BoxItem::createBoxItem(0, record);
    // The box is still built without its picture, so code that uses getIcon() has to allow for
    // null.
    EXPECT_EQ(box->getIcon(), nullptr);
    // The record names no active picture, so this switch has neither an old icon to remove nor a
    // new one to add.
    box->activate(1);
    EXPECT_EQ(box->getIcon(), nullptr); // no active picture either
    EXPECT_EQ(box->getTitleLabel()->getString(), "Odd");
}

} // namespace
