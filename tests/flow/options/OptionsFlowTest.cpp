// The options screen in the real program: reached from the menu's bar, each button's effect
// in the saved state, the music and the host, the language cycle and the hidden first half
// second of a freshly built page.
#include "FlowHarness.h"
#include "MenuPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

using namespace menupaths;

// Button centres on a 1366 x 768 window: right column at 0.7 w, left at 0.3 w.
const std::string kSound = "956 598";
// The rows lie 75 apart, from 598 down to 148, and change sides each time: Language at 448 on the
// right, Terms at 373 on the left, Policy at 298 on the right.
const std::string kTutorial = "410 523";
const std::string kLanguage = "956 448";
const std::string kPolicy = "956 298";
const std::string kTerms = "410 373";
const std::string kInvite = "410 223";
const std::string kMoreGames = "956 148";
const std::string kAccessibility = "1291 706"; // the forward arrow, top right
// The accessibility page's switches, alternating right and left from the top.
const std::string kToggleFlight = "956 598";
// The three switches lie where Sound, Tutorial and Language lie on the first page, so a tap before
// the page has changed would hit those instead.
const std::string kSlowerGame = "410 523";
const std::string kReducedMotion = "956 448";
// Every button is in place 2 s after the page was built (the last waits 1.7 s, then 0.3 s),
// with room for the slide-in.
constexpr int kSettled = kOptionsOpen + 170;
constexpr const char* kMenuMusic = "city-POL-hello-sunshine-short.mp3";

// The name a language's own text file gives it (t1132).
std::string languageName(const std::string& file) {
    // Reads the asset file itself, so the expected name follows the translation. A file that
    // cannot be opened leaves the text empty and ends in the empty result below.
    std::ifstream in(std::string(SKYVANE_ASSET_DIR) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    // The match points into this string, so it needs a name and must live until match[1] has been
    // copied out.
    std::string all = text.str();
    if (std::regex_search(all, match, std::regex("\"t1132\" = \"([^\"]*)\"")))
        return match[1];
    return "";
}

// Sets the arguments and the script afresh; tests add their own lines after this call. The screen
// is built at frame 421 and kSettled is frame 591.
void openOptions(FlowRun& game, unsigned frames) {
    game.frames = frames;
    game.args = {"--set", "saved_accept=1"};
    game.script = {tap(kBarTap, kOptionsButton)};
}

TEST(OptionsFlow, OpensFromTheMenuWithItsControlsAndBackReturns) {
    FlowRun game;
    openOptions(game, kSettled + 60);
    game.script.push_back(dumpAt(kSettled, "open.json"));
    game.script.push_back(tap(kSettled + 10, kBackButton));
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto open = game.dump("open.json");
    EXPECT_EQ(sceneNames(open), (std::vector<std::string>{"MenuScene", "OptionsScene"}));
    auto labels = labelTexts(open);
    for (const char* word : {"OPTIONS", "Audio ON", "Tutorial ON", "English", "Policy", "Terms",
                             "Invite", "More Games"})
        EXPECT_TRUE(contains(labels, word)) << word;
    // Each setting has a pair of labels of which only one may show, so the absence of the other
    // half is checked as well.
    EXPECT_FALSE(contains(labels, "Audio OFF"));
    EXPECT_FALSE(contains(labels, "Tutorial OFF"));
    EXPECT_EQ(sceneNames(game.dump()), std::vector<std::string>{"MenuScene"});
}

TEST(OptionsFlow, TheAddressButtonsAndInviteGoToTheHost) {
    FlowRun game;
    openOptions(game, kSettled + 60);
    // Only the first element names std::pair; it sets the type for the bare braces after it. The
    // taps follow each other at frames 591, 601, 611 and 621.
    for (auto [i, where] : {std::pair{0, kPolicy}, {1, kTerms}, {2, kMoreGames}, {3, kInvite}})
        game.script.push_back(tap(kSettled + 10 * i, where));
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto calls = hostCalls(game.dump());
    // The host was already called during the start and the menu, so only the last four calls are
    // compared. The minimum keeps the step back inside the list when there are fewer, and the
    // comparison then fails in the ordinary way.
    std::vector<std::string> pages(calls.end() - std::min<long>(4, long(calls.size())),
                                   calls.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"openUrl https://skyvane.org/privacy",
                                               "openUrl https://skyvane.org/terms",
                                               "openUrl https://skyvane.org/games", "invite"}));
}

