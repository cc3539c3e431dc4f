/*
 * Builds progress bars, parallax nodes, filled shapes, labels and menu items in memory and checks
 * the geometry, textures and state they produce. Where drawing matters, a test puts its node in a
 * scene, hands the scene to the director and then reads the triangles that drawFrame returns. The
 * fixture's device counts textures created and textures still alive, which is how the label tests
 * tell a rebuild from a reuse. Tables of cases drive the bar and polygon tests, while the label
 * tests that need real glyphs are skipped when the font file cannot be opened.
 */
#include "EngineTestSupport.h"

#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <fstream>
#include <functional>

using namespace engine;
using enginetest::blankImage;
using enginetest::EngineTest;

namespace {

// ---- ProgressTimer ----

struct BarCase {
    const char* what;
    // The midpoint is the fraction of the sprite the bar grows from. In these cases a rate of 1
    // scales that axis with the percentage and 0 leaves it at full size.
    Vec2 midpoint, rate;
    float percentage;
    // In the sprite's own coordinates with y going up, so a half-full bottom-up bar is Rect(0, 0,
    // 200, 20).
    Rect expected; // of a 200x40 sprite
};

class ProgressBar : public EngineTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBar, ShowsThePartOfTheSpriteTheSettingsAskFor) {
    const BarCase& c = GetParam();
    RefPtr<Texture2D> texture = Texture2D::createWithImage(blankImage(200, 40), "bar.png");
    // The sprite's handle is a temporary that ends with this statement, so the timer has to keep
    // what it needs from it.
    auto bar = ProgressTimer::create(Sprite::createWithTexture(texture.get()).get());
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percentage);
    Rect shown = bar->visibleRect();
    EXPECT_NEAR(shown.origin.x, c.expected.origin.x, 1e-3) << c.what;
    EXPECT_NEAR(shown.origin.y, c.expected.origin.y, 1e-3) << c.what;
    EXPECT_NEAR(shown.size.width, c.expected.size.width, 1e-3) << c.what;
    EXPECT_NEAR(shown.size.height, c.expected.size.height, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBar,
    ::testing::Values(
        BarCase{"left to right, a quarter", {0, 0.5f}, {1, 0}, 25, Rect(0, 0, 50, 40)},
        BarCase{"right to left, a quarter", {1, 0.5f}, {1, 0}, 25, Rect(150, 0, 50, 40)},
        BarCase{"from the centre, half", {0.5f, 0.5f}, {1, 0}, 50, Rect(50, 0, 100, 40)},
        BarCase{"bottom up, half", {0, 0}, {0, 1}, 50, Rect(0, 0, 200, 20)},
        BarCase{"both axes from the centre", {0.5f, 0.5f}, {1, 1}, 50, Rect(50, 10, 100, 20)},
        BarCase{"empty", {0, 0.5f}, {1, 0}, 0, Rect(0, 0, 0, 40)},
        BarCase{"full", {0, 0.5f}, {1, 0}, 100, Rect(0, 0, 200, 40)},
        BarCase{"above 100 is clamped", {0, 0.5f}, {1, 0}, 150, Rect(0, 0, 200, 40)},
        BarCase{"below 0 is clamped", {0, 0.5f}, {1, 0}, -20, Rect(0, 0, 0, 40)}));

