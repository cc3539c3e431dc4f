// The screens of play (the level map, the level dialogs, the run with its panels, tutorial
// balloon, pause dialog and card game, and the results) draw only from the run's atlases, the
// play screens' interface (skv-2) and the world sets: the story's and city's atlas (skv-3)
// only in the third world, and the menus' (skv-4) never, so that play can do without them.
// The menu screens that load their own pictures load exactly the atlases they draw from.
// Read from what each frame draws.
#include "support/ScreenTest.h"

#include "common/LevelTable.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Texture.h"
#include "game/run/StartLevelRun.h"
#include "progress/Achievements.h"
#include "progress/CardsDialog.h"
#include "progress/GameoverScene.h"
#include "progress/StoreScene.h"
#include "run/MainScene.h"
#include "ui/DialogScene.h"
#include "ui/HelpScene.h"
#include "ui/LevelSelectionScene.h"
#include "ui/OptionsScene.h"

#include <cstdio>
#include <functional>
#include <set>
#include <utility>

using namespace engine;

namespace {

const char* const kAtlases[] = {"skv-0", "skv-1",    "skv-2",   "skv-3",
                                "skv-4", "world1-2", "world4-5"};
constexpr int kCityWorld = 3;        // its backdrops are the city's atlas
constexpr int kNoWorld = 0;          // a screen of no world: the map, the results
constexpr double kLineSeconds = 0.8; // a dialog line's speaker has come in

// Draws nothing; notes the textures drawn from.
class TextureNotingDevice : public NullRenderDevice {
  public:
    void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override {
        NullRenderDevice::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
        if (texture)
            drawn.insert(texture);
    }
    std::set<DeviceTexture*> drawn;
};

class ScreenAtlasesTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        freshWindow();
    }
    // A new Director with every atlas loaded, the world sets too.
    void freshWindow() {
        resetDirector();
        for (const char* set : {"world1-2.plist", "world4-5.plist"})
            SpriteFrameCache::getInstance().addSpriteFramesWithFile(set);
    }
    // Steps and draws `s` seconds of frames, noting the atlases each one drew from.
    void watch(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i) {
            frames(1);
            device_.drawn.clear();
            Renderer renderer(device_);
            director().drawScene(renderer);
            for (const char* atlas : kAtlases)
                if (Texture2D* t =
                        TextureCache::getInstance().getTextureForKey(std::string(atlas) + ".png"))
                    if (device_.drawn.count(t->deviceTexture()))
                        drawn_.insert(atlas);
        }
    }
    // What was drawn since the last look: the play screens' pictures, the city's only in its
    // world, never the menus'.
    void expectPlayAtlasesOnly(const std::string& moment, int world) {
        std::set<std::string> drawn = drawnAtlases();
        EXPECT_TRUE(drawn.count("skv-2")) << moment << " shows none of the play screens' pictures";
        EXPECT_FALSE(drawn.count("skv-4")) << moment << " draws from the menus' atlas";
        if (world == kCityWorld)
            EXPECT_TRUE(drawn.count("skv-3")) << moment << " shows none of the city";
        else
            EXPECT_FALSE(drawn.count("skv-3")) << moment << " draws from the city's atlas";
    }
    // The atlases loaded, and those drawn since the last look.
    static std::set<std::string> loadedAtlases() {
        std::set<std::string> loaded;
        for (const char* atlas : kAtlases)
            if (SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(std::string(atlas) +
                                                                             ".plist"))
                loaded.insert(atlas);
        return loaded;
    }
    std::set<std::string> drawnAtlases() { return std::exchange(drawn_, {}); }
    static int firstLevelOfWorld(int world) {
        for (int level = 1; level <= LevelTable::kLastLevel; ++level)
            if (LevelTable::row(level).world == world)
                return level;
        return 0;
    }

  private:
    TextureNotingDevice device_;
    std::set<std::string> drawn_;
};

TEST_F(ScreenAtlasesTest, TheLevelMapAndTheResultsDrawNoMenuPicture) {
    saved::set(saved::levels, LevelTable::kLastLevel);
    director().runWithScene(LevelSelectionScene::scene().get());
    watch(2);
    expectPlayAtlasesOnly("the level map", kNoWorld);
    top<LevelSelectionScene>()->showConfirm(1);
    watch(1);
    expectPlayAtlasesOnly("the level map's video offer", kNoWorld);

    for (bool won : {true, false}) {
        freshWindow();
        director().runWithScene(
            GameoverScene::scene(won, 1000, 30, GameoverScene::RunTotals{30, 5, 1}).get());
        watch(4); // the panels, stars and hearts have come in
        expectPlayAtlasesOnly(won ? "the won results" : "the lost results", kNoWorld);
    }
}

