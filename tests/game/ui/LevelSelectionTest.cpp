/*
 * Checks the level map from the saved level count to the started level: the page, buttons and path
 * it shows, how the gem offer and its video end, and which world pictures are loaded, guessed
 * ahead and let go. Most tests build the map through open, then tap a button or call startLevel
 * and read the scene stack, Utils and the texture cache. Those singletons outlive a map, so
 * several cases reset them before opening the next. PicturesOnDevice adds a render device and
 * watches which atlases are on it.
 */
#include "support/ScreenTest.h"

#include "common/LevelTable.h"
#include "common/MenuFocus.h"
#include "common/Navigation.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture.h"
#include "game/run/StartLevelRun.h"
#include "platform/GenericAlert.h"
#include "ui/LevelSelectionScene.h"
#include "ui/MenuAtlases.h"
#include "ui/MenuScene.h"

#include <chrono>
#include <thread>

using namespace engine;

namespace {

class LevelSelectionTest : public ScreenTest {
  protected:
    // The count is saved before the scene is built, because the page shown and the enabled buttons
    // follow from it. One frame then makes the map the current scene.
    LevelSelectionScene* open(int savedLevels) {
        saved::set(saved::levels, savedLevels);
        director().runWithScene(LevelSelectionScene::scene().get());
        frames(1);
        return top<LevelSelectionScene>();
    }
    // Children with a negative tag are left out; the rest are taken to be menu items, as the cast
    // does not check. The order is that of the children, so on page 0, which starts with the
    // intro's tag 0, index 5 is level 5.
    std::vector<MenuItem*> levelButtons(LevelSelectionScene* screen) {
        std::vector<MenuItem*> out;
        for (auto& child : screen->buttonGroup()->getChildren())
            if (child->getTag() >= 0)
                out.push_back(static_cast<MenuItem*>(child.get()));
        return out;
    }
    // A button still fading in runs an action too; asking for full opacity as well tells the
    // bouncing one apart.
    static bool bounces(MenuItem* button) {
        return button->getNumberOfRunningActions() > 0 && button->getOpacity() == 255;
    }
    // A ready rewarded video, as the host reports one.
    void videoReady() { AdsHandler::getShared()->rewardedVideoMsg(1); }
};

TEST(LevelTable, RowsCarryTheLevelRecordAndLevelsSixteenApartShareHeroineAndWorld) {
    const LevelRow& one = LevelTable::row(1);
    EXPECT_EQ((std::vector<int>{one.heroine, one.world, one.levelLength, one.startSpeed,
                                one.blockSpacing, one.blockStep, one.buttonX, one.buttonY}),
              (std::vector<int>{1, 2, 1000, 1000, 20, 2, 476, 244}));
    const LevelRow& last = LevelTable::row(32);
    EXPECT_EQ((std::vector<int>{last.heroine, last.world, last.levelLength, last.startSpeed,
                                last.blockSpacing, last.blockStep, last.buttonX, last.buttonY}),
              (std::vector<int>{3, 5, 7000, 1600, 15, 5, 906, 212}));
    // The second round repeats heroine and world but not the rest of the row: the lengths and
    // speeds of levels 1 and 32 above show how far those may differ.
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(LevelTable::row(n).heroine, LevelTable::row(n + 16).heroine) << n;
        EXPECT_EQ(LevelTable::row(n).world, LevelTable::row(n + 16).world) << n;
    }
    EXPECT_EQ(LevelTable::row(0).buttonX, 384);
    EXPECT_EQ(LevelTable::row(33).world, 0); // outside the table: the intro's empty row
}