TEST_F(EngineTest, ProgressBarDrawsOnlyItsShownPart) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(blankImage(200, 40), "bar.png");
    // The type is not set here, so the test also relies on the one a new timer starts with.
    auto bar = ProgressTimer::create(Sprite::createWithTexture(texture.get()).get());
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(25);
    // With the anchor at the corner, the position below is the bar's bottom left and the vertices
    // can be read off directly.
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(10, 20);
    auto scene = Scene::create();
    scene->addChild(bar.get());
    director().runWithScene(scene.get());
    auto triangles = drawFrame();
    ASSERT_EQ(triangles.size(), 2u);
    // This relies on the quad's vertex order: the first triangle starts at the bottom left and
    // ends at the top right.
    const Vertex& bl = triangles[0].v[0];
    const Vertex& tr = triangles[0].v[2];
    EXPECT_FLOAT_EQ(bl.x, 10);
    EXPECT_FLOAT_EQ(bl.y, 20);
    // A quarter of 200 is 50, so the right edge is 10 + 50; the top is 20 + 40, which happens to
    // give 60 as well.
    EXPECT_FLOAT_EQ(tr.x, 60);
    EXPECT_FLOAT_EQ(tr.y, 60);
    // Texture v runs downwards, so the bottom edge has v = 1. The right edge stops at u = 50 / 200
    // = 0.25, which shows the picture is cut off and not squeezed into the smaller quad.
    EXPECT_FLOAT_EQ(bl.u, 0);
    EXPECT_FLOAT_EQ(bl.v, 1);
    EXPECT_FLOAT_EQ(tr.u, 0.25f);
    EXPECT_FLOAT_EQ(tr.v, 0);
    // An empty bar must give no triangles at all, not a quad of zero width.
    bar->setPercentage(0);
    EXPECT_TRUE(drawFrame().empty());
}

// ---- ParallaxNode ----

TEST_F(EngineTest, ParallaxChildrenFollowRatioTimesPositionPlusOffset) {
    auto parallax = ParallaxNode::create();
    // The handles kept here let a child outlive its removal from the parallax node, which the last
    // checks need. Inside this test the name hides any Layer the using directive brings in.
    struct Layer {
        Vec2 ratio, offset;
        RefPtr<Node> node;
    } layers[] = {{{0.5f, 0}, {10, 100}, Node::create()},
                  {{1, 1}, {0, 0}, Node::create()},
                  {{0, 0.25f}, {-30, 8}, Node::create()},
                  {{2, 0}, {5, 5}, Node::create()}};
    for (auto& l : layers)
        parallax->addChild(l.node.get(), 0, l.ratio, l.offset);
    ASSERT_EQ(parallax->entries().size(), 4u);

    const Vec2 positions[] = {{0, 0}, {-100, 0}, {-400, 40}, {256, -64}};
    for (Vec2 pos : positions) {
        // No frame is drawn in this loop, so the children must be placed by the time setPosition
        // returns.
        parallax->setPosition(pos);
        for (auto& l : layers) {
            // The child inherits the parent's move, so the position is subtracted again. For the
            // first layer at (-400, 40), x is -200 + 10 + 400 = 210 and y is 0 + 100 - 40 = 60,
            // which puts it at (-190, 100) in the world.
            Vec2 expected(pos.x * l.ratio.x + l.offset.x - pos.x,
                          pos.y * l.ratio.y + l.offset.y - pos.y);
            // Exact comparison works because these ratios and positions are all represented
            // exactly in a float.
            EXPECT_EQ(l.node->getPosition(), expected) << "node at " << pos.x << "," << pos.y;
            // Seen from outside: the child sits at ratio * position + offset.
            Vec2 world = l.node->convertToWorldSpace(Vec2());
            EXPECT_FLOAT_EQ(world.x, pos.x * l.ratio.x + l.offset.x);
            EXPECT_FLOAT_EQ(world.y, pos.y * l.ratio.y + l.offset.y);
        }
    }
    // Exact values for the first layer at x = -100: 0.5 * -100 + 10 + 100 = 60.
    parallax->setPosition(-100, 0);
    EXPECT_EQ(layers[0].node->getPosition(), Vec2(60, 100));

    // A changed offset is applied at the next visit; a removed child loses its entry.
    parallax->entryFor(layers[1].node.get())->offset = Vec2(7, 0);
    auto scene = Scene::create();
    scene->addChild(parallax.get());
    director().runWithScene(scene.get());
    // Writing to the entry calls no setter, so this frame's visit is what moves the child: -100 +
    // 7 + 100 = 7.
    drawFrame();
    EXPECT_EQ(layers[1].node->getPosition(), Vec2(7, 0));
    layers[2].node->removeFromParent();
    EXPECT_EQ(parallax->entries().size(), 3u);
    EXPECT_EQ(parallax->entryFor(layers[2].node.get()), nullptr);
}

