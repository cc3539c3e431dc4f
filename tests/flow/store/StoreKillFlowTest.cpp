// Purchases in the real program killed at random moments: whatever moment the kill falls on,
// the store holds a wallet and a stock that agree.
#include "FlowHarness.h"

#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPrice = 1000;
constexpr int kStartingGems = 1'000'000;
constexpr int kPurchases = 900;
constexpr int kGames = 20;
// The kill falls this long after the first purchase, well inside the purchases that follow.
constexpr auto kLatestKill = std::chrono::milliseconds(400);

// The store (SHOP at frame 420), then Atomic and Yes as fast as touches go: the box's release
// opens the dialog and Yes is pressed in the same frame, so a purchase takes two frames.
// "buying.json" tells the test the first purchase is through.
std::vector<std::string> buyingScript() {
    std::vector<std::string> lines = {"420 tap 683 264", "482 dump {dir}/buying.json"};
    for (int i = 0, f = 480; i < kPurchases; ++i, f += 2) {
        lines.push_back(std::to_string(f) + " down 227 400");
        lines.push_back(std::to_string(f + 1) + " up 227 400");
        lines.push_back(std::to_string(f + 1) + " down 300 192");
        lines.push_back(std::to_string(f + 2) + " up 300 192");
    }
    return lines;
}

struct KilledGame {
    std::unique_ptr<FlowRun> run = std::make_unique<FlowRun>();
    pid_t pid = -1;
    std::optional<Clock::time_point> killAt;
    bool killed = false;
};

TEST(StoreKills, APurchaseKilledAtAnyMomentChargesExactlyThePriceOfTheGadgetsGained) {
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> delayMs(0, int(kLatestKill.count()));
    std::vector<KilledGame> games(kGames);
    for (auto& game : games) {
        game.run->args = {"--set", "saved_accept=1", "--set",
                          "saved_coins=" + std::to_string(kStartingGems)};
        game.run->frames = 1'000'000; // never ends by itself
        game.run->script = buyingScript();
        game.pid = game.run->start();
        ASSERT_GT(game.pid, 0);
    }
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    for (size_t left = games.size(); left > 0 && Clock::now() < giveUp;) {
        for (auto& game : games) {
            if (game.killed)
                continue;
            if (!game.killAt && std::filesystem::exists(game.run->path("buying.json")))
                game.killAt = Clock::now() + std::chrono::milliseconds(delayMs(random));
            if (game.killAt && Clock::now() >= *game.killAt) {
                ::kill(game.pid, SIGKILL);
                game.killed = true;
                --left;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    int bought = 0;
    for (auto& game : games) {
        if (!game.killed)
            ::kill(game.pid, SIGKILL);
        EXPECT_EQ(game.run->finish(game.pid), 128 + SIGKILL) << game.run->errors();
        ASSERT_TRUE(game.killed) << "the first purchase never came through";
        engine::UserDefault store(game.run->path("UserDefault.sqlite"));
        int gadgets = store.getIntegerForKey("saved_atomic", 0);
        int spent = kStartingGems - store.getIntegerForKey("saved_coins", 500);
        EXPECT_EQ(spent, kPrice * gadgets) << gadgets << " gadgets";
        bought += gadgets;
    }
    std::printf("%d games killed while buying, %d gadgets bought in all\n", kGames, bought);
}

} // namespace
