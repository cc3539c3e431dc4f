// Every screen on every window shape, from 4:3 to 21:9: the titles, buttons, characters and
// panels a player needs stay inside the window, and the ones that must stay apart do not lie
// on one another. Read from the scene graph: pictures by their seen pixels, texts by their lines.
#include "ScreenOutlines.h"
#include "support/ScreenTest.h"

#include "app/LogoScene.h"
#include "common/UiParts.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/run/StartLevelRun.h"
#include "progress/Achievements.h"
#include "progress/BoxItem.h"
#include "progress/CardsDialog.h"
#include "progress/GameoverScene.h"
#include "progress/Missions.h"
#include "progress/StoreScene.h"
#include "run/MainScene.h"
#include "run/PauseDialog.h"
#include "ui/DialogScene.h"
#include "ui/HelpScene.h"
#include "ui/IntroScene.h"
#include "ui/LevelSelectionScene.h"
#include "ui/MenuScene.h"
#include "ui/OptionsScene.h"

#include <cstdio>
#include <functional>

using namespace engine;
using outlines::Outline;

namespace {

// Edges may graze, as the art of one screen overlaps a little by design (a ribbon's tip on a
// heroine's hair); more than this share of the smaller element is one lying on another.
constexpr float kGrazeShare = 0.04f;
// Compared with the largest reach past any of the four edges, so an element 0.8 points over the
// left edge passes and one 1.5 points over fails.
constexpr float kEdgeSlack = 1;             // points past the window edge
// Waiting one full turn between looks lands at the same moment of the next line's slide as for the
// line before.
constexpr double kMissionLineSeconds = 3.0; // the results screen's mission lines take turns

// One run of the whole suite's tests. Width and height are the window's frame size, not points:
// the tests measure in the points that freshWindow() sets up.
struct WindowShape {
    int width, height;
    int language; // device language number
    const char* name;
};
// The narrowest window also in every other language: their words and fonts differ in size; and
// the longest words on 16:9, where the composition is not shrunk to make room.
const WindowShape kShapes[] = {
    {1024, 768, 0, "4x3"},     {1366, 768, 0, "16x9"},    {2400, 1080, 0, "20x9"},
    {1792, 768, 0, "21x9"},    {1024, 768, 2, "4x3_fr"},  {1024, 768, 3, "4x3_it"},
    {1024, 768, 4, "4x3_de"},  {1024, 768, 5, "4x3_es"},  {1024, 768, 7, "4x3_ru"},
    {1024, 768, 11, "4x3_pt"}, {1024, 768, 12, "4x3_ar"}, {1366, 768, 7, "16x9_ru"},
    {1366, 768, 12, "16x9_ar"}};

// What one look at a screen must show: named outlines, and groups that must stay apart.
struct Sheet {
    // Each outline is a snapshot of where its node stood when it was added. After more frames have
    // run, a new Sheet is needed to see the new places.
    std::vector<Outline> parts;
    // Every name in first is checked against every name in second, never against others of its own
    // group. Names are resolved only in expectLaidOut(), so a name with no part is allowed here.
    struct Apart {
        std::vector<std::string> first, second;
        float share; // of the smaller element that may lie under the other
    };
    std::vector<Apart> apart;