// ---- DrawNode ----

double area(const std::vector<enginetest::RecordingDevice::Triangle>& triangles,
            bool* allCounterClockwise) {
    // Summing sizes regardless of sign means overlapping triangles count twice, so a wrong split
    // cannot cancel itself out.
    double total = 0;
    *allCounterClockwise = true;
    for (auto& t : triangles) {
        // Half the cross product of two edges, positive when counter-clockwise. For (0, 0), (4,
        // 0), (0, 3) it is (4 * 3 - 0 * 0) / 2 = 6.
        double a = ((t.v[1].x - t.v[0].x) * (t.v[2].y - t.v[0].y) -
                    (t.v[1].y - t.v[0].y) * (t.v[2].x - t.v[0].x)) /
                   2;
        // A triangle of zero area does not clear the flag, and an empty list leaves it true with a
        // total of 0, which the case with too few points depends on.
        if (a < 0)
            *allCounterClockwise = false;
        total += std::fabs(a);
    }
    return total;
}

struct PolygonCase {
    const char* what;
    std::vector<Vec2> points;
    // A simple polygon with n distinct corners splits into n - 2 triangles, so the six-cornered L
    // needs 4.
    size_t triangles;
    double area;
};

class PolygonFill : public EngineTest, public ::testing::WithParamInterface<PolygonCase> {};

TEST_P(PolygonFill, TrianglesCoverExactlyThePolygon) {
    const PolygonCase& c = GetParam();
    auto draw = DrawNode::create();
    draw->drawPolygon(c.points, Color4F(1, 0, 0, 1));
    // The count is known as soon as the polygon is added, before a scene or a frame exists.
    EXPECT_EQ(draw->triangleCount(), c.triangles) << c.what;
    auto scene = Scene::create();
    scene->addChild(draw.get());
    director().runWithScene(scene.get());
    bool ccw = false;
    auto triangles = drawFrame();
    // The call also fills in ccw, so it has to come before the check on the next line.
    EXPECT_NEAR(area(triangles, &ccw), c.area, 1e-3) << c.what;
    EXPECT_TRUE(ccw) << c.what;
    // The case with too few points draws nothing, and reading the first triangle would then be out
    // of range.
    if (!triangles.empty()) {
        // Plain fills carry no texture, and the float colour 1 arrives in the vertex as the byte
        // 255.
        EXPECT_EQ(triangles[0].texture, nullptr);
        EXPECT_EQ(triangles[0].v[0].r, 255);
        EXPECT_EQ(triangles[0].v[0].g, 0);
    }
}

// The concave cases rule out a simple fan. Fanning the arrow from its first point gives areas 2
// and 8, a total of 10 instead of 6, with one triangle clockwise. The clockwise L must still come
// out counter-clockwise, and a repeated closing point must not add a triangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonFill,
    ::testing::Values(
        PolygonCase{"triangle", {{0, 0}, {4, 0}, {0, 3}}, 1, 6},
        PolygonCase{"convex pentagon", {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}, 3, 21},
        PolygonCase{"concave L, clockwise", {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {3, 1}, {3, 0}}, 4, 6},
        PolygonCase{"concave arrow", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, 2, 6},
        PolygonCase{"closing point repeated", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 2, 4},
        PolygonCase{"too few points", {{0, 0}, {1, 1}}, 0, 0}));