TEST_F(LevelSelectionTest, ButtonsSitWhereTheMapSaysScaledToTheWindow) {
    Vec2 level8 = LevelSelectionScene::buttonPosition(8, Size(1366, 768));
    // The table's x is for a width of 1024 and is stretched to the window: 602 * 1366 / 1024 is
    // about 803. Its y counts from the top, so 420 becomes 768 - 420 = 348 in the scene's upward
    // coordinates.
    EXPECT_FLOAT_EQ(level8.x, 602.f * 1366 / 1024);
    EXPECT_FLOAT_EQ(level8.y, 768.f - 420);
    Vec2 level8Narrow = LevelSelectionScene::buttonPosition(8, Size(1024, 768));
    EXPECT_FLOAT_EQ(level8Narrow.x, 602.f);
}

TEST_F(LevelSelectionTest, OpenLevelsPagesAndTheBouncingButtonFollowSavedLevels) {
    struct Case {
        int saved, page;
        int enabledOnPage; // buttons enabled on the page shown
        int bouncing;      // tag of the bouncing button on the page shown, -1 for none
    };
    // Page 0 holds tags 0 to 16 and page 1 tags 17 to 32. With 18 saved, page 1 opens with 17 and
    // 18 enabled and 18 bouncing; with 16 saved, the map stays on page 0, where all 17 buttons are
    // enabled.
    const Case cases[] = {
        {0, 0, 1, 0},                    // a new player: only the intro
        {16, 0, 17, 16}, {17, 1, 1, 17}, // the map opens where the newest level is
        {18, 1, 2, 18},  {32, 1, 16, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        LevelSelectionScene* screen = open(c.saved);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Utils::sharedUtils()->levelPage, c.page);
        EXPECT_EQ(Utils::sharedUtils()->gemMultiplier, 1);
        EXPECT_EQ(screen->nextPageButton()->isVisible(), c.page == 0);
        auto buttons = levelButtons(screen);
        EXPECT_EQ(buttons.size(), c.page == 0 ? 17u : 16u);
        int enabled = 0, bouncing = -1;
        for (MenuItem* b : buttons) {
            enabled += b->isEnabled();
            if (bounces(b))
                bouncing = b->getTag();
            EXPECT_EQ(b->isEnabled(), b->getTag() <= c.saved);
        }
        EXPECT_EQ(enabled, c.enabledOnPage);
        EXPECT_EQ(bouncing, c.bouncing);
    }
}

TEST_F(LevelSelectionTest, ButtonsFadeInOneAfterAnotherAndThePathFollows) {
    LevelSelectionScene* screen = open(3);
    auto buttons = levelButtons(screen);
    MenuItem* level5 = buttons[5];
    EXPECT_EQ(level5->getOpacity(), 0);
    // Button n waits 0.05 * n s, then needs 0.5 and 0.2 s more: level 5 is done at 0.95 s, with
    // 0.05 s to spare here. Level 16 would need until 1.5 s, so it must still be short of full
    // opacity.
    seconds(0.05 * 5 + 0.5 + 0.2 + 0.05);
    EXPECT_EQ(level5->getOpacity(), 255);
    EXPECT_LT(buttons[16]->getOpacity(), 255);
    EXPECT_FALSE(screen->path()->isVisible());
    // Brings the time since opening to 1.35 s less two frames, just before the path appears; the
    // 0.1 s after it crosses that moment.
    seconds(1.35 - (0.05 * 5 + 0.5 + 0.2 + 0.05) - 1.0 / 30);
    EXPECT_FALSE(screen->path()->isVisible());
    seconds(0.1);
    EXPECT_TRUE(screen->path()->isVisible());
    // Page 0 joins 17 buttons by 16 pairs, and a quadrilateral is two triangles, so 32 in all.
    EXPECT_EQ(screen->path()->triangleCount(), 16u * 2); // one quadrilateral per joined pair
}