    // A null node is dropped without a word, so lookups can be passed straight in. That makes
    // expectFound() necessary for whatever must be on the screen.
    void add(const std::string& name, const Node* node) {
        if (node)
            parts.push_back(outlines::of(name, node));
    }
    void keepApart(std::vector<std::string> a, std::vector<std::string> b) {
        apart.push_back({std::move(a), std::move(b), kGrazeShare});
    }
    // Words that no art may touch at all: a picture on a line of text hides its letters.
    void keepOffText(std::vector<std::string> texts, std::vector<std::string> art) {
        // With a share of 0, one common grid point is enough to fail. A text counts as the whole
        // box around its lines, gaps between letters included.
        apart.push_back({std::move(texts), std::move(art), 0});
    }
    // Every two of these apart from each other.
    void keepAllApart(const std::vector<std::string>& names) {
        // Starting at i + 1 takes each pair once and never pairs a name with itself: four names
        // give six rules.
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = i + 1; j < names.size(); ++j)
                keepApart({names[i]}, {names[j]});
    }
    // Collects the parts present at the time of the call, so call it after the last add(). The
    // rfind from position 0 is a starts-with test: "star" gives "star 0", "star 1" and so on.
    std::vector<std::string> named(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const Outline& o : parts)
            if (o.name.rfind(prefix, 0) == 0)
                out.push_back(o.name);
        return out;
    }
    // The first part wins when several share a name; the later ones are still held to the window,
    // but take no part in the apart rules. The pointer goes stale with the next add(), which may
    // move the vector.
    const Outline* find(const std::string& name) const {
        for (const Outline& o : parts)
            if (o.name == name)
                return &o;
        return nullptr;
    }
};

// Climbs to the root, since a node's own visible flag says nothing about a hidden parent. A
// half-faded node still counts as shown; only an opacity of 0 on the node or one of its ancestors
// hides it.
bool shown(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->getDisplayedOpacity() == 0)
            return false;
    return true;
}

// Visits a parent before its children and skips the whole branch under an invisible node. It looks
// neither at opacity nor at what lies above the starting node, which is why the searches below
// also ask shown().
void walk(const Node* node, const std::function<void(const Node*)>& visit) {
    if (!node || !node->isVisible())
        return;
    visit(node);
    for (auto& child : node->getChildren())
        walk(child.get(), visit);
}

// Shown sprites with a picture of this name, in drawing order.
std::vector<const Sprite*> pictures(const Node* root, const std::string& frame) {
    std::vector<const Sprite*> out;
    walk(root, [&](const Node* n) {
        auto* sprite = dynamic_cast<const Sprite*>(n);
        // A sprite without a frame has no name to compare and is passed over; the start-up test
        // therefore finds its picture by texture name instead.
        if (sprite && sprite->getSpriteFrame() && sprite->getSpriteFrame()->getName() == frame &&
            shown(sprite))
            out.push_back(sprite);
    });
    return out;
}
// When the same picture is shown several times, this is the one visited first. Callers that mean a
// particular copy narrow the root or go through pictures().
const Sprite* picture(const Node* root, const std::string& frame) {
    auto all = pictures(root, frame);
    return all.empty() ? nullptr : all.front();
}
// The whole string must match, so callers look up the same localized text that the screen was
// built with.
const Label* label(const Node* root, const std::string& text) {
    const Label* found = nullptr;
    walk(root, [&](const Node* n) {
        auto* l = dynamic_cast<const Label*>(n);
        // The walk cannot be stopped early, so the test on found keeps the first match from being
        // replaced by later ones.
        if (!found && l && l->getString() == text && shown(l))
            found = l;
    });
    return found;
}
// Shown picture buttons, numbered in drawing order.
void addButtons(Sheet& sheet, const Node* root, const std::string& prefix) {
    // Hidden buttons use up no number, so "button 0" and "button 1" are the first two that the
    // player can see under this root.
    int n = 0;
    walk(root, [&](const Node* node) {
        auto* item = dynamic_cast<const MenuItemSprite*>(node);
        if (!item || !shown(item))
            return;
        sheet.add(prefix + std::to_string(n++), item);
    });
}