TEST_F(EngineTest, DrawNodeShapesFollowTheNodeAndItsOpacity) {
    auto draw = DrawNode::create();
    draw->drawSolidRect(Vec2(1, 1), Vec2(3, 4), Color4F(0, 1, 0, 1));
    EXPECT_EQ(draw->triangleCount(), 2u);
    draw->drawSolidCircle(Vec2(0, 0), 2, Color4F(0, 0, 1, 1), 16);
    // Shapes add up until clear: 2 triangles from the rectangle plus 16 for the circle's 16
    // segments.
    EXPECT_EQ(draw->triangleCount(), 18u);
    draw->drawSegment(Vec2(0, 0), Vec2(10, 0), 1, Color4F(1, 1, 1, 1));
    // The exact count is left open; the segment just has to add more than the two triangles of a
    // bare quad.
    EXPECT_GT(draw->triangleCount(), 20u);
    draw->clear();
    EXPECT_EQ(draw->triangleCount(), 0u);

    draw->drawSolidRect(Vec2(0, 0), Vec2(2, 2), Color4F(1, 1, 1, 1));
    // Set after the shape was added, so the stored points must stay local and be moved at drawing
    // time: 0 and 2 become 100 and 102.
    draw->setPosition(100, 0);
    // The shape itself is opaque, so the node's opacity reaches the vertices unchanged as 51.
    draw->setOpacity(51);
    auto scene = Scene::create();
    scene->addChild(draw.get());
    director().runWithScene(scene.get());
    auto triangles = drawFrame();
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_FLOAT_EQ(triangles[0].v[0].x, 100);
    EXPECT_FLOAT_EQ(triangles[0].v[2].x, 102);
    EXPECT_EQ(triangles[0].v[0].a, 51);
}

// ---- Label ----

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(EngineTest, LabelsAreLaidOutWithoutADisplayAndRebuildOnlyOnChange) {
    if (!std::ifstream(kFont))
        GTEST_SKIP() << "no DejaVu font on this machine";
    auto label = Label::createWithTTF("one\ntwo", kFont, 24);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getLineCount(), 2);
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 0);
    // Two lines at size 24 must be taller than 40, which one line would not be expected to reach.
    EXPECT_GT(size.height, 40);
    // Seen through the base class too.
    Node* asNode = label.get();
    EXPECT_EQ(asNode->getContentSize(), size);

    auto scene = Scene::create();
    scene->addChild(label.get());
    director().runWithScene(scene.get());
    drawFrame();
    drawFrame();
    // The same text and colour as before, so the third frame must reuse the first texture.
    label->setString("one\ntwo");
    label->setTextColor(Color4B::WHITE);
    drawFrame();
    EXPECT_EQ(device.texturesCreated, 1);
    // Layout waits for the first question, asked here through the base class and the
    // transform: the centred label's corner moves left as its text grows.
    const Vec2 corner = label->convertToWorldSpace(Vec2());
    label->setString("a much longer single line");
    EXPECT_LT(label->convertToWorldSpace(Vec2()).x, corner.x);
    // The second change before a frame is drawn. Both together may cost just one new texture, so
    // the count goes from 1 to 2.
    label->setString("a much longer single line, longer still");
    EXPECT_GT(asNode->getContentSize().width, size.width);
    EXPECT_EQ(label->getLineCount(), 1);
    drawFrame();
    EXPECT_EQ(device.texturesCreated, 2);

    // A box: the content size is the box, the text wraps inside it.
    label->setDimensions(120, 200);
    EXPECT_EQ(label->getContentSize(), Size(120, 200));
    EXPECT_GT(label->getLineCount(), 1);
    // The widest line is measured from the text, unlike the content size, which would report 120
    // even if a line stuck out.
    EXPECT_LE(label->getWidestLineWidth(), 120);
}

