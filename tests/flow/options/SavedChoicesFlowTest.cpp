// The options' choices reach the store file at once: committed in the frame of the tap and
// found by the next launch. A dump's "saved" map also shows values not yet flushed, so the
// file itself is read.
#include "FlowHarness.h"
#include "MenuPaths.h"

#include <gtest/gtest.h>

namespace {

using namespace menupaths;

constexpr int kSettled = kOptionsOpen + 170; // every button in place

TEST(SavedChoicesFlow, EachOptionsChoiceIsInTheStoreFileRightAfterTheTapAndAfterTheQuit) {
    struct Case {
        const char* button;
        const char* where;
        const char* key;
        engine::StoredValue value;
    };
    const Case cases[] = {
        {"tutorial", "410 523", "tut_disable", true},
        {"sound", "956 598", "audio_disable", true},
        {"language", "956 448", "saved_language", int32_t(2)}, // English to French
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FlowRun game;
        game.frames = kSettled + 10;
        game.args = {"--set", "saved_accept=1"};
        game.script = {std::to_string(kBarTap) + " tap " + kOptionsButton,
                       std::to_string(kSettled) + " tap " + c.where,
                       std::to_string(kSettled + 1) + " dump {dir}/after.json"};
        ASSERT_EQ(game.run(), 0) << game.errors();
        EXPECT_EQ(unsavedKeys(game.dump("after.json")), std::vector<std::string>{});
        auto stored = game.storeFile();
        ASSERT_TRUE(stored.count(c.key)) << "not in the store file after the quit";
        EXPECT_EQ(stored.at(c.key), c.value);
    }
}

} // namespace