class ScreenLayoutTest : public ScreenTest, public ::testing::WithParamInterface<WindowShape> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The language is forced before any screen is built, as the tests find labels by asking
        // for the same texts again.
        ForceLanguage(GetParam().language);
        freshWindow();
        // The same heroine, world, level and length for each window shape, so that differences
        // between runs come from the shape and language.
        Utils& utils = *Utils::sharedUtils();
        utils.heroine = 1;
        utils.world = 1;
        utils.level = 1;
        utils.levelLength = 1000;
    }
    // A Director with no screen yet on a window of the shape under test, with every picture
    // set loaded.
    void freshWindow() {
        // Tests that show several screens come here more than once. Nodes taken from an earlier
        // screen must not be used after this call.
        if (!director().getSceneStack().empty())
            resetDirector();
        // Asks the cache first, so that repeated calls within a test do not load an atlas again.
        for (const char* atlas : {"world1-2.plist", "world4-5.plist"})
            if (!SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(atlas))
                SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
        director().setFrameSize(float(GetParam().width), float(GetParam().height));
        // The height stays 768 points and the width follows the window: 1024 x 768 is 1024 points
        // wide, 2400 x 1080 about 1707.
        director().setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
    }
    // The topmost scene. There must be one: back() on an empty stack is undefined.
    Node* stage() { return director().getSceneStack().back(); }
    // Screens are built after the window is made, so that their actions run on its Director.
    void show(const std::function<RefPtr<Scene>()>& build) {
        // The scene comes as a builder rather than ready made, because it must not exist before
        // this line has replaced the Director.
        freshWindow();
        director().runWithScene(build().get());
        frames(1);
    }
    // For screens that are opened on top of another: an empty scene lies beneath, and stage()
    // gives the pushed one.
    void pushOverEmpty(const std::function<RefPtr<Scene>()>& build) {
        freshWindow();
        director().runWithScene(Scene::create().get());
        director().pushScene(build().get());
        frames(1);
    }

    // Checks the window edges first, then the apart rules. All checks are EXPECTs, so one run
    // reports every element that is out of place, with the moment in the trace.
    void expectLaidOut(const Sheet& sheet, const std::string& moment) {
        SCOPED_TRACE(moment);
        Size visible = director().getVisibleSize();
        for (const Outline& o : sheet.parts)
            EXPECT_LE(outlines::overhang(o, visible), kEdgeSlack)
                << o.name << " leaves the " << visible.width << " x " << visible.height
                << " window: " << o.bounds.getMinX() << ".." << o.bounds.getMaxX() << " x "
                << o.bounds.getMinY() << ".." << o.bounds.getMaxY();
        for (const auto& [first, second, share] : sheet.apart)
            for (const std::string& a : first)
                for (const std::string& b : second) {
                    // A rule naming an absent element is skipped, which lets a sheet list things
                    // that are shown only at times, such as the cheer in a conversation.
                    const Outline *oa = sheet.find(a), *ob = sheet.find(b);
                    if (!oa || !ob || a == b)
                        continue;
                    // The smaller element sets the limit: a button of 10000 seen square points on
                    // a logo of 50000 may share 0.04 x 10000 = 400 of them. Measured against the
                    // logo, a small button could be a fifth covered and still pass.
                    float allowed =
                        share * std::min(outlines::seenArea(*oa), outlines::seenArea(*ob));
                    EXPECT_LE(outlines::overlap(*oa, *ob), allowed) << a << " lies on " << b;
                }
    }
    // Without this check a renamed picture or a changed text would make a test pass with nothing
    // measured, as add() and the apart rules both skip what is missing.
    void expectFound(const Sheet& sheet, std::initializer_list<const char*> names) {
        for (const char* name : names)
            EXPECT_NE(sheet.find(name), nullptr) << name << " is not on the screen";
    }
};

