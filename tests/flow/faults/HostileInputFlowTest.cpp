// The real program given what a careless user or an attacker would give it: relative
// directories, values at the ends of their range, and a feed server that tries to forge log
// lines. It must play on as usual, keep every count in range and keep each log line one line.
#include "FlowHarness.h"
#include "LogLines.h"
#include "support/FeedServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using feedtest::feedBody;
using feedtest::FeedServer;
using feedtest::fixture;
using feedtest::kFeedPath;
using feedtest::readBytes;

// The menu asks the feed as soon as it is up; the icon sits in the top right corner.
constexpr unsigned kFeedFrames = 900;
constexpr const char* kIconTap = "800 tap 1343 745";
constexpr int kLaterLaunch = 1767225600 + 24 * 3600; // a day after the harness's default start
constexpr const char* kForged = "E/forged:";

std::string relativeToHere(const std::string& path) {
    return fs::relative(path, fs::current_path()).string();
}

// Lines of a log that begin as a line of the log's own would, but came from outside.
std::vector<std::string> forgedLines(const std::string& log) {
    std::vector<std::string> forged;
    for (const auto& line : loglines::linesOf(log))
        if (line.rfind(kForged, 0) == 0 || line.rfind("forged", 0) == 0)
            forged.push_back(line);
    return forged;
}

TEST(HostileInputFlow,
     WithRelativeDirectoriesTheLabelsHaveTheirFontAndTheIconIsKeptAcrossLaunches) {
    FeedServer server;
    ASSERT_TRUE(server.listening());
    server.answer(kFeedPath, {200, feedBody("https://games.example/kiv", server.url("/icon.png"))});
    server.answer("/icon.png", {200, fixture("icon_a.png")});

    FlowRun game;
    game.frames = kFeedFrames;
    const std::vector<std::string> relative = {"--assets",   relativeToHere(SKYVANE_ASSET_DIR),
                                               "--data-dir", relativeToHere(game.dir()),
                                               "--set",      "saved_accept=1",
                                               "--feed-url", server.url(kFeedPath)};
    ASSERT_NE(relative[1].front(), '/');
    game.args = relative;
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_TRUE(loglines::linesNaming(game.errors(), "font").empty()) << game.errors();
    EXPECT_TRUE(loglines::linesNaming(game.errors(), "not found").empty()) << game.errors();
    EXPECT_EQ(server.paths(), (std::vector<std::string>{kFeedPath, "/icon.png"}));

    // The next launch shows the saved icon: nothing is asked for and its path stays saved.
    game.args.insert(game.args.end(), {"--wall-clock", std::to_string(kLaterLaunch)});
    ASSERT_EQ(game.run(), 0) << game.errors();
    EXPECT_EQ(server.paths().size(), 2u) << "the icon was downloaded again";
    EXPECT_EQ(savedString(game.dump(), "saved_kiv_icon_url"), game.path("icon.png"));
}

TEST(HostileInputFlow, APurchaseAtTheTopOfTheStockKeepsTheStockThere) {
    FlowRun game;
    game.args = {"--set", "saved_accept=1",         "--set", "saved_coins=2500",
                 "--set", "saved_atomic=2147483647"};
    game.frames = 540;
    game.script = {"420 tap 683 264", // SHOP
                   "480 tap 227 400", // the Atomic box
                   "510 tap 300 192", // Yes
                   "530 dump {dir}/bought.json"};
    ASSERT_EQ(game.run(), 0) << game.errors();
    auto bought = game.dump("bought.json");
    EXPECT_EQ(savedInt(bought, "saved_coins"), 1500);
    EXPECT_EQ(savedInt(bought, "saved_atomic"), 2147483647);
    EXPECT_TRUE(contains(labelTexts(bought), "x2147483647"));
}

TEST(HostileInputFlow, OutOfRangeOptionsStopTheProgramWithStatusTwoAndOneMessage) {
    for (const char* option : {"--wall-clock", "--ad-latency"}) {
        FlowRun game;
        game.args = {option, "1e300"};
        EXPECT_EQ(game.run(), 2) << option;
        EXPECT_EQ(
            loglines::linesNaming(game.errors(), std::string("bad value for ") + option).size(), 1u)
            << game.errors();
    }
}

TEST(HostileInputFlow, AFeedCannotForgeLinesOfTheLogOrTheHostLog) {
    FeedServer server;
    ASSERT_TRUE(server.listening());
    const std::string icon = server.url("/icon.png");
    server.answer("/icon.png", {200, fixture("icon_a.png")});
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        // Not JSON, but logged before it is parsed.
        {"a raw line break in the body",
         feedBody("https://games.example/kiv", icon) + "\nE/forged: the feed says hi"},
        // Valid JSON: the page address itself holds the line break, and the host refuses it.
        {"an escaped line break in the page address",
         feedBody("https://games.example/kiv\\nforged opened https://evil.example", icon)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(kFeedPath, {200, c.body});
        FlowRun game;
        game.frames = kFeedFrames;
        game.args = {"--set", "saved_accept=1", "--feed-url", server.url(kFeedPath)};
        game.script = {kIconTap};
        ASSERT_EQ(game.run(), 0) << game.errors();
        EXPECT_FALSE(loglines::linesNaming(game.errors(), "forged").empty())
            << "the feed was not logged at all";
        EXPECT_TRUE(forgedLines(game.errors()).empty()) << game.errors();
        EXPECT_TRUE(forgedLines(readBytes(game.path("host.log"))).empty())
            << readBytes(game.path("host.log"));
    }
}

} // namespace
