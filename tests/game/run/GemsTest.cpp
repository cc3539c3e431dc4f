// Gem patterns: reading the files, laying out the cells and collecting gems.
#include "RunPiecesFixture.h"

#include "run/Gems.h"

using namespace engine;

namespace {

// Follows gem patterns from file bytes to text lines, from lines to sprites in the parallax layer,
// and from there to the player's gem count. SetUp needs the base fixture first, then measures one
// cell as 0.7 of the picture's width and height, so the expected places follow the art. Places are
// read from the parallax entries, because the offset in the layer is what Init decides for a gem.
class GemsTest : public RunPiecesTest {
  protected:
    Gems gems;
    float cell = 0, row = 0;
    void SetUp() override {
        RunPiecesTest::SetUp();
        auto probe = Sprite::createWithSpriteFrameName("Cuore_0001.png");
        cell = 0.7f * probe->getContentSize().width;
        row = 0.7f * probe->getContentSize().height;
    }
    std::vector<Vec2> offsets() {
        std::vector<Vec2> out;
        for (auto& g : gems.gemSprites)
            out.push_back(parallax->entryFor(g.get())->offset);
        return out;
    }
};

TEST_F(GemsTest, PatternLinesSplitAtLineFeedsUpToAZeroByte) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The last case gives its length, 7, because a bare literal would end at the zero byte and
    // leave nothing behind it to cut off.
    const Case cases[] = {
        {"", {}},
        {"*.*\n.*.\n*.*\n", {"*.*", ".*.", "*.*"}},
        {"**\n*", {"**", "*"}},         // no final line feed
        {"*\r\n\n*", {"*\r", "", "*"}}, // carriage returns stay, empty rows count
        {std::string("*\n*\0*\n*", 7), {"*", "*"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gems::splitPattern(c.bytes), c.lines);
    EXPECT_FALSE(Gems::loadGemsBlock("gems1.txt").empty());
}

TEST_F(GemsTest, StarsAndDotsTakeCellsOtherCharactersDoNot) {
    // Blanks take no column, so the second star of the first line stands in column 1, while the
    // two dots of the next line push its star to column 2. That line is three cells long and sets
    // the width.
    gems.Init({"*  *", ". . *", "", "*\r"}, parallax.get(), 1000, 450, "Cuore_0001.png");
    ASSERT_EQ(gems.gemSprites.size(), 4u);
    const auto at = offsets();
    EXPECT_EQ(at[0], Vec2(1000, 450));
    EXPECT_EQ(at[1], Vec2(1000 + cell, 450));
    EXPECT_EQ(at[2], Vec2(1000 + 2 * cell, 450 - row));
    EXPECT_EQ(at[3], Vec2(1000, 450 - 3 * row)); // the empty line is a row
    EXPECT_FLOAT_EQ(gems.width, 3 * cell);
    EXPECT_TRUE(gems.ready);
    // A second Init replaces the first pattern: the layer must hold one child afterwards, not
    // five.
    gems.Init({"*"}, parallax.get(), 0, 450, "Cuore_0001.png");
    EXPECT_EQ(gems.gemSprites.size(), 1u);
    EXPECT_EQ(parallax->getChildrenCount(), 1u);
}

TEST_F(GemsTest, PickupSoundAtMostEvery21MillisecondsButEveryGemCounts) {
    const Vec2 h = player->sprite->getPosition();
    gems.Init({"***"}, parallax.get(), h.x, h.y, "Cuore_0001.png");
    // Init sets the gems a cell apart. Moved onto one point, they are taken one per Update call,
    // which lets the count and the sound be checked apart.
    for (auto& g : gems.gemSprites) {
        parallax->entryFor(g.get())->offset = h;
    }
    parallax->updateChildPositions();
    EXPECT_TRUE(gems.Update(h, 0, player.get(), true));
    EXPECT_TRUE(gems.Update(h, 0, player.get(), false));
    EXPECT_EQ(played("gem_pickup.ogg"), 1);
    EXPECT_EQ(player->gems, 2);
    time->advance(0.021);
    EXPECT_TRUE(gems.Update(h, 0, player.get(), false));
    EXPECT_EQ(played("gem_pickup.ogg"), 2);
    EXPECT_FALSE(gems.Update(h, 0, player.get(), false)); // all hidden now
    EXPECT_EQ(player->gems, 3);
}

TEST_F(GemsTest, AGemIsReachedWithinSevenTenthsOfItsHeight) {
    const Vec2 h = player->sprite->getPosition();
    const struct {
        float reach; // distance from the touch point, in gem heights
        bool taken;
    } cases[] = {{0.69f, true}, {0.71f, false}};
    for (const auto& c : cases) {
        gems.Init({"*"}, parallax.get(), h.x, h.y, "Cuore_0001.png");
        // The slant below has length 1, so the distance is exactly c.reach gem heights: 0.69 is
        // 0.414 across and 0.552 up.
        const float gemHeight = gems.gemSprites[0]->getContentSize().height;
        // Off on a slant, so that both axes count.
        const Vec2 point = h + Vec2(0.6f, 0.8f) * (c.reach * gemHeight);
        EXPECT_EQ(gems.Update(point, 0, player.get(), true), c.taken) << c.reach;
        EXPECT_EQ(gems.gemSprites[0]->isVisible(), !c.taken);
    }
    EXPECT_EQ(player->gems, 1);
}

TEST_F(GemsTest, NoPickupWhileSheIsHiddenOrTheGemIsRight) {
    const Vec2 h = player->sprite->getPosition();
    gems.Init({"*"}, parallax.get(), h.x, h.y, "Cuore_0001.png");
    player->sprite->setVisible(false);
    EXPECT_FALSE(gems.Update(h, 0, player.get(), true));
    player->sprite->setVisible(true);
    // The touch point lies right on this gem, so distance cannot be what refuses the pickup.
    gems.Init({"*"}, parallax.get(), width() / 2 + 1, h.y, "Cuore_0001.png");
    EXPECT_FALSE(gems.Update(Vec2(width() / 2 + 1, h.y), 0, player.get(), true));
    EXPECT_TRUE(gems.CheckIfInScreen());
    EXPECT_EQ(player->gems, 0);
    gems.Destroy();
    EXPECT_TRUE(gems.gemSprites.empty());
    EXPECT_FALSE(gems.CheckIfInScreen());
}

} // namespace