TEST_P(ScreenLayoutTest, MainMenuKeepsItsCastClearOfTitleAndButtons) {
    saved::set(saved::accept, 1);
    show([&] { return MenuScene::scene(); });
    // The bar is in at 3.2 s; PLAY pulses from 2.8 s: widest at 3.4 s, tallest at 3.8 s.
    struct Look {
        // Seconds since the look before, not since the start: 3.4, then 0.4 more, makes 3.8.
        double wait;
        const char* moment;
    };
    for (const Look& look :
         {Look{3.4, "menu, PLAY at its widest"}, Look{0.4, "menu, PLAY at its tallest"}}) {
        seconds(look.wait);
        Node* menu = stage();
        Sheet s;
        s.add("logo", picture(menu, "SKV_Logo_En.png"));
        s.add("title", picture(menu, ui::titlePictureName(Utils::sharedUtils()->languageCode)));
        for (const char* who : {"Amrel", "Tisko", "Vondra", "Grelk"})
            s.add(who, picture(menu, std::string("Menu_") + who + ".png"));
        s.add("PLAY", picture(menu, "Menu_PlayVuoto.png"));
        s.add("SHOP", picture(menu, "Menu_ShopVuoto.png"));
        s.add("bar", picture(menu, "Menu_Barra_Vuota.png"));
        expectFound(s,
                    {"logo", "title", "Amrel", "Tisko", "Vondra", "Grelk", "PLAY", "SHOP", "bar"});
        s.keepApart({"logo", "title", "PLAY", "SHOP"}, {"Amrel", "Tisko", "Vondra", "Grelk"});
        s.keepApart({"title"}, {"PLAY"});
        // Grelk is not in this group, so that picture may lie on the bar. The four are not held
        // apart from each other either.
        s.keepApart({"Amrel", "Tisko", "Vondra"}, {"bar"});
        expectLaidOut(s, look.moment);
    }
}

TEST_P(ScreenLayoutTest, ExitConfirmationAndLoadingPictureFitTheWindow) {
    saved::set(saved::accept, 1);
    show([&] { return MenuScene::scene(); });
    seconds(3.5);
    auto* menu = top<MenuScene>();
    menu->showConfirm();
    frames(1);
    {
        // Searched for on the whole stage, as the question is what leads to the overlay. ASSERT
        // stops the test here because the next line goes through the pointer.
        const Label* question = label(stage(), LocalizedString("t1022", ""));
        ASSERT_NE(question, nullptr);
        // Looking only under the question's parent keeps the menu's own buttons, still in the
        // scene behind it, out of the numbering.
        Node* overlay = question->getParent();
        Sheet s;
        s.add("exit picture", picture(overlay, "Menu_Tasto_Uscita.png"));
        s.add("question", question);
        addButtons(s, overlay, "button ");
        expectFound(s, {"exit picture", "question", "button 0", "button 1"});
        s.keepAllApart({"exit picture", "question", "button 0", "button 1"});
        expectLaidOut(s, "exit confirmation");
    }
    menu->closeConfirm();
    menu->gotoGame();
    seconds(1.25); // the logo has grown; the level map comes at 1.3 s
    Sheet s;
    // The menu shows the same logo picture as its own. The loading one is told apart by its
    // parent, a LayerColor.
    for (const Sprite* logo : pictures(stage(), "SKV_Logo_En.png"))
        if (dynamic_cast<const LayerColor*>(logo->getParent()))
            s.add("loading logo", logo);
    expectFound(s, {"loading logo"});
    expectLaidOut(s, "loading");
}

TEST_P(ScreenLayoutTest, StartUpLoadingPictureFitsTheWindow) {
    show([&] { return LogoScene::scene(); });
    seconds(3.3); // the picture has faded in; the menu comes at 3.4 s
    Sheet s;
    walk(stage(), [&](const Node* n) {
        auto* sprite = dynamic_cast<const Sprite*>(n);
        if (sprite && sprite->getTexture() && sprite->getTexture()->getName() == "Loading.png" &&
            shown(sprite))
            s.add("loading picture", sprite);
    });
    s.add("words", label(stage(), LocalizedString("t1001", "")));
    expectFound(s, {"loading picture", "words"});
    expectLaidOut(s, "loading picture");
}

