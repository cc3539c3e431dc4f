// The promoted-game button in the real program, with its feed served over HTTP on 127.0.0.1
// and time moved between launches with --wall-clock.
#include "FlowHarness.h"
#include "support/FeedServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

using feedtest::Answer;
using feedtest::FeedServer;
using feedtest::fixture;
using feedtest::kFeedPath;
using feedtest::readBytes;

namespace {

constexpr const char* kPage = "https://games.example/kiv";
constexpr int64_t kDefaultWallClock = 1767225600; // the harness's default start
constexpr int64_t kDay = 24 * 3600;
// The menu is up from about frame 205 and asks the feed at once. Headless frames run as fast
// as they can while the replies take real time, which on a busy machine has reached a few
// thousand frames; the runs leave ample room for them.
constexpr unsigned kFrames = 900;
constexpr int kTapFrame = 800;
// Inside a 16 x 16 icon whose top-right corner sits 15 points from the window's corner.
inline constexpr const char* kIconTap = "1343 745";

// Every answer here names the promoted game.
std::string feedBody(const std::string& url, const std::string& icon) {
    return feedtest::feedBody(url, icon, "Kiv");
}

// The game's seconds clock: whole seconds since 2000-01-01 00:00 local time.
int64_t lowres(int64_t unixSeconds) {
    std::tm start{};
    start.tm_year = 100;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    return unixSeconds - int64_t(std::mktime(&start));
}

class FeedFlow : public ::testing::Test {
  protected:
    FeedServer server;
    std::string iconA = fixture("icon_a.png");
    std::string iconB = fixture("icon_b.png");
    size_t seen = 0;

    void SetUp() override {
        ASSERT_TRUE(server.listening());
        ASSERT_FALSE(iconA.empty());
    }

    // One launch at `wallClock`, tapping the icon's place near the end; false unless the run
    // ended normally with its final dump.
    bool launch(FlowRun& game, int64_t wallClock) {
        game.frames = kFrames;
        game.args = {"--set",        "saved_accept=1",         "--feed-url", server.url(kFeedPath),
                     "--wall-clock", std::to_string(wallClock)};
        game.script = {std::to_string(kTapFrame) + " tap " + kIconTap};
        return game.run() == 0 && frameOf(game.dump()) >= 0 && game.dump().find("analytics");
    }
    // The requests made since the last call.
    std::vector<std::string> newRequests() {
        auto all = server.paths();
        std::vector<std::string> fresh(all.begin() + long(seen), all.end());
        seen = all.size();
        return fresh;
    }
};

TEST_F(FeedFlow, AcrossLaunchesTheFeedIsAskedOnlyWhenItMust) {
    server.answer(kFeedPath, {200, feedBody(kPage, server.url("/icon_a.png"))});
    server.answer("/icon_a.png", {200, iconA});
    FlowRun game;

    // First launch: feed and icon, then the button opens the page.
    ASSERT_TRUE(launch(game, kDefaultWallClock)) << game.errors();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{kFeedPath, "/icon_a.png"}));
    auto first = game.dump();
    EXPECT_EQ(savedString(first, "saved_kiv_icon_url"), game.path("icon.png"));
    EXPECT_EQ(savedString(first, "saved_kiv_url"), kPage);
    EXPECT_EQ(savedString(first, "saved_kiv_game"), "Kiv");
    int64_t firstUpdate = savedInt(first, "saved_kiv_last_update");
    EXPECT_GE(firstUpdate, lowres(kDefaultWallClock));
    EXPECT_LT(firstUpdate, lowres(kDefaultWallClock) + kFrames / 60);
    EXPECT_EQ(readBytes(game.path("icon.png")), iconA);
    EXPECT_TRUE(contains(hostCalls(first), std::string("openUrl ") + kPage));
    ASSERT_EQ(first.find("analytics")->size(), 1u);
    const auto& tapEvent = first.find("analytics")->items()[0];
    ASSERT_TRUE(tapEvent.find("name") && tapEvent.find("params") &&
                tapEvent.find("params")->find("name"));
    EXPECT_EQ(tapEvent.find("name")->asString(), "KivIcon2");
    EXPECT_EQ(tapEvent.find("params")->find("name")->asString(), kPage);

    // A day later: no request at all, and the saved icon still works.
    ASSERT_TRUE(launch(game, kDefaultWallClock + kDay)) << game.errors();
    EXPECT_TRUE(newRequests().empty());
    auto second = game.dump();
    EXPECT_EQ(savedInt(second, "saved_kiv_last_update"), firstUpdate);
    EXPECT_TRUE(contains(hostCalls(second), std::string("openUrl ") + kPage));

    // Six days later, the same icon: only the feed, and the update time renewed.
    ASSERT_TRUE(launch(game, kDefaultWallClock + 6 * kDay)) << game.errors();
    EXPECT_EQ(newRequests(), std::vector<std::string>{kFeedPath});
    EXPECT_GE(savedInt(game.dump(), "saved_kiv_last_update"), lowres(kDefaultWallClock + 6 * kDay));
    EXPECT_TRUE(contains(hostCalls(game.dump()), std::string("openUrl ") + kPage));

    // Twelve days: a new icon address is downloaded again.
    server.answer(kFeedPath, {200, feedBody(kPage, server.url("/icon_b.png"))});
    server.answer("/icon_b.png", {200, iconB});
    ASSERT_TRUE(launch(game, kDefaultWallClock + 12 * kDay)) << game.errors();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{kFeedPath, "/icon_b.png"}));
    EXPECT_EQ(readBytes(game.path("icon.png")), iconB);
}

TEST_F(FeedFlow, BadAnswersSaveNothingAndLeaveTheMenuRunning) {
    const std::string icon = server.url("/icon.png");
    struct Case {
        const char* what;
        Answer feed;
        bool iconAsked;
    } cases[] = {
        {"404", {404, feedBody(kPage, icon)}, false},
        {"500", {500, feedBody(kPage, icon)}, false},
        {"not JSON", {200, "<html>maintenance</html>"}, false},
        {"truncated", {.status = 200, .body = feedBody(kPage, icon), .sendOnly = 25}, false},
        {"over 64 KiB", {200, feedBody(kPage, icon) + std::string(70000, ' ')}, false},
        {"a server that never answers", {.status = 200, .silent = true}, false},
        {"url without icon", {200, std::string("{\"url\": \"") + kPage + "\"}"}, false},
        {"an icon that is not a picture", {200, feedBody(kPage, icon)}, true},
    };
    server.answer("/icon.png", {200, "<html>this is not a picture</html>"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(kFeedPath, c.feed);
        FlowRun game;
        ASSERT_TRUE(launch(game, kDefaultWallClock)) << game.errors();
        auto expected = std::vector<std::string>{kFeedPath};
        if (c.iconAsked)
            expected.push_back("/icon.png");
        EXPECT_EQ(newRequests(), expected); // once each: nothing loops
        auto dump = game.dump();
        EXPECT_EQ(frameOf(dump), int(kFrames)); // the frames kept stepping
        EXPECT_EQ(sceneNames(dump), std::vector<std::string>{"MenuScene"});
        EXPECT_TRUE(contains(labelTexts(dump), "PLAY"));
        EXPECT_EQ(savedString(dump, "saved_kiv_icon_url"), "");
        EXPECT_FALSE(std::filesystem::exists(game.path("icon.png")));
        EXPECT_FALSE(std::filesystem::exists(game.path("icon.png.part")));
        for (const auto& call : hostCalls(dump))
            EXPECT_EQ(call.rfind("openUrl", 0), std::string::npos) << call;
    }
}

} // namespace
