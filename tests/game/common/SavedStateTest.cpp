/*
 * Checks what settings read as before anything is stored, and that flushed values come back
 * through a newly made store.
 */
#include "support/GameTest.h"

#include "common/SavedKeys.h"

namespace {

class SavedStateTest : public GameTest {};

// Reading must answer the default without storing it, or the last check would find entries.
TEST_F(SavedStateTest, FreshInstallationDefaults) {
    EXPECT_EQ(saved::get(saved::coins), 500);
    EXPECT_EQ(saved::get(saved::levels), 0);
    EXPECT_EQ(saved::get(saved::powerups), 0);
    EXPECT_EQ(saved::get(saved::language), -1);
    EXPECT_EQ(saved::get(saved::accept), 0);
    EXPECT_FALSE(saved::get(saved::audioDisable));
    EXPECT_FALSE(saved::get(saved::tutDisable));
    EXPECT_EQ(saved::get(saved::kivUrl), "");
    EXPECT_TRUE(engine::UserDefault::getInstance().allEntries().empty()); // nothing written yet
}

TEST_F(SavedStateTest, FlushedValuesSurviveReopening) {
    saved::set(saved::coins, 420);
    saved::set(saved::tutDisable, true);
    saved::set(saved::kivGame, "Cloud Hopper");
    saved::flush();
    // The next read has to create the instance again, so the values can't come from the old one's
    // memory.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(saved::get(saved::coins), 420);
    EXPECT_TRUE(saved::get(saved::tutDisable));
    EXPECT_EQ(saved::get(saved::kivGame), "Cloud Hopper");
}

} // namespace