TEST_P(ScreenLayoutTest, WonResultsKeepStarsOffTheTextsAndPanels) {
    // The 1000 and 30 given here are the very texts looked up below for the distance and the gems.
    pushOverEmpty([&] {
        return GameoverScene::scene(true, 1000, 30, GameoverScene::RunTotals{30, 5, 1});
    });
    seconds(3.0); // the stars have arrived; the mission line moves on just after
    Node* screen = stage();
    Sheet s;
    s.add("title", label(screen, LocalizedString("t1077", "")));
    s.add("win picture", picture(screen, "Win.png"));
    auto stars = pictures(screen, "Stelle.png");
    // An ASSERT, as the same four pointers are used again for each mission line further down.
    ASSERT_EQ(stars.size(), 4u);
    for (size_t i = 0; i < stars.size(); ++i)
        s.add("star " + std::to_string(i), stars[i]);
    s.add("mission", label(screen, LocalizedString("t1052", "")));
    s.add("distance", label(screen, "1000"));
    s.add("distance icon", picture(screen, "Gui_Lev4_FULL.png"));
    s.add("gems", label(screen, "30"));
    s.add("gems icon", picture(screen, "Gui_Cuore.png"));
    s.add("next", picture(screen, ui::kForwardArrowPicture));
    expectFound(s, {"title", "win picture", "mission", "distance", "distance icon", "gems",
                    "gems icon", "next"});
    // Called after the loop that adds the stars, otherwise named() would return nothing and the
    // rule would be empty.
    s.keepApart(s.named("star"),
                {"title", "mission", "distance", "distance icon", "gems", "gems icon", "next"});
    s.keepAllApart(s.named("star"));
    s.keepApart({"win picture"}, {"title", "mission"});
    s.keepApart({"title"}, {"distance", "distance icon", "gems", "gems icon"});
    s.keepApart({"mission"}, {"next"});
    expectLaidOut(s, "won results");

    // Every mission line in turn, each sliding in every 3 s: the longest (Russian "Собери 200
    // самоцветов: 35 Собрано") ran under the lower stars on a 16:9 window.
    seconds(0.6);
    // The first line is looked at 3.0 + 0.6 = 3.6 s after the screen opened, the others at 6.6,
    // 9.6 and 12.6 s, each time after the new line has slid in.
    for (int page = 1; page <= 4; ++page) {
        if (page > 1)
            seconds(kMissionLineSeconds);
        Sheet line;
        for (size_t i = 0; i < stars.size(); ++i)
            line.add("star " + std::to_string(i), stars[i]);
        // The text asked for must be the one on show at this moment. If the turns ran at another
        // pace, the label would not be found and expectFound() would fail.
        line.add("mission", label(screen, Missions::line(page)));
        line.add("next", picture(screen, ui::kForwardArrowPicture));
        expectFound(line, {"mission"});
        line.keepOffText({"mission"}, line.named("star"));
        line.keepApart({"mission"}, {"next"});
        expectLaidOut(line, "mission line " + std::to_string(page));
    }
}

TEST_P(ScreenLayoutTest, LostResultsFitTheWindow) {
    pushOverEmpty([&] {
        return GameoverScene::scene(false, 300, 3, GameoverScene::RunTotals{3, 0, 0});
    });
    seconds(2.5);
    Node* screen = stage();
    Sheet s;
    s.add("title", label(screen, LocalizedString("t1034", "")));
    s.add("picture", picture(screen, "GameOver.png"));
    s.add("taunt", label(screen, LocalizedString("t1004", "")));
    s.add("exit", picture(screen, "Menu_Esci.png"));
    s.add("replay", picture(screen, "Menu_Replay.png"));
    expectFound(s, {"title", "picture", "taunt", "exit", "replay"});
    s.keepAllApart({"title", "picture", "taunt", "exit", "replay"});
    expectLaidOut(s, "lost results");
}

