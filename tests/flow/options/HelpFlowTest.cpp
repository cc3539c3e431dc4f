// The help pages in the real program: ten pages at five seconds each, taps moving on one page
// at a time, timers of pages already left doing nothing, and the back button from any page.
#include "FlowHarness.h"
#include "MenuPaths.h"

#include "engine/backend/ImageCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace menupaths;

// Entry i belongs to page i + 1. pageShown compares whole labels, so a text must match the screen
// to the letter and no two pages may share one.
const char* const kPageTexts[10] = {
    "Touch the screen to fly up!",
    "Release to dive!",
    "Avoid the enemies and obstacles. Collect the gems! It's ALGEBRAIC!",
    "The heart will extend your current game.",
    "The shield will make you invincible for a few seconds.",
    "The stabilizer will help you climb faster.",
    "The wings will slow down your horizontal movement.",
    "The magic box will give you the Wings, Shield and Stabilizer.",
    "Get 500 gems with this card.",
    "This card gives you a Laser for your next run.",
};
// The help is built one frame after the bar tap, at 421, and page 1's timer is counted from here.
constexpr int kHelpBuilt = kBarTap + 1;
// Five seconds at 60 frames a second.
constexpr int kPageFrames = 300;
// Taps land after the slide-in, somewhere without a button.
constexpr int kFirstTap = kHelpBuilt + kSlideFrames + 10;
inline constexpr const char* kOpenArea = "683 300";

// The page whose text is on screen (1..10), 0 when none is, -1 when more than one is.
int pageShown(const engine::JsonValue& dump) {
    auto labels = labelTexts(dump);
    int page = 0;
    // The first match stores its page number and any further match turns it into -1, which also
    // counts as set and so stays. Texts 2 and 5 together give 2, then -1.
    for (int i = 0; i < 10; ++i)
        if (std::find(labels.begin(), labels.end(), kPageTexts[i]) != labels.end())
            page = page ? -1 : i + 1;
    return page;
}

// Replaces the arguments and the script, so call it before adding lines to either.
void openHelp(FlowRun& game, unsigned frames) {
    game.frames = frames;
    game.args = {"--set", "saved_accept=1"};
    game.script = {tap(kBarTap, kHelpButton)};
}

TEST(HelpFlow, LeftAloneTheTenPagesLastFiftySecondsThenTheMenuReturns) {
    FlowRun game;
    // 421 + 3000 + 60 = 3481 frames: all ten pages and one second more for the menu to return.
    openHelp(game, kHelpBuilt + 10 * kPageFrames + 60);
    // Each dump falls in the middle of its page, far from both changes: page 1 at frame 571, page
    // 10 at 3271.
    for (int page = 1; page <= 10; ++page)
        game.script.push_back(dumpAt(kHelpBuilt + (page - 1) * kPageFrames + kPageFrames / 2,
                                     "page" + std::to_string(page) + ".json"));
    ASSERT_EQ(game.run(), 0) << game.errors();
    for (int page = 1; page <= 10; ++page) {
        auto dump = game.dump("page" + std::to_string(page) + ".json");
        EXPECT_EQ(pageShown(dump), page);
        EXPECT_EQ(sceneNames(dump), (std::vector<std::string>{"MenuScene", "HelpScene"})) << page;
        auto labels = labelTexts(dump);
        EXPECT_NE(std::find(labels.begin(), labels.end(), "HELP"), labels.end()) << page;
    }
    EXPECT_EQ(sceneNames(game.dump()), std::vector<std::string>{"MenuScene"});
}

TEST(HelpFlow, QuickTapsShowEachPageOnceAndTimersOfPagesLeftDoNothing) {
    constexpr int kGap = 20;
    // The nine taps go from frame 461 to 621, and the ninth brings up page 10.
    int lastTap = kFirstTap + 8 * kGap;
    FlowRun game;
    openHelp(game, lastTap + kPageFrames + 60);
    for (int i = 0; i < 9; ++i) {
        game.script.push_back(tap(kFirstTap + i * kGap, kOpenArea));
        game.script.push_back(
            dumpAt(kFirstTap + i * kGap + 5, "tap" + std::to_string(i) + ".json"));
    }
    // The first pages' timers fall due while page 10 is up; only page 10's own ends the help.
    game.script.push_back(dumpAt(lastTap + kPageFrames - 20, "late.json"));
    ASSERT_EQ(game.run(), 0) << game.errors();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pageShown(game.dump("tap" + std::to_string(i) + ".json")), i + 2);
    // Taken at frame 901. Page 1's timer fell due at about 721, while page 10's own is due at
    // about 921, so the help must still be open here.
    auto late = game.dump("late.json");
    EXPECT_EQ(pageShown(late), 10);
    EXPECT_EQ(sceneNames(late), (std::vector<std::string>{"MenuScene", "HelpScene"}));
    EXPECT_EQ(sceneNames(game.dump()), std::vector<std::string>{"MenuScene"});
}