TEST(OptionsFlow, SoundOffStopsTheMenuMusicAtOnceAndOnRestartsIt) {
    FlowRun game;
    // Tap at 591, dumps at 590 and 592: the music has a single frame to stop. The second tap at
    // 611 and its dump at 612 ask the same of the restart.
    openOptions(game, kSettled + 60);
    game.script.push_back(dumpAt(kSettled - 1, "before.json"));
    game.script.push_back(tap(kSettled, kSound));
    game.script.push_back(dumpAt(kSettled + 1, "off.json"));
    game.script.push_back(tap(kSettled + 20, kSound));
    game.script.push_back(dumpAt(kSettled + 21, "on.json"));
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_EQ(music(game.dump("before.json")), kMenuMusic);
    auto off = game.dump("off.json");
    EXPECT_EQ(music(off), "");
    // The last argument is the opposite of the value expected, here and in the other savedBool
    // checks, so falling back on it would fail the check.
    EXPECT_TRUE(savedBool(off, "audio_disable", false));
    EXPECT_TRUE(contains(labelTexts(off), "Audio OFF"));
    EXPECT_FALSE(contains(labelTexts(off), "Audio ON"));
    auto on = game.dump("on.json");
    EXPECT_EQ(music(on), kMenuMusic);
    EXPECT_FALSE(savedBool(on, "audio_disable", true));
    EXPECT_TRUE(contains(labelTexts(on), "Audio ON"));
}

TEST(OptionsFlow, SoundOnStartsTheMenuMusicWhenTheGameBeganSilent) {
    FlowRun game;
    openOptions(game, kSettled + 30);
    // Added to the arguments and not assigned, so that the accepted terms from openOptions stay.
    game.args.insert(game.args.end(), {"--set", "audio_disable=true"});
    game.script.push_back(dumpAt(kSettled - 1, "before.json"));
    game.script.push_back(tap(kSettled, kSound));
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto before = game.dump("before.json");
    // No music has played in this run yet, so the tap must start the track and cannot rely on one
    // that was stopped.
    EXPECT_EQ(music(before), "");
    EXPECT_TRUE(contains(labelTexts(before), "Audio OFF"));
    EXPECT_EQ(music(game.dump()), kMenuMusic);
}

TEST(OptionsFlow, TheTutorialPairFlipsTheSetting) {
    FlowRun game;
    openOptions(game, kSettled + 60);
    game.script.push_back(tap(kSettled, kTutorial));
    game.script.push_back(dumpAt(kSettled + 1, "off.json"));
    // The second tap has no dump of its own; the final state shows its effect.
    game.script.push_back(tap(kSettled + 20, kTutorial));
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto off = game.dump("off.json");
    EXPECT_TRUE(savedBool(off, "tut_disable", false));
    EXPECT_TRUE(contains(labelTexts(off), "Tutorial OFF"));
    EXPECT_FALSE(contains(labelTexts(off), "Tutorial ON"));
    auto on = game.dump();
    EXPECT_FALSE(savedBool(on, "tut_disable", true));
    EXPECT_TRUE(contains(labelTexts(on), "Tutorial ON"));
}

TEST(OptionsFlow, TheAccessibilityPageFlipsEachSwitchAndLeadsBackToTheOptions) {
    // Frame 681, one and a half seconds after the arrow was tapped.
    constexpr int kPageSettled = kSettled + 90;
    FlowRun game;
    openOptions(game, kPageSettled + 60);
    // One switch starts on and the other two off, so flipping is tested in both directions.
    game.args.insert(game.args.end(), {"--set", "saved_slow_game=true"});
    game.script.push_back(tap(kSettled, kAccessibility));
    game.script.push_back(dumpAt(kPageSettled - 1, "page.json"));
    for (auto [i, where] : {std::pair{0, kToggleFlight}, {1, kSlowerGame}, {2, kReducedMotion}})
        game.script.push_back(tap(kPageSettled + 10 * i, where));
    // The third switch is tapped at kPageSettled + 20, so this is one frame after it.
    game.script.push_back(dumpAt(kPageSettled + 21, "flipped.json"));
    game.script.push_back(tap(kPageSettled + 30, kBackButton));
    game.script.push_back(dumpAt(kPageSettled + 31, "back.json"));
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto page = labelTexts(game.dump("page.json"));
    for (const char* word :
         {"ACCESSIBILITY", "Toggle flight OFF", "Slower game ON", "Reduced motion OFF"})
        EXPECT_TRUE(contains(page, word)) << word;
    // The first page must be gone and not merely covered by the new one.
    EXPECT_FALSE(contains(page, "Policy"));
    auto flipped = game.dump("flipped.json");
    EXPECT_TRUE(savedBool(flipped, "saved_toggle_flight", false));
    EXPECT_FALSE(savedBool(flipped, "saved_slow_game", true));
    EXPECT_TRUE(savedBool(flipped, "saved_reduced_motion", false));
    for (const char* word : {"Toggle flight ON", "Slower game OFF", "Reduced motion ON"})
        EXPECT_TRUE(contains(labelTexts(flipped), word)) << word;
    auto back = game.dump("back.json");
    // Accessibility is a page inside OptionsScene: its back button leads to the first page and
    // leaves the scene list as it was, where the same button on the first page closes the scene.
    EXPECT_EQ(sceneNames(back), (std::vector<std::string>{"MenuScene", "OptionsScene"}));
    // The title can be looked for one frame after the tap; the buttons of a freshly built page
    // stay hidden for half a second.
    EXPECT_TRUE(contains(labelTexts(back), "OPTIONS"));
    EXPECT_FALSE(contains(labelTexts(back), "ACCESSIBILITY"));
}