TEST_P(ScreenLayoutTest, CardGameStaysClearOfTheRunPanels) {
    freshWindow();
    MainScene* run = startLevelRun(1);
    ASSERT_NE(run, nullptr);
    frames(30);
    run->showCards();
    seconds(1); // the cards have flown in
    Sheet s;
    s.add("distance panel", run->distancePanel.get());
    s.add("gems panel", run->gemsPanel.get());
    s.add("pause", run->pausePicture.get());
    s.add("title", label(run, LocalizedString("t1043", "")));
    s.add("prompt", label(run, LocalizedString("t4101", "")));
    // The cards carry their index as tag, so "card 3" is the child with tag 3 wherever it stands
    // in the menu.
    for (int i = 0; i < CardsDialog::kCards; ++i)
        s.add("card " + std::to_string(i),
              dynamic_cast<CardsDialog*>(run->cardDialog.get())->cardMenu()->getChildByTag(i));
    expectFound(s,
                {"distance panel", "gems panel", "pause", "title", "prompt", "card 0", "card 7"});
    // The panels are checked against the cards and texts here, not against each other; the run
    // panels test does that.
    std::vector<std::string> hud = {"distance panel", "gems panel", "pause"};
    s.keepApart(s.named("card"), hud);
    s.keepApart({"title", "prompt"}, hud);
    s.keepApart({"title", "prompt"}, s.named("card"));
    s.keepApart({"title"}, {"prompt"});
    s.keepAllApart(s.named("card"));
    expectLaidOut(s, "card game");

    // The picked card turns over in the middle: the title lies there and must not show
    // through beside it.
    auto* dialog = dynamic_cast<CardsDialog*>(run->cardDialog.get());
    tap(dialog->cardMenu()->getChildByTag(0)->getPosition());
    seconds(1.2); // flown to the middle and turned over
    Sheet picked;
    picked.add("face", dialog->facePicture());
    // add() takes a node whether or not it can be seen, so a title that has faded out is left off
    // by hand. The rule below then finds no title and is skipped.
    if (dialog->titleLabel()->getDisplayedOpacity() > 0)
        picked.add("title", dialog->titleLabel());
    expectFound(picked, {"face"});
    picked.keepApart({"face"}, {"title"});
    expectLaidOut(picked, "picked card");
}

TEST_P(ScreenLayoutTest, HelpPagesAndTheCardSpreadFitTheWindow) {
    pushOverEmpty([&] { return HelpScene::scene(); });
    auto* help = top<HelpScene>();
    // Looks at the page now on show. Each picture's file name is also its outline name, so the
    // same list serves for adding and for the apart rule.
    auto look = [&](const std::vector<std::string>& pictureNames, const std::string& text,
                    const std::string& moment) {
        Sheet s;
        s.add("back", picture(stage(), "Menu_Indietro.png"));
        s.add("title", label(stage(), LocalizedString("t1003", "")));
        s.add("text", label(stage(), text));
        for (const std::string& p : pictureNames)
            s.add(p, picture(stage(), p));
        expectFound(s, {"back", "title", "text"});
        // The pictures are kept off the texts and the arrow but not off each other, so the cards
        // of the spread may overlap.
        s.keepApart(pictureNames, {"back", "title", "text"});
        s.keepApart({"title"}, {"back", "text"});
        expectLaidOut(s, moment);
    };
    look({"Tutorial1.png"}, LocalizedString("t1005", ""), "first page");
    // Steps through the pages in order without stopping; only the first page and the state after
    // the last step are measured.
    for (int page = 2; page <= HelpScene::kPageCount; ++page)
        help->continueHelp(page);
    seconds(0.5); // the last card has landed
    look({"Card_Reborn.png", "Card_Shield.png", "Card_Stabilizer.png", "Card_Wings.png",
          "Card_Allbonus.png", "Card_RedGem.png", "Card_YellowGem.png"},
         LocalizedString("t1033", ""), "card spread");
}

// The five-box screens: header and boxes, looked at when the sway has carried the boxes out
// (1 s) and back (2 s).
Sheet boxScreen(const Node* screen, const std::string& title,
                const std::function<BoxItem*(int)>& box) {
    // The box getter is passed in because the store and the achievements are different classes.
    // The caller still has to run expectFound() and expectLaidOut() on the result.
    Sheet s;
    s.add("back", picture(screen, "Menu_Indietro.png"));
    s.add("wallet", picture(screen, "Menu_PlayVuoto.png"));
    s.add("title", label(screen, title));
    for (int i = 0; i < 5; ++i)
        s.add("box " + std::to_string(i), box(i));
    s.keepApart(s.named("box"), {"back", "wallet", "title"});
    s.keepAllApart(s.named("box"));
    s.keepApart({"title"}, {"back", "wallet"});
    return s;
}