TEST(HelpFlow, ATapOnTheLastPageClosesTheHelpOnce) {
    FlowRun game;
    // The tenth tap comes at frame 641 and the run goes on to 1261, longer than a page lasts, so a
    // timer left over from page 10 would have had time to fire.
    openHelp(game, kFirstTap + 10 * 20 + 2 * kPageFrames);
    for (int i = 0; i < 10; ++i)
        game.script.push_back(tap(kFirstTap + i * 20, kOpenArea));
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_EQ(sceneNames(game.dump()), std::vector<std::string>{"MenuScene"});
}

TEST(HelpFlow, TheBackButtonClosesTheHelpFromAnyPage) {
    // Covers the first page, which needs no tap, the last one and some between.
    for (int page : {1, 2, 4, 7, 10}) {
        SCOPED_TRACE(page);
        // The back tap takes the slot of the next page tap: for page 7, six taps go from frame 461
        // to 561 and back comes at 581.
        int backAt = kFirstTap + (page - 1) * 20;
        FlowRun game;
        openHelp(game, backAt + 2 * kPageFrames);
        for (int i = 0; i < page - 1; ++i)
            game.script.push_back(tap(kFirstTap + i * 20, kOpenArea));
        game.script.push_back(dumpAt(backAt - 1, "before.json"));
        game.script.push_back(tap(backAt, kBackButton));
        // Two frames on, since a tap only takes effect when it ends, one frame after it began.
        game.script.push_back(dumpAt(backAt + 2, "after.json"));
        ASSERT_EQ(game.run(), 0) << game.errors();
        EXPECT_EQ(pageShown(game.dump("before.json")), page);
        EXPECT_EQ(sceneNames(game.dump("after.json")), std::vector<std::string>{"MenuScene"});
        // Timers of the closed help never reach the menu.
        EXPECT_EQ(sceneNames(game.dump()), std::vector<std::string>{"MenuScene"});
    }
}

// Place k belongs to page k + 4. Page 4 is tapped up at frame 501 and photographed at 520, just
// before the next tap at 521 brings in the second card.
TEST(HelpFlow, TheCardsFlyInOneByOneAndPileUpIntoTheSpread) {
    // Where pages 4 to 10 put their cards on a 1366 x 768 window: the centre plus an offset.
    const std::pair<int, int> places[7] = {{383, 444},  {983, 324}, {253, 304}, {563, 334},
                                           {1113, 464}, {803, 434}, {683, 384}};
    const std::pair<int, int> bare[2] = {{683, 650}, {60, 150}}; // no card ever lies here
    FlowRun game;
    openHelp(game, kFirstTap + 9 * 20 + 60);
    for (int i = 0; i < 9; ++i)
        game.script.push_back(tap(kFirstTap + i * 20, kOpenArea));
    // Each card has landed 0.3 s after its page began.
    game.script.push_back(std::to_string(kFirstTap + 2 * 20 + 19) + " screenshot {dir}/page4.png");
    // Page 10 is tapped up at frame 621, so by 651 its card, the last, has landed too.
    game.script.push_back(std::to_string(kFirstTap + 8 * 20 + 30) + " screenshot {dir}/page10.png");
    ASSERT_EQ(game.run(), 0) << game.errors();

    auto background = [](const engine::Image& image, std::pair<int, int> at) {
        // Places count y from the bottom and image rows from the top: y 444 is row 768 - 1 - 444 =
        // 323.
        const uint8_t* p = image.pixel(at.first, image.height - 1 - at.second);
        // The match is exact, so anything drawn over the point, even half transparent, counts as
        // covered.
        return p[0] == 236 && p[1] == 106 && p[2] == 167;
    };
    engine::Image page4, page10;
    std::string error;
    ASSERT_TRUE(engine::loadImageFile(game.path("page4.png"), page4, error)) << error;
    ASSERT_TRUE(engine::loadImageFile(game.path("page10.png"), page10, error)) << error;
    // The places are pixels at this window size only.
    ASSERT_EQ(page10.width, 1366);
    ASSERT_EQ(page10.height, 768);
    EXPECT_FALSE(background(page4, places[0])) << "the first card is not in its place";
    // From the second card on, every place must still be empty on page 4; this is what shows that
    // the cards come one by one.
    for (int i = 1; i < 7; ++i)
        EXPECT_TRUE(background(page4, places[i])) << "card " << i + 4 << " came early";
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(background(page10, places[i])) << "card " << i + 4 << " is missing";
    // The counter-check: if the background had changed colour, the seven checks above would pass
    // without a card, but these two would fail.
    for (auto at : bare)
        EXPECT_TRUE(background(page10, at)) << at.first << ", " << at.second;
}

} // namespace
