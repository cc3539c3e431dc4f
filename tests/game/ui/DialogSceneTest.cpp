/*
 * Checks the story dialog: the line a conversation opens with, how the speaker tag is split off,
 * and how taps, timers, speakers, balloon and music behave on screen. The table tests call static
 * functions and need no Director. Tests of the running scene go through open, then step virtual
 * time and read the dialog's state; a finished conversation must leave the menu with the level map
 * on top.
 */
#include "support/ScreenTest.h"

#include "ui/DialogScene.h"

using namespace engine;

namespace {

class DialogSceneTest : public ScreenTest {
  protected:
    // The empty scene stays at the bottom of the stack, which is why it heads the scene lists
    // expected below. One frame makes the pushed dialog current before top looks for it.
    DialogScene* open(int world, int level, bool after) {
        director().runWithScene(Scene::create().get());
        director().pushScene(DialogScene::scene(world, level, after).get());
        frames(1);
        return top<DialogScene>();
    }
};

TEST(DialogLines, ConversationsStartWhereTheLevelSays) {
    struct Case {
        int level;
        bool after;
        int first;
    };
    // Level 19 counts as 3: 2000 + 100 * 3 = 2300 before the level, and 10 more after it. Level 17
    // opens at a number of its own, 2150, yet closes at 2110, ten past the opening of level 1.
    const Case cases[] = {
        {3, false, 2300},
        {3, true, 2310},
        {19, false, 2300},
        {19, true, 2310}, // 16 apart share
        {17, false, 2150},
        {17, true, 2110},
        {1, false, 2100},
        // the finales: own openings, and the second round's own closing
        {16, false, 4200},
        {16, true, 2010},
        {32, false, 4300},
        {32, true, 4310},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogScene::firstLine(c.level, c.after), c.first) << c.level << c.after;
}

TEST(DialogLines, SpeakerTagsAreReadAndMalformedOnesGiveTheNarrator) {
    struct Case {
        const char* text;
        int code;
        const char* words; // after parsing, starting from "previous"
    };
    const Case cases[] = {
        {"<3>Magnificent, girls!", 3, "Magnificent, girls!"},
        {"<16>Some time later...", 16, "Some time later..."},
        {"<14>Loud and clear.", 14, "Loud and clear."},
        {"<0>Go!!", 0, "Go!!"},
        {"<1>ab", 16, "previous"}, // shorter than six characters
        {"<123>Too long a tag", 16, "previous"},
        {"<a>Letters are no speaker", 16, "previous"},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a malformed tag is seen to leave the words untouched. Its code,
        // 16, is also what a proper "<16>" gives.
        std::string words = "previous";
        EXPECT_EQ(DialogScene::parseSpeaker(c.text, words), c.code) << c.text;
        EXPECT_EQ(words, c.words) << c.text;
    }
}

TEST_F(DialogSceneTest, RewardsOfNewAchievementsAreAddedToTheWalletAndStored) {
    // The empty reward counts as 0, so 100 + 250 is paid on top of the 500 coins a fresh save
    // holds. Dropping the UserDefault instance makes the next read come from disk.
    EXPECT_EQ(DialogScene::payAchievementRewards({"100", "250", ""}), 350);
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(saved::get(saved::coins), 500 + 350);
}

TEST_F(DialogSceneTest, TapsMoveOnOneLineEachAndTimersOfPassedLinesDoNothing) {
    DialogScene* dialog = open(3, 3, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->lastLine(), 2300);
    EXPECT_EQ(dialog->speaker(), 3);
    EXPECT_EQ(dialog->getDescription(), "DialogScene");
    seconds(1);
    tap(500, 300); // t2301, at about 1 s: its timer runs out at about 6 s
    EXPECT_EQ(dialog->lastLine(), 2301);
    EXPECT_EQ(dialog->speaker(), 2);
    seconds(0.5);
    EXPECT_EQ(dialog->text()->getString(), "About time! I've been dying to smash something.");
    // 1 + 0.5 + 4.5 s less four frames stops just short of 6 s: the first line's timer has run
    // out, the second line's has not. The next second passes that one too.
    seconds(4.5 - 1.0 / 60 * 4); // past 5 s: the first line's timer asks for 2301 again
    EXPECT_EQ(dialog->lastLine(), 2301);
    seconds(1.0);
    EXPECT_EQ(dialog->lastLine(), 2302);
    EXPECT_EQ(dialog->speaker(), 4);
}

TEST_F(DialogSceneTest, SpeakersEnterAndLeaveAndTheBalloonMovesBesideThem) {
    DialogScene* dialog = open(2, 1, false); // t2100 professor, t2101 Amrel, t2102 Brambo
    Node* professor = dialog->container(3);
    ASSERT_NE(professor, nullptr);
    seconds(0.6);
    EXPECT_TRUE(professor->isVisible());
    EXPECT_EQ(professor->getPosition(), Vec2(0, 0));
    // The professor's balloon starts at a quarter of the window whatever his width; Amrel's is
    // pushed further right by half the width of her container.
    float halfBalloon = dialog->balloon()->getContentSize().width / 2;
    EXPECT_EQ(dialog->balloon()->getPosition(), Vec2(width() / 4 + halfBalloon, height() / 4));
    tap(500, 300);
    seconds(0.6);
    Node* amrel = dialog->container(0);
    ASSERT_NE(amrel, nullptr);
    EXPECT_TRUE(amrel->isVisible());
    EXPECT_EQ(professor->getOpacity(), 0);
    EXPECT_LT(professor->getPositionX(), 0); // back outside the window
    EXPECT_FLOAT_EQ(dialog->balloon()->getPositionX(),
                    width() / 4 + amrel->getContentSize().width / 2 + halfBalloon);
    tap(500, 300);
    seconds(0.6);
    EXPECT_FLOAT_EQ(dialog->balloon()->getPositionY(), height() / 4); // Brambo speaks from low down
}

TEST_F(DialogSceneTest, CheerFadesInBeforeALevelOnlyAndTheWorldSetsTheMusic) {
    Utils::sharedUtils()->heroine = 2;
    DialogScene* before = open(4, 12, false);
    seconds(1.5);
    auto words = texts(before);
    EXPECT_TRUE(has(words, "Smash 'em, Vondra!"));
    EXPECT_EQ(engine::AudioEngine::getInstance().currentMusic(), "metal-POL-cosmos-short.mp3");
    resetDirector();
    // Same world and level as before, but after the level the city music plays and the labels
    // directly under the dialog stay hidden.
    DialogScene* after = open(4, 12, true);
    seconds(1.5);
    EXPECT_EQ(engine::AudioEngine::getInstance().currentMusic(),
              "city-POL-hello-sunshine-short.mp3");
    for (auto& child : after->getChildren())
        if (auto* label = dynamic_cast<Label*>(child.get())) {
            EXPECT_FALSE(label->isVisible());
        }
}

TEST_F(DialogSceneTest, AfterAWonLevelTheLastLineLeadsToANewMenuWithTheLevelMap) {
    DialogScene* dialog = open(3, 3, true); // t2310..t2312, then no tag
    RefPtr<DialogScene> keep(dialog);       // read after the menu has replaced it
    // The dialog opens on 2310, so the three taps ask for 2311, 2312 and 2313; the last has no tag
    // and ends the conversation.
    for (int i = 0; i < 3; ++i) {
        tap(500, 300);
        frames(10);
    }
    EXPECT_TRUE(dialog->lastLine() >= 2313);
    frames(2);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Scene", "MenuScene", "LevelSelectionScene"}));
}

TEST_F(DialogSceneTest, AConversationWhoseFirstLineIsMissingEndsAtOnce) {
    ForceLanguage(0);
    // With the test's own directory as the one search path the opening line has no text. The
    // dialog may be gone at once, so the result of open is not used.
    engine::FileUtils::getInstance().setSearchPaths({dir + "/"}); // no text files at all
    open(1, 2, true);
    frames(2);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Scene", "MenuScene", "LevelSelectionScene"}));
}

} // namespace