TEST_P(ScreenLayoutTest, StoreBoxesSwayInsideTheWindow) {
    saved::set(saved::coins, 2500);
    pushOverEmpty([&] { return StoreScene::scene(); });
    auto* store = top<StoreScene>();
    for (const char* moment : {"store, boxes swayed out", "store, boxes back"}) {
        // One second per pass brings the looks to 1 s and 2 s. The sheet is built anew each time,
        // since outlines do not follow the swaying boxes.
        seconds(1);
        Sheet s = boxScreen(store, LocalizedString("t1008", ""),
                            [store](int i) { return store->getBox(i); });
        expectFound(s, {"back", "wallet", "title", "box 0", "box 4"});
        expectLaidOut(s, moment);
    }
    // The purchase question over the veil.
    store->itemPressed(store->getBox(0), 0);
    frames(1);
    Sheet s;
    s.add("preview", store->getPreview());
    s.add("question", store->getMessage());
    // Taken from the question's own menu, so the store's buttons under the veil are not counted.
    addButtons(s, store->getDialogMenu(), "button ");
    expectFound(s, {"preview", "question", "button 0", "button 1"});
    s.keepAllApart({"preview", "question", "button 0", "button 1"});
    expectLaidOut(s, "purchase question");
}

TEST_P(ScreenLayoutTest, AchievementBoxesSwayInsideTheWindow) {
    Utils::sharedUtils()->initAchievements();
    pushOverEmpty([&] { return Achievements::scene(); });
    auto* screen = top<Achievements>();
    for (const char* moment : {"achievements, boxes swayed out", "achievements, boxes back"}) {
        seconds(1);
        Sheet s = boxScreen(screen, LocalizedString("t1009", ""),
                            [screen](int i) { return screen->getBox(i); });
        expectFound(s, {"back", "wallet", "title", "box 0", "box 4"});
        expectLaidOut(s, moment);
    }
}

// Every line of a conversation: the balloon inside the window, off the cheer and the arrow.

TEST_P(ScreenLayoutTest, ConversationBalloonsStayInsideAndOffTheCheer) {
    struct Conversation {
        int world, level;
        bool after;
    };
    for (const Conversation& c :
         {Conversation{1, 1, false}, Conversation{1, 2, false}, Conversation{3, 3, false},
          Conversation{2, 4, true}, Conversation{3, 17, false}, Conversation{4, 26, false},
          Conversation{2, 5, false}, Conversation{5, 31, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.after ? " after" : " before"));
        // A new window for every conversation, so nothing of the previous one is left on the
        // stage.
        show([&] { return DialogScene::scene(c.world, c.level, c.after); });
        auto* dialog = top<DialogScene>();
        ASSERT_NE(dialog, nullptr);
        seconds(1.5); // the cheer has faded in
        // Starts at the line the scene opened with and has no end condition: the break on the text
        // below ends it.
        for (int line = dialog->lastLine();; ++line) {
            char key[16];
            std::snprintf(key, sizeof key, "t%04d", line);
            // A conversation's lines have consecutive numbers and begin with '<'. The first text
            // that is empty or begins otherwise belongs to something else and ends the loop.
            std::string text = LocalizedString(key, "");
            if (text.empty() || text[0] != '<')
                break;
            // The opening line is already on show, so the first pass measures it without moving
            // on.
            if (line != dialog->lastLine())
                dialog->continueDialog(line);
            seconds(0.8); // the balloon has moved and faded in
            Sheet s;
            s.add("balloon", picture(dialog, "Balloon.png"));
            // Held to the window only: the words belong on the balloon, so no apart rule names
            // them.
            s.add("words", dialog->text());
            s.add("arrow", picture(dialog, ui::kForwardArrowPicture));
            for (const char* cheer : {"t1078", "t1079", "t1080"})
                if (const Label* l = label(dialog, LocalizedString(cheer, "")))
                    s.add("cheer", l);
            expectFound(s, {"balloon", "arrow"});
            // The cheer is demanded only in conversations before a level. After one it may be
            // absent, and its apart rule is then skipped.
            if (!c.after)
                expectFound(s, {"cheer"});
            s.keepApart({"balloon"}, {"cheer", "arrow"});
            expectLaidOut(s, std::string(key) + " speaker " + std::to_string(dialog->speaker()));
        }
    }
}