TEST_F(LevelSelectionTest, BackOnPageOneReturnsToPageZeroAndQuickTapsAreIgnored) {
    // Something has to lie under the map, or leaving it from page 0 would have no scene to return
    // to; the last check counts this one.
    director().runWithScene(Scene::create().get());
    saved::set(saved::levels, 20);
    director().pushScene(LevelSelectionScene::scene().get());
    frames(2);
    LevelSelectionScene* screen = top<LevelSelectionScene>();
    ASSERT_EQ(Utils::sharedUtils()->levelPage, 1);
    Vec2 back(10, height() - 10);
    tap(back);
    EXPECT_EQ(Utils::sharedUtils()->levelPage, 0);
    EXPECT_TRUE(screen->nextPageButton()->isVisible());
    EXPECT_EQ(levelButtons(screen).size(), 17u);
    // Within a tenth of a second of the last accepted tap: ignored.
    screen->menuPressed(LevelSelectionScene::kNextPageTag);
    EXPECT_EQ(Utils::sharedUtils()->levelPage, 0);
    // Lets the tenth of a second run out that refuses a second tap, or the arrow would be ignored
    // like the call above. The waits between the taps below serve the same end.
    seconds(0.2);
    tap(width() - 10, 10); // the next-page arrow in the bottom-right corner
    EXPECT_EQ(Utils::sharedUtils()->levelPage, 1);
    seconds(0.2);
    tap(back);
    seconds(0.2);
    tap(back);
    frames(2);
    EXPECT_EQ(scenes().size(), 1u); // left from page 0
}

TEST_F(LevelSelectionTest, AWatchedVideoDoublesTheGemsOfTheLevelAndDecliningDoesNot) {
    struct Case {
        const char* name;
        int answer;      // 1 video, 2 no thanks
        int videoResult; // host's result when the video was asked for
        int multiplier;
    };
    // A result of -1 means that no callback is sent, as no video was asked for. The three answers
    // end in the same dialog and differ in the multiplier, which a watched video alone raises to
    // 2.
    const Case cases[] = {{"watched", 1, 1, 2}, {"skipped", 1, 0, 1}, {"declined", 2, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDirector();
        // Clears what the previous case left in the shared handler. The video has to be reported
        // ready after this and before the tap, since without one the level starts with no offer.
        AdsHandler::getShared()->resetForTests();
        videoReady();
        LevelSelectionScene* screen = open(5);
        seconds(1.5);
        tap(LevelSelectionScene::buttonPosition(5, director().getVisibleSize()));
        ASSERT_NE(screen->offer(), nullptr);
        EXPECT_FALSE(screen->buttonGroup()->isEnabled());
        seconds(0.5);
        float x = c.answer == 1 ? 0.3f * width() : 0.7f * width();
        tap(x, 0.3f * height());
        if (c.videoResult >= 0)
            AdsHandler::getShared()->rewardedVideoCallBack(c.videoResult);
        seconds(0.8);
        EXPECT_EQ(scenes(), (std::vector<std::string>{"LevelSelectionScene", "DialogScene"}));
        EXPECT_EQ(Utils::sharedUtils()->gemMultiplier, c.multiplier);
        Utils* u = Utils::sharedUtils();
        // Starting level 5 puts its number and the heroine, world and length of its table row into
        // Utils.
        EXPECT_EQ((std::vector<int>{u->level, u->heroine, u->world, u->levelLength}),
                  (std::vector<int>{5, 3, 1, 2000}));
        // The offer disabled the group; had it stayed so, the map would take no choice once the
        // player came back to it.
        EXPECT_TRUE(screen->buttonGroup()->isEnabled());
    }
}

TEST_F(LevelSelectionTest, AVideoResultAfterTheLevelWasStartedFromTheBackgroundStartsNothingMore) {
    // "Video" leaves the offer waiting on "Loading..."; a tap on the dimmed background then
    // starts the level, and the video that still comes back must not start it a second time.
    videoReady();
    LevelSelectionScene* screen = open(5);
    seconds(1.5);
    tap(LevelSelectionScene::buttonPosition(5, director().getVisibleSize()));
    seconds(0.5);
    tap(0.3f * width(), 0.3f * height()); // "Video"
    seconds(0.2);
    tap(20, 20); // the dimmed background
    seconds(0.8);
    ASSERT_EQ(scenes(), (std::vector<std::string>{"LevelSelectionScene", "DialogScene"}));
    // Counted after the first start, whose report is already in. An equal count later shows that
    // the late video caused no second one, which the scene list alone might not reveal.
    size_t sent = host.events.size();
    AdsHandler::getShared()->rewardedVideoCallBack(1);
    seconds(0.8);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"LevelSelectionScene", "DialogScene"}));
    EXPECT_EQ(host.events.size(), sent);
    EXPECT_TRUE(screen->buttonGroup()->isEnabled());
}