TEST_F(ScreenAtlasesTest, EveryLineOfEveryLevelDialogDrawsNoMenuPicture) {
    for (int level = 1; level <= LevelTable::kLastLevel; ++level)
        for (bool after : {false, true}) {
            const int world = LevelTable::row(level).world;
            freshWindow();
            director().runWithScene(DialogScene::scene(world, level, after).get());
            auto* dialog = top<DialogScene>();
            ASSERT_NE(dialog, nullptr);
            // The dialog's lines follow one another until a key that is no line of speech.
            for (int line = dialog->lastLine();; ++line) {
                char key[16];
                std::snprintf(key, sizeof key, "t%04d", line);
                const std::string text = LocalizedString(key, "");
                if (text.empty() || text[0] != '<')
                    break;
                if (line != dialog->lastLine())
                    dialog->continueDialog(line);
                watch(kLineSeconds);
            }
            watch(kLineSeconds); // a dialog without lines still shows its backdrop
            expectPlayAtlasesOnly("level " + std::to_string(level) +
                                      (after ? "'s closing dialog" : "'s opening dialog"),
                                  world);
        }
}

TEST_F(ScreenAtlasesTest, TheRunItsPanelsPauseTutorialAndCardsDrawNoMenuPicture) {
    for (int world = 1; world <= 5; ++world) {
        freshWindow();
        MainScene* run = startLevelRun(firstLevelOfWorld(world));
        ASSERT_NE(run, nullptr) << "world " << world;
        watch(3);
        expectPlayAtlasesOnly("a run in world " + std::to_string(world), world);
    }

    freshWindow();
    MainScene* run = startLevelRun(firstLevelOfWorld(1));
    ASSERT_NE(run, nullptr);
    watch(1);
    run->showTutorial(0);
    watch(1); // the balloon has risen
    expectPlayAtlasesOnly("the tutorial balloon", 1);
    run->pauseGame();
    watch(0.5);
    expectPlayAtlasesOnly("the pause dialog", 1);

    freshWindow();
    run = startLevelRun(firstLevelOfWorld(1));
    ASSERT_NE(run, nullptr);
    watch(0.5);
    run->showCards();
    watch(1); // the cards have flown in
    auto* cards = dynamic_cast<CardsDialog*>(run->cardDialog.get());
    ASSERT_NE(cards, nullptr);
    tap(cards->cardMenu()->getChildByTag(0)->getPosition());
    watch(1.2); // flown to the middle and turned over
    ASSERT_NE(cards->facePicture(), nullptr);
    expectPlayAtlasesOnly("the card game", 1);
}

TEST_F(ScreenAtlasesTest, EachMenuScreenLoadsExactlyTheAtlasesItDrawsFrom) {
    struct Screen {
        const char* name;
        std::function<RefPtr<Scene>()> build;
        std::function<void()> tour; // shows all it can show
    };
    const Screen screens[] = {
        {"options", [] { return OptionsScene::scene(); },
         [&] {
             watch(2);
             top<OptionsScene>()->showAccessPage(true);
             watch(2);
         }},
        {"help", [] { return HelpScene::scene(); },
         [&] {
             for (int page = 1; page <= HelpScene::kPageCount; ++page) {
                 top<HelpScene>()->continueHelp(page);
                 watch(0.5);
             }
         }},
        {"store", [] { return StoreScene::scene(); }, [&] { watch(2); }},
        {"achievements", [] { return Achievements::scene(); }, [&] { watch(3); }},
    };
    for (const Screen& screen : screens) {
        freshWindow();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        ASSERT_TRUE(loadedAtlases().empty());
        log->lines.clear();
        director().runWithScene(screen.build().get());
        screen.tour();
        EXPECT_EQ(loadedAtlases(), drawnAtlases()) << screen.name;
        for (const auto& line : log->lines)
            EXPECT_TRUE(line.message.find(".png") == std::string::npos)
                << screen.name << " lacks a picture: " << line.message;
    }
}

} // namespace