TEST_F(EngineTest, AKeptSceneLetsItsLabelPicturesGoAndDrawsThemAgainWhenItRunsAgain) {
    if (!std::ifstream(kFont))
        GTEST_SKIP() << "no DejaVu font on this machine";
    auto label = Label::createWithTTF("Level 1", kFont, 24);
    auto kept = Scene::create();
    kept->addChild(label.get());
    director().runWithScene(kept.get());
    // A copy, because these positions are compared after the label has dropped its picture and
    // made another.
    const auto shown = drawFrame();
    ASSERT_EQ(device.texturesAlive(), 1);

    // The new scene's handle ends with this statement, so the director must keep the scene itself.
    director().pushScene(Scene::create().get());
    director().stepFrame();
    drawFrame();
    EXPECT_EQ(device.texturesAlive(), 0) << "the kept scene's label still holds its picture";

    director().popScene();
    director().stepFrame();
    const auto again = drawFrame();
    EXPECT_EQ(device.texturesAlive(), 1);
    // The loop indexes both lists together, so differing sizes must stop the test here.
    ASSERT_EQ(again.size(), shown.size());
    for (size_t i = 0; i < again.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            // Positions must match exactly. Textures are not compared, as the picture was made
            // anew.
            EXPECT_EQ(again[i].v[k].x, shown[i].v[k].x);
            EXPECT_EQ(again[i].v[k].y, shown[i].v[k].y);
        }
}

TEST_F(EngineTest, ACounterIsRedrawnOnlyWhenWhatItShowsChangesAndNeverIntoATextureAlreadyDrawn) {
    if (!std::ifstream(kFont))
        GTEST_SKIP() << "no DejaVu font on this machine";
    // The fixed box keeps the label's size the same while its text changes, as a running counter
    // would.
    auto label = Label::createWithTTF("12 m", kFont, 24, Size(120, 40), TextHAlignment::CENTER,
                                      TextVAlignment::CENTER);
    auto scene = Scene::create();
    scene->addChild(label.get());
    director().runWithScene(scene.get());
    auto triangles = drawFrame();
    ASSERT_FALSE(triangles.empty());
    DeviceTexture* before = triangles[0].texture;
    struct Step {
        const char* what;
        std::function<void()> change;
        // A running total that includes the texture of the first draw, so one rebuild brings it to
        // 2.
        int created;
    } steps[] = {
        {"the next value", [&] { label->setString("13 m"); }, 2},
        {"the same value again", [&] { label->setString("13 m"); }, 2},
        {"a setter that changes nothing", [&] { label->setTextColor(label->getTextColor()); }, 2},
        {"a longer value in the same box", [&] { label->setString("999 m"); }, 3},
        {"another colour", [&] { label->setTextColor(Color4B(255, 0, 0, 255)); }, 4},
        {"another size", [&] { label->setDimensions(200, 40); }, 5},
    };
    // The order matters: each step starts from the state the one before left, and setting "13 m"
    // again is a repeat just because the first step set it.
    for (const Step& step : steps) {
        const int createdBefore = device.texturesCreated;
        step.change();
        triangles = drawFrame();
        EXPECT_EQ(device.texturesCreated, step.created) << step.what;
        ASSERT_FALSE(triangles.empty()) << step.what;
        DeviceTexture* now = triangles[0].texture;
        // The count decides which rule applies: without a new texture the label must draw from the
        // same one, otherwise from a different one.
        if (device.texturesCreated == createdBefore)
            EXPECT_EQ(now, before) << step.what;
        else
            EXPECT_NE(now, before) << step.what; // a driver may still be drawing from it
        before = now;
        EXPECT_EQ(device.texturesAlive(), 1) << step.what; // the old picture is let go
    }
    // Empty text draws nothing and must also let go of the last texture.
    label->setString("");
    EXPECT_TRUE(drawFrame().empty());
    EXPECT_EQ(device.texturesAlive(), 0);
}