TEST_F(LevelSelectionTest, WithoutAVideoTheLevelStartsAtOnce) {
    // No video is reported ready here, so the tap leads past the offer and the multiplier stays at
    // 1.
    open(9);
    seconds(1.5);
    tap(LevelSelectionScene::buttonPosition(9, director().getVisibleSize()));
    seconds(0.6);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"LevelSelectionScene", "DialogScene"}));
    EXPECT_EQ(Utils::sharedUtils()->gemMultiplier, 1);
    EXPECT_EQ(Utils::sharedUtils()->startSpeed, 1200);
}

TEST_F(LevelSelectionTest, TheIntroIsPushedForLevelZero) {
    open(0);
    tap(LevelSelectionScene::buttonPosition(0, director().getVisibleSize()));
    seconds(0.6);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"LevelSelectionScene", "IntroScene"}));
}

TEST_F(LevelSelectionTest, WorldPicturesSwitchOnlyWhenTheWorldNeedsTheOtherSet) {
    auto& cache = SpriteFrameCache::getInstance();
    LevelSelectionScene* screen = open(32);
    // loadedWorldAtlas is 1 for the set of worlds 1 and 2, 2 for that of worlds 4 and 5, and 0
    // when neither is held. Changing the set must drop both the old sprite frames and their
    // texture.
    screen->startLevel(2); // world 1
    EXPECT_EQ(Utils::sharedUtils()->loadedWorldAtlas, 1);
    EXPECT_NE(cache.getSpriteFrameByName("Giungla_1.png"), nullptr);
    screen->startLevel(8); // world 4
    EXPECT_EQ(Utils::sharedUtils()->loadedWorldAtlas, 2);
    EXPECT_EQ(cache.getSpriteFrameByName("Giungla_1.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("world1-2.png"),
              nullptr); // its pixels freed
    // Kept to compare the pointer after level 13: the same frame object means the set stayed in
    // place.
    SpriteFrame* metal = cache.getSpriteFrameByName("Metallo_1.png");
    ASSERT_NE(metal, nullptr);
    screen->startLevel(13); // world 5: the same set, not loaded again
    EXPECT_EQ(cache.getSpriteFrameByName("Metallo_1.png"), metal);
    screen->startLevel(3); // world 3 needs neither
    EXPECT_EQ(Utils::sharedUtils()->loadedWorldAtlas, 0);
    EXPECT_EQ(cache.getSpriteFrameByName("Metallo_1.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("world4-5.png"), nullptr);
    EXPECT_NE(cache.getSpriteFrameByName("Menu_PlayVuoto.png"), nullptr); // the menus keep theirs
}

TEST_F(LevelSelectionTest, TheMapLoadsThePicturesOfTheNewestLevelsWorldAheadOfTheChoice) {
    auto& textures = TextureCache::getInstance();
    struct Case {
        int savedLevels;
        const char* picture; // nullptr: nothing to load ahead
    } cases[] = {{8, "world4-5.png"}, {2, "world1-2.png"}, {3, nullptr}, {0, nullptr}};
    for (const Case& c : cases) {
        // Both sets go and the loaded set is cleared, so a picture found afterwards can come from
        // nowhere but this map's own guess.
        for (const char* set : {"world1-2.png", "world4-5.png"})
            textures.removeTextureForKey(set);
        Utils::sharedUtils()->loadedWorldAtlas = 0;
        LevelSelectionScene* screen = open(c.savedLevels);
        frames(5);
        EXPECT_FALSE(textures.isLoadingAhead()) << c.savedLevels;
        for (const char* set : {"world1-2.png", "world4-5.png"})
            EXPECT_EQ(textures.getTextureForKey(set) != nullptr,
                      c.picture && std::string(set) == c.picture)
                << c.savedLevels << " " << set;
        if (!c.picture)
            continue;
        // Remembered before the start: the background's texture must be this very object, which
        // proves that startLevel took over the guess.
        Texture2D* ahead = textures.getTextureForKey(c.picture);
        screen->startLevel(c.savedLevels);
        SpriteFrame* background = SpriteFrameCache::getInstance().getSpriteFrameByName(
            c.savedLevels == 8 ? "Metallo_1.png" : "Giungla_1.png");
        ASSERT_NE(background, nullptr) << c.savedLevels;
        EXPECT_EQ(background->getTexture(), ahead)
            << "loaded again instead of taken as loaded ahead";
    }
}

TEST_F(LevelSelectionTest, TheNewestLevelsPicturesStartLoadingAfterTheFrameThatBuildsTheMap) {
    auto& textures = TextureCache::getInstance();
    for (const char* set : {"world1-2.png", "world4-5.png"})
        textures.removeTextureForKey(set);
    open(8); // built, and one frame
    // The frame that builds the map must not start the load. Two frames later it may be under way
    // or already finished, so either is accepted.
    EXPECT_FALSE(textures.isLoadingAhead());
    EXPECT_EQ(textures.getTextureForKey("world4-5.png"), nullptr);
    frames(2);
    EXPECT_TRUE(textures.isLoadingAhead() || textures.getTextureForKey("world4-5.png"));

    // Slid in from the menu, the map is in place only when the slide ends.
    textures.removeTextureForKey("world4-5.png");
    // A new start from an empty scene, with the picture removed above so that the earlier load
    // cannot satisfy the last check. The looks at 0.4 and 0.7 s fall before and after the end of
    // the slide.
    director().runWithScene(Scene::create().get());
    frames(1);
    navigation().gotoLevelSelection();
    seconds(0.4);
    EXPECT_FALSE(textures.isLoadingAhead()) << "loading while the map slides in";
    seconds(0.3);
    EXPECT_TRUE(textures.isLoadingAhead() || textures.getTextureForKey("world4-5.png"));
}

TEST_F(LevelSelectionTest, APressedLevelOfAnotherWorldLoadsItsPicturesAheadInPlaceOfTheNewest) {
    auto& textures = TextureCache::getInstance();
    auto held = [&](const char* set) { return textures.getTextureForKey(set) != nullptr; };
    open(8); // the newest level flies in world 4
    frames(5);
    ASSERT_TRUE(held("world4-5.png"));
    const Vec2 level1 = LevelSelectionScene::buttonPosition(1, director().getVisibleSize());
    // The touches are sent one by one, because the test needs frames to pass while the finger is
    // down.
    auto& touches = director().getEventDispatcher();

    // A press slid off its button and let go chooses nothing; the guess it made is the only set.
    touches.touchBegan(1, level1);
    frames(3);
    EXPECT_TRUE(held("world1-2.png")) << "level 1 flies in world 2";
    EXPECT_FALSE(held("world4-5.png")) << "both sets held on the map";
    // Moved off the button before the release, so letting go there chooses nothing and the map
    // stays the only scene.
    touches.touchMoved(1, Vec2(10, 10));
    touches.touchEnded(1, Vec2(10, 10));
    frames(3);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"LevelSelectionScene"}));

    // Pressed again and chosen: the dialog shows the pictures loaded while the finger was down.
    touches.touchBegan(1, level1);
    frames(3);
    // Taken while the finger is still down; the dialog's background must use this same object
    // after the release.
    Texture2D* ahead = textures.getTextureForKey("world1-2.png");
    ASSERT_NE(ahead, nullptr);
    touches.touchEnded(1, level1);
    frames(1);
    SpriteFrame* background =
        SpriteFrameCache::getInstance().getSpriteFrameByName("Sobborgo_1.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTexture(), ahead) << "loaded again at the release";
}

// A device that draws (so pictures are decoded for real) and keeps nothing.
class DrawingDevice : public RenderDevice {
    // Holds a size and no pixels, which is enough for code that asks a texture how large it is.
    struct Texture : DeviceTexture {
        Texture(int w, int h) : w_(w), h_(h) {}
        int width() const override { return w_; }
        int height() const override { return h_; }
        int w_, h_;
    };

  public:
    // The image arrives decoded, so the decoding has been done by now; its width and height are
    // kept and the pixels dropped.
    std::shared_ptr<DeviceTexture> createTexture(const Image& image) override {
        return std::make_shared<Texture>(image.width, image.height);
    }
    void beginFrame(const Size&, const Color4B&) override {}
    void drawTriangles(DeviceTexture*, const Vertex*, int, const int*, int) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    Size outputPixelSize() const override { return {1366, 768}; }
};

// Frames drawn on a device that draws, with the interface atlases decoded for it.
class PicturesOnDevice : public LevelSelectionTest {
  protected:
    // The order matters: the device is set before the atlases load, and the caches are emptied in
    // between, so that no picture loaded without the device is used again. The base fixture comes
    // first, as the rest builds on it.
    void SetUp() override {
        LevelSelectionTest::SetUp();
        setCurrentRenderDevice(&drawing);
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        MenuAtlases::load(); // as the menu loads them after the logo
        renderer = std::make_unique<Renderer>(drawing);
    }
    // Takes things down in the reverse sense: the Director and its scenes go first, then the
    // renderer, then the cached pictures, all while the device still exists. The current device is
    // cleared before the fixture and its drawing member end.
    void TearDown() override {
        Director::destroyInstance();
        renderer.reset();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        setCurrentRenderDevice(nullptr);
        LevelSelectionTest::TearDown();
    }
    // One step, one drawing, then one slice of loading ahead, so loading comes after the frame is
    // drawn. Plain frames calls draw nothing, and pictures would not be asked for on the device.
    void drawnFrames(int count) {
        for (int i = 0; i < count; ++i) {
            frames(1);
            director().drawScene(*renderer);
            director().loadAheadAfterShowing();
        }
    }
    // Drawn frames until nothing loads ahead (ten seconds at most).
    void drawnFramesUntilLoaded() {
        // Returns at once when nothing is loading. Reaching the limit raises no failure here; the
        // expectations that follow the call have to catch it.
        for (int i = 0; i < 600 && TextureCache::getInstance().isLoadingAhead(); ++i)
            drawnFrames(1);
    }
    static bool onDevice(const std::string& atlas) {
        return SpriteFrameCache::getInstance().isTextureOnDevice(atlas + ".plist");
    }
    // A running count, so the tests compare it with an earlier reading and not with zero. An
    // unchanged count means that no drawn picture had to be fetched back in the middle of a frame.
    static int broughtBack() { return TextureCache::getInstance().broughtBackAtOnce(); }
    DrawingDevice drawing;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(PicturesOnDevice, TheMapTakesOffWhatOnlyTheMenusDrawAndTheMenuHasItBack) {
    saved::set(saved::levels, 1); // level 1 flies in world 2
    const int before = broughtBack();
    director().runWithScene(MenuScene::scene().get());
    drawnFrames(2);
    auto expectTheMenus = [] {
        for (const char* atlas : {"skv-0", "skv-1", "skv-2", "skv-4"})
            EXPECT_TRUE(onDevice(atlas)) << atlas;
        EXPECT_FALSE(onDevice("skv-3")) << "only the story and the third world draw it";
    };
    expectTheMenus();

    navigation().gotoLevelSelection();
    // Ninety frames are 1.5 s, more than the slide needs; the guess starts loading only once the
    // map is in place.
    drawnFrames(90); // the slide, then the map in place with its guess loaded
    ASSERT_EQ(scenes(), (std::vector<std::string>{"MenuScene", "LevelSelectionScene"}));
    EXPECT_EQ(broughtBack(), before) << "the menu or the map drew a picture off the device";
    for (const char* atlas : {"skv-0", "skv-1", "skv-2"})
        EXPECT_TRUE(onDevice(atlas)) << atlas;
    EXPECT_FALSE(onDevice("skv-3")) << "world 2 has a set of its own";
    EXPECT_FALSE(onDevice("skv-4"));
    EXPECT_TRUE(TextureCache::getInstance().isOnDevice("world1-2.png"));

    // Going back reverses the trade: the menu's atlases return, and the guessed world set leaves
    // the cache altogether.
    navigation().leaveLevelSelection();
    drawnFrames(1); // what the menu draws comes back in this frame, the rest ahead
    drawnFramesUntilLoaded();
    expectTheMenus();
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("world1-2.png"), nullptr)
        << "the guess held under the menu";
}

TEST_F(PicturesOnDevice, ALevelStartedKeepsTheCityPicturesOnlyInTheWorldWithoutASet) {
    // Looks the level up by its world, so the test holds if the table is rearranged. It relies on
    // the table having such a level: beyond the last one row gives world 0 and the search would
    // not end.
    int cityLevel = 1;
    while (LevelTable::row(cityLevel).world != 3)
        ++cityLevel;
    for (int level : {cityLevel, 1}) {
        SCOPED_TRACE(level);
        LevelSelectionScene* screen = open(LevelTable::kLastLevel);
        screen->startLevel(level);
        drawnFramesUntilLoaded();
        EXPECT_EQ(onDevice("skv-3"), level == cityLevel);
        EXPECT_FALSE(onDevice("skv-4"));
        EXPECT_TRUE(onDevice("skv-2"));
    }
}

// The pause dialog's exit leads to the menu: its pictures come back while the dialog is up,
// so leaving draws nothing off the device; continuing takes them off again.
TEST_F(PicturesOnDevice, APausedRunBringsBackWhatTheMenuDrawsAndContinuingLetsItGo) {
    MainScene* run = startLevelRun(1);
    ASSERT_NE(run, nullptr);
    drawnFrames(30);
    ASSERT_FALSE(onDevice("skv-4"));
    run->pauseGame();
    drawnFramesUntilLoaded();
    EXPECT_TRUE(onDevice("skv-4"));
    EXPECT_TRUE(TextureCache::getInstance().isOnDevice("world1-2.png")) << "the run is still shown";
    // One frame is enough for letting go, while bringing back is spread over several, hence the
    // longer wait after each pause.
    run->continueGame();
    drawnFrames(1);
    EXPECT_FALSE(onDevice("skv-4"));

    run->pauseGame();
    drawnFramesUntilLoaded();
    // Read after the second pause has finished loading, so it covers just the step to the menu.
    // Continuing had taken the atlas off, which is why the run is paused again first.
    const int before = broughtBack();
    run->gotoMenu();
    drawnFrames(2);
    EXPECT_EQ(scenes().back(), "MenuScene");
    EXPECT_EQ(broughtBack(), before) << "the menu's first frame waited for its pictures";
}

TEST_F(LevelSelectionTest, AHeldLevelButtonDecodesItsSetInFramesTheDirectorGivesNoSliceTo) {
    open(8);
    frames(5);
    DrawingDevice drawing;
    // Set after the map has opened and loaded its own guess, so the set of the pressed level is
    // the one decoded for this device.
    setCurrentRenderDevice(&drawing);
    auto& textures = TextureCache::getInstance();
    const Vec2 level1 = LevelSelectionScene::buttonPosition(1, director().getVisibleSize());
    director().getEventDispatcher().touchBegan(1, level1);
    // Steps with nothing drawn between them: the director takes no slice for them. The held
    // button's own slice comes once in a while of real time, so the steps are spaced.
    for (int i = 0; i < 400 && !textures.getTextureForKey("world1-2.png"); ++i) {
        // Virtual time does not help here, since the button's slice depends on the real clock.
        // With 400 rounds of 13 ms the loop gives up after a little over 5 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(13));
        frames(1);
    }
    EXPECT_NE(textures.getTextureForKey("world1-2.png"), nullptr) << "decoded only at the release";
    // Cancelled and not ended, so no level starts. The picture and the device pointer are then
    // dropped, because the device is a local of this test.
    director().getEventDispatcher().touchCancelled(1, level1);
    frames(1);
    textures.removeTextureForKey("world1-2.png");
    setCurrentRenderDevice(nullptr);
}

TEST_F(LevelSelectionTest, ALevelTheFocusRingMovesOntoLoadsItsPicturesAheadOfEnter) {
    auto& textures = TextureCache::getInstance();
    LevelSelectionScene* screen = open(8);
    frames(5);
    ASSERT_NE(textures.getTextureForKey("world4-5.png"), nullptr);
    MenuItem* level1 = dynamic_cast<MenuItem*>(screen->buttonGroup()->getChildByTag(1));
    ASSERT_NE(level1, nullptr);
    // Where the ring starts is left open, so it is moved on until it marks level 1; after 40 moves
    // the loop stops and the assertion below reports it.
    for (int i = 0; i < 40 && menu_focus::markedItem() != level1; ++i) {
        menu_focus::move(menu_focus::Step::Next);
        frames(1);
    }
    ASSERT_EQ(menu_focus::markedItem(), level1);
    frames(3);
    // Focus counts like a press: the set of the marked level replaces the newest level's, so the
    // map again holds one set.
    EXPECT_NE(textures.getTextureForKey("world1-2.png"), nullptr) << "level 1 flies in world 2";
    EXPECT_EQ(textures.getTextureForKey("world4-5.png"), nullptr);
}

TEST_F(LevelSelectionTest, ALevelOfTheLoadedSetStartedLetsTheSetGuessedForAnotherLevelGo) {
    auto& textures = TextureCache::getInstance();
    LevelSelectionScene* screen = open(32);
    screen->startLevel(2);                      // world 1: "world1-2" loaded
    LevelTable::preloadWorldPicturesOfLevel(8); // the guess for a level of world 4
    frames(3);
    ASSERT_NE(textures.getTextureForKey("world4-5.png"), nullptr);
    // The right set is already in place and nothing needs loading, yet the start must still drop
    // the guess, or two sets would stay in memory during the run.
    screen->startLevel(2);
    EXPECT_EQ(textures.getTextureForKey("world4-5.png"), nullptr) << "held through the run";
    EXPECT_NE(textures.getTextureForKey("world1-2.png"), nullptr);
}

TEST_F(LevelSelectionTest, EveryStartReportsLevelStartWithTheSavedCounts) {
    LevelSelectionScene* screen = open(32);
    screen->startLevel(7); // a fresh installation's defaults
    saved::set(saved::coins, 1200);
    saved::set(saved::powerups, 3);
    screen->startLevel(4);
    // Exactly two: opening the map reports nothing, and each startLevel reports once. The first
    // shows the defaults, 500 coins and no powerups; the second shows that the counts are read
    // again at the start, and they are sent as text.
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events[0].first, "LevelStart");
    EXPECT_EQ(host.events[0].second,
              (FullActivity::Parameters{{"coins", "500"}, {"level", "7"}, {"powerups", "0"}}));
    EXPECT_EQ(host.events[1].second,
              (FullActivity::Parameters{{"coins", "1200"}, {"level", "4"}, {"powerups", "3"}}));
}

} // namespace