TEST_P(ScreenLayoutTest, IntroBalloonStaysInsideOnEveryPage) {
    show([&] { return IntroScene::scene(); });
    auto* intro = top<IntroScene>();
    // Step 0 is the page the scene opens with; steps 1 to 5 are reached by continuing.
    for (int step = 0; step <= 5; ++step) {
        if (step > 0)
            intro->continueIntro(step);
        seconds(2.6); // pictures have slid in, the balloon has faded in
        Sheet s;
        // Searched under the intro's own balloon node, so another picture of that name elsewhere
        // in the scene cannot be taken for it.
        s.add("balloon", picture(intro->balloon(), "Balloon.png"));
        s.add("arrow", picture(intro, ui::kForwardArrowPicture));
        expectFound(s, {"balloon", "arrow"});
        s.keepApart({"balloon"}, {"arrow"});
        expectLaidOut(s, "intro step " + std::to_string(step));
    }
}

TEST_P(ScreenLayoutTest, LevelMapOptionsPauseAndHudButtonsFitAndStayApart) {
    // Gathers the shown buttons under root, the given texts and the given panels, and keeps all of
    // them apart from each other. A text serves as its own outline name in failure messages.
    auto buttonsApart = [&](const Node* root, const std::string& moment,
                            std::vector<std::string> texts = {},
                            std::vector<std::pair<std::string, const Node*>> panels = {}) {
        Sheet s;
        addButtons(s, root, "button ");
        for (const std::string& text : texts)
            s.add(text, label(root, text));
        for (const auto& [name, node] : panels)
            s.add(name, node);
        std::vector<std::string> names;
        for (const Outline& o : s.parts)
            names.push_back(o.name);
        // With fewer than two parts there is no pair to compare, and the check would pass without
        // testing anything.
        EXPECT_GE(s.parts.size(), 2u) << moment;
        s.keepAllApart(names);
        expectLaidOut(s, moment);
    };
    saved::set(saved::levels, 3);
    pushOverEmpty([&] { return LevelSelectionScene::scene(); });
    seconds(2);
    buttonsApart(stage(), "level map", {LocalizedString("t1066", "")});
    pushOverEmpty([&] { return OptionsScene::scene(); });
    seconds(2);
    buttonsApart(stage(), "options", {LocalizedString("t1065", "")});
    OptionsScene* options = top<OptionsScene>();
    ASSERT_NE(options, nullptr);
    // Changes the page within the same scene, so the buttons are gathered again after a wait, and
    // those no longer shown drop out.
    options->showAccessPage(true);
    seconds(2);
    buttonsApart(stage(), "accessibility options", {LocalizedString("t4500", "")});

    freshWindow();
    MainScene* run = startLevelRun(1);
    ASSERT_NE(run, nullptr);
    seconds(1);
    // The two panels are passed as nodes because the button search under the pause menu picks up
    // only picture buttons.
    buttonsApart(
        run->pauseMenu.get(), "run panels", {},
        {{"distance panel", run->distancePanel.get()}, {"gems panel", run->gemsPanel.get()}});
    run->pauseGame();
    frames(2);
    const PauseDialog* pause = nullptr;
    // The dialog is found by type among the run's direct children. Measuring under it alone keeps
    // the pause button of the run out of the comparison.
    for (auto& child : run->getChildren())
        if (auto* dialog = dynamic_cast<const PauseDialog*>(child.get()))
            pause = dialog;
    ASSERT_NE(pause, nullptr);
    buttonsApart(pause, "pause dialog");
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, ScreenLayoutTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<WindowShape>& info) {
                             // GoogleTest makes this the end of the test's name, so it must be
                             // unique and hold only letters, digits and underscores: "4x3_fr", not
                             // "4:3 fr".
                             return info.param.name;
                         });

} // namespace