TEST_F(EngineTest, ALabelWithAMissingFontStaysEmptyAndSaysSoOnce) {
    auto first = Label::createWithTTF("hello", "fonts/no-such-font.ttf", 20, Size(50, 10));
    auto second = Label::createWithTTF("again", "fonts/no-such-font.ttf", 20);
    // A missing font still gives usable labels, not null ones.
    ASSERT_TRUE(first && second);
    // The box given at creation still sets the size; without one there is nothing to measure and
    // the size is zero.
    EXPECT_EQ(first->getContentSize(), Size(50, 10));
    EXPECT_EQ(second->getContentSize(), Size(0, 0));
    EXPECT_EQ(first->getString(), "hello");
    // Counted after both sizes were asked for, so two labels naming the same missing font share
    // one error.
    EXPECT_EQ(logCount(LogPriority::Error), 1u);
    auto scene = Scene::create();
    scene->addChild(first.get());
    director().runWithScene(scene.get());
    EXPECT_TRUE(drawFrame().empty());
}

} // namespace

namespace {

// ---- Menu items ----

// A menu fades as one, its buttons' pictures and words with it; a veil it sits on does not
// darken it.
TEST_F(EngineTest, MenusFadeAsOneButTakeNoColourFromAVeilBelow) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(blankImage(40, 20), "button.png");
    auto picture = Sprite::createWithTexture(texture.get());
    auto item = MenuItemSprite::create(picture.get(), nullptr, nullptr);
    auto word = Node::create(); // stands for the button's label
    item->addChild(word.get());
    auto menu = Menu::create(item.get());
    auto veil = LayerColor::create(Color4B(0, 0, 0, 200));
    veil->addChild(menu.get());
    // The veil is black with opacity 200, yet the picture below it stays opaque and white.
    EXPECT_EQ(picture->getDisplayedOpacity(), 255);
    EXPECT_EQ(picture->getDisplayedColor(), Color3B::WHITE);

    menu->setOpacity(51);
    // The opacity passes from the menu through the item to both children, and no frame is needed
    // to bring it up to date.
    EXPECT_EQ(picture->getDisplayedOpacity(), 51);
    EXPECT_EQ(word->getDisplayedOpacity(), 51);
    item->setColor(Color3B{128, 128, 128});
    // The inner parentheses keep the commas between the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(word->getDisplayedColor(), (Color3B{128, 128, 128}));
}

TEST_F(EngineTest, MenuItemImagesShowOneImageForTheirStateAndFallBackToTheNormalOne) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(blankImage(64, 16), "items.png");
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 30, 16)).get(), "play_n");
    cache.addSpriteFrame(SpriteFrame::create(texture.get(), Rect(30, 0, 30, 16)).get(), "play_s");
    // Smaller than the other two frames, so the 30x16 content size checked below cannot have come
    // from it.
    cache.addSpriteFrame(SpriteFrame::create(texture.get(), Rect(60, 0, 4, 4)).get(), "play_d");
    int calls = 0;
    auto item = MenuItemImage::create("play_n", "play_s", "play_d", [&](Node*) { ++calls; });
    // Gathers one letter for each visible image, so comparing with a single letter also proves the
    // other two are hidden. It needs all three images to exist.
    auto shown = [&] {
        std::string s;
        if (item->getNormalImage()->isVisible())
            s += "n";
        if (item->getSelectedImage()->isVisible())
            s += "s";
        if (item->getDisabledImage()->isVisible())
            s += "d";
        return s;
    };
    EXPECT_EQ(item->getContentSize(), Size(30, 16));
    EXPECT_EQ(shown(), "n");
    item->selected();
    EXPECT_EQ(shown(), "s");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    item->activate();
    EXPECT_EQ(calls, 0); // a disabled item does nothing
    // The same call now gets through, so it was the disabled state that blocked it and not a
    // missing callback.
    item->setEnabled(true);
    item->activate();
    EXPECT_EQ(calls, 1);

    // Without a selected image the normal one stays up while pressed.
    auto plain = MenuItemImage::create("play_n", "", [](Node*) {});
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
    EXPECT_EQ(plain->getSelectedImage(), nullptr);
}

} // namespace