TEST(OptionsFlow, EightLanguageTapsFromEnglishPassEveryLanguageOnceAndComeBack) {
    // What each tap should store, with the text file of that language. The run starts in English,
    // so the first tap gives 2 and the eighth comes back to 0; the numbers follow the order of the
    // cycle and are not consecutive.
    const std::pair<int, const char*> cycle[] = {
        {2, "Localized_fr"},  {3, "Localized_it"}, {4, "Localized_de"},  {5, "Localized_sp"},
        {11, "Localized_pt"}, {7, "Localized_ru"}, {12, "Localized_ar"}, {0, "Localized_en"}};
    // The page is rebuilt after each tap; the language button is back in place 1.2 s later.
    constexpr int kGap = 90;
    FlowRun game;
    // 591 + 720 + 10 = 1321 frames, ending after the last dump at 1310.
    openOptions(game, kSettled + 8 * kGap + 10);
    for (int i = 0; i < 8; ++i) {
        game.script.push_back(tap(kSettled + i * kGap, kLanguage));
        // Dumped in the last frame before the next tap, when the new page has long settled: the
        // fourth tap is at 861, its dump at 950 and the fifth tap at 951.
        game.script.push_back(
            dumpAt(kSettled + i * kGap + kGap - 1, "lang" + std::to_string(i) + ".json"));
    }
    ASSERT_EQ(game.run(), 0) << game.errors();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(cycle[i].second);
        auto dump = game.dump("lang" + std::to_string(i) + ".json");
        EXPECT_EQ(savedInt(dump, "saved_language"), cycle[i].first);
        std::string name = languageName(cycle[i].second);
        // An empty name means the file or its entry was not found, and the label check below would
        // then say nothing about the language.
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(contains(labelTexts(dump), name)) << name;
        // Rebuilding the page must not push a second OptionsScene.
        EXPECT_EQ(sceneNames(dump), (std::vector<std::string>{"MenuScene", "OptionsScene"}));
    }
    // Only the rebuilt page is on screen: one language button, one title.
    auto last = labelTexts(game.dump("lang7.json"));
    EXPECT_EQ(std::count(last.begin(), last.end(), "English"), 1);
    EXPECT_EQ(std::count(last.begin(), last.end(), "OPTIONS"), 1);
}

TEST(OptionsFlow, ALanguageOutsideTheCycleGivesEnglishAfterOneTap) {
    struct Case {
        std::vector<std::string> args;
        // 6 and 9 do not occur in the cycle above, while 12 is its last step before English. All
        // three must give 0 after one tap, whether the language came from the device or from the
        // store.
        const char* what;
    } cases[] = {{{"--language", "6"}, "device language 6"},
                 {{"--set", "saved_language=12"}, "Arabic"},
                 {{"--set", "saved_language=9"}, "stored 9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlowRun game;
        openOptions(game, kSettled + 90);
        // Each case starts the game anew with its own setting, next to the accepted terms.
        game.args.insert(game.args.end(), c.args.begin(), c.args.end());
        game.script.push_back(tap(kSettled, kLanguage));
        ASSERT_EQ(game.run(), 0) << game.errors();
        auto dump = game.dump();
        EXPECT_EQ(savedInt(dump, "saved_language"), 0);
        EXPECT_TRUE(contains(labelTexts(dump), "English"));
    }
}

TEST(OptionsFlow, ATapInTheFirstHalfSecondOfAPageDoesNothing) {
    // A language change builds the page again; its back button is in place at once, but the
    // menu holding it stays hidden for 0.5 s.
    FlowRun early;
    // The language tap at 591 rebuilds the page and the back tap at 611 comes 20 frames later,
    // inside the 30 hidden ones. The run ends at 651, late enough for a wrongly accepted tap to
    // show.
    openOptions(early, kSettled + 60);
    early.script.push_back(tap(kSettled, kLanguage));
    early.script.push_back(dumpAt(kSettled + 2, "rebuilt.json"));
    early.script.push_back(tap(kSettled + 20, kBackButton));
    ASSERT_EQ(early.run(), 0) << early.errors();
    auto rebuilt = labelTexts(early.dump("rebuilt.json"));
    EXPECT_FALSE(contains(rebuilt, "Policy")) << "the buttons show before the half second is over";
    EXPECT_EQ(sceneNames(early.dump()), (std::vector<std::string>{"MenuScene", "OptionsScene"}));

    // The same button at the same place, but 40 frames after the rebuild, does close the screen.
    // This shows that the early tap failed for its time and not for its position.
    FlowRun late;
    openOptions(late, kSettled + 60);
    late.script.push_back(tap(kSettled, kLanguage));
    late.script.push_back(tap(kSettled + 40, kBackButton));
    ASSERT_EQ(late.run(), 0) << late.errors();
    EXPECT_EQ(sceneNames(late.dump()), std::vector<std::string>{"MenuScene"});
}

} // namespace
