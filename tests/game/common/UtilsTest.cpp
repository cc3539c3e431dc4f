/*
 * Exercises the game's shared helpers: starting and stopping sound, refusing double taps, random
 * numbers, a coarse clock, debug lines and analytics events. Each test drives one helper through
 * the objects its fixture provides, which include a clock set by hand, a log that keeps its lines
 * and a host that records events. Results are read back from those objects or from the audio
 * engine, so no test waits for real time to pass.
 */
#include "support/GameTest.h"

#include "common/SavedKeys.h"

#include <cstdlib>
#include <ctime>
#include <set>

namespace {

class UtilsTest : public GameTest {
  protected:
    // Taken after the fixture's SetUp has made a fresh Utils.
    Utils& utils() { return *Utils::sharedUtils(); }
    // Bound when the fixture is constructed, before SetUp runs, so it is valid only as long as
    // SetUp keeps the same engine.
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
};

TEST_F(UtilsTest, AudioGateStopsNewSoundsButLeavesTheMusicPlaying) {
    EXPECT_TRUE(utils().playMusic("city-POL-hello-sunshine-short.mp3", false));
    EXPECT_EQ(audio.currentMusic(), "city-POL-hello-sunshine-short.mp3");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
    saved::set(saved::audioDisable, true);
    EXPECT_FALSE(utils().playSound("flap.ogg"));
    EXPECT_FALSE(utils().playMusic("win-POL-new-way-short.mp3", true));
    EXPECT_FALSE(utils().playWorldMusic(1));
    EXPECT_EQ(audio.currentMusic(), "city-POL-hello-sunshine-short.mp3");
    // A refused sound must leave no entry at all, not an entry with a count of zero.
    EXPECT_EQ(audio.effectPlayCounts().count("flap.ogg"), 0u);
    EXPECT_TRUE(utils().stopMusic()); // not gated
}

TEST_F(UtilsTest, WorldMusicOnlyForWorldsOneToFive) {
    utils().playWorldMusic(4);
    EXPECT_EQ(audio.currentMusic(), "metal-POL-cosmos-short.mp3");
    EXPECT_FALSE(utils().playWorldMusic(0));
    EXPECT_FALSE(utils().playWorldMusic(6));
    EXPECT_EQ(audio.currentMusic(), "metal-POL-cosmos-short.mp3");
}

TEST_F(UtilsTest, DoubleTapGuard) {
    struct Step {
        double advance;
        bool accepted;
    };
    // 50 ms refused, 150 ms after the first accepted; then the clock is set back: the first
    // tap after that is refused, the next is judged against the new time.
    const Step steps[] = {{0, true},     {0.05, false}, {0.10, true},
                          {-5.0, false}, {0.05, false}, {0.06, true}};
    // A tap refused for coming too soon doesn't move the reference time: the third tap is judged
    // 0.15 s after the first, not 0.10 s after the second. The tap after the clock went back does
    // move it, so the last one is judged at 0.05 + 0.06 = 0.11 s.
    for (const auto& step : steps) {
        time->advance(step.advance);
        EXPECT_EQ(utils().clickDelayer(), step.accepted) << "after advancing " << step.advance;
    }
}

TEST_F(UtilsTest, ThresholdIsTheSinglePrecisionTenth) {
    utils().clickDelayer();
    double first = utils().lastClickTime;
    // 0.1f is about 0.1000000015 as a double, so this step falls between the two readings of a
    // tenth.
    time->setWall(first + 0.1000000005); // above 0.1 in double, below 0.1f
    EXPECT_FALSE(utils().clickDelayer());
    time->setWall(first + 0.100002);
    EXPECT_TRUE(utils().clickDelayer());
}

TEST_F(UtilsTest, RandomValuesStayInTheHalfOpenRange) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(utils().randomValueBetween(1, 2), 1);
        // The upper bound is left out, so 4 must never appear, and 2000 draws over eight values
        // leave practically no chance of missing one. An empty range, 5 to 5, answers its lower
        // bound.
        seen.insert(utils().randomValueBetween(-4, 4));
    }
    EXPECT_EQ(seen, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(utils().randomValueBetween(5, 5), 5);
}

TEST_F(UtilsTest, LowresTimeCountsFromLocalMidnightOfTheYear2000) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    // POSIX zone strings count westward, so "CET-1" is one hour ahead of UTC and local midnight
    // comes 3600 s before the UTC one.
    setenv("TZ", "CET-1", 1);
    tzset();
    time->setWall(946684800.0 - 3600 + 10); // 2000-01-01 00:00:10 in UTC+1
    EXPECT_EQ(utils().lowresTime(), 10u);
    // The zone belongs to the whole process, so it is put back for later tests, and an unset
    // variable is kept apart from an empty one.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(UtilsTest, LowresTimeHoldsAClockBeyondTheYear9999AtItsLastSecond) {
    time->setWall(engine::kLatestWallClockSeconds);
    const uint64_t last = utils().lowresTime();
    EXPECT_GT(last, 252'000'000'000u); // about 8000 years of seconds
    for (double wall : {1e300, engine::kLatestWallClockSeconds + 1e6}) {
        time->setWall(wall);
        EXPECT_EQ(utils().lowresTime(), last) << wall;
    }
}

TEST_F(UtilsTest, DebugLineHasSecondsAndIsCutAt2000Bytes) {
    time->setWall(1767225600.25);
    Utils::DebugFile("hello %d", 42);
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines.back().message, "1767225600.250000> hello 42");
    std::string longText(5000, 'x');
    Utils::DebugFile("%s", longText.c_str());
    const std::string& line = log->lines.back().message;
    // The limit of 2000 bytes includes the closing zero, which leaves 1999 characters of message.
    // The time in front is not counted in it.
    EXPECT_EQ(line.size(), std::string("1767225600.250000> ").size() + 1999);
}

TEST_F(UtilsTest, AnalyticsReachTheHostInKeyOrder) {
    WrapperX::sharedWrapperX()->sendFlurry("LevelStart",
                                           {{"powerups", "3"}, {"coins", "1200"}, {"level", "4"}});
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].first, "LevelStart");
    EXPECT_EQ(host.events[0].second,
              (FullActivity::Parameters{{"coins", "1200"}, {"level", "4"}, {"powerups", "3"}}));
}

} // namespace
