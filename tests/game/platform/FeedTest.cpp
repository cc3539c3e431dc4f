// The cross-promotion feed against a real HTTP server on 127.0.0.1: when the menu asks, what
// is fetched, what is saved, and that nothing from a bad answer reaches the disk or the menu.
#include "support/FeedServer.h"
#include "support/GameTest.h"

#include "common/LaunchOptions.h"
#include "common/SavedKeys.h"
#include "engine/backend/ImageCodec.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/io/HttpClient.h"
#include "engine/scene/Menu.h"
#include "ui/PromotedGame.h"

#include <chrono>
#include <filesystem>
#include <thread>

using feedtest::Answer;
using feedtest::feedBody;
using feedtest::FeedServer;
using feedtest::fixture;
using feedtest::kFeedPath;
using feedtest::readBytes;

namespace {

constexpr const char* kSentinel = "/sentinel";
// 518400 seconds, one day past the five-day limit of 432000, so a record of this age is due for a
// refresh.
constexpr int32_t kSixDays = 6 * 24 * 3600;

// Each test gets its own server, whose address becomes the game's feed address. Tests set the
// answers by path, start the game's code, call settle() and then compare the requests the server
// saw with the saved keys and the icon file. `announced` counts the events that tell the menu
// about an update.
class FeedTest : public GameTest {
  protected:
    FeedServer server;
    std::string iconA = fixture("icon_a.png");
    std::string iconB = fixture("icon_b.png");
    int announced = 0;
    engine::RefPtr<engine::MenuItemSprite> button;
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    engine::RefPtr<engine::Node> listenerOwner = engine::Node::create();

    void SetUp() override {
        // The base class goes first because the launch options and the saved keys used below
        // belong to the game state it prepares.
        GameTest::SetUp();
        ASSERT_TRUE(server.listening());
        // An unreadable fixture would be an empty string, and comparisons of the icon's bytes
        // would then mean little.
        ASSERT_FALSE(iconA.empty());
        ASSERT_FALSE(iconB.empty());
        server.answer(kSentinel, {200, "ok"});
        launchOptions().feedUrl = server.url(kFeedPath);
        engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
            "notif_update_kiv_icon", [this](engine::EventCustom*) { ++announced; },
            listenerOwner.get());
    }

    // The game's requests, without the test's own sentinels.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (auto& p : server.paths())
            if (p != kSentinel)
                out.push_back(p);
        return out;
    }

    // Lets every reply arrive and be handled, including requests made by handlers. The client
    // works through its queue in order, so when a sentinel queued after the game's requests
    // comes back, their replies have been handled; rounds go on while handlers send more.
    // The round limit only keeps a looping feed from hanging the suite.
    void settle(int maxRounds = 8) {
        // Traced for a feed that leads to an icon: the first round sees one request, the second
        // sees two because the feed's handler sent another, and the third sees two again and
        // stops. If nothing was asked, the first round already finds 0 and returns.
        size_t seen = 0;
        for (int round = 0; round < maxRounds; ++round) {
            bool back = false;
            engine::HttpRequest sentinel;
            sentinel.url = server.url(kSentinel);
            sentinel.tag = "sentinel";
            engine::HttpClient::getInstance().send(
                sentinel, [&](const engine::HttpResponse&) { back = true; });
            auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!back && std::chrono::steady_clock::now() < giveUp) {
                // Replies are handed over through the main-thread queue, so without draining it
                // here no handler, not even the sentinel's, would run.
                engine::MainThreadQueue::shared().drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(back) << "the HTTP client never answered";
            size_t now = requests().size();
            if (now == seen)
                return;
            seen = now;
        }
    }

    std::string iconFile() const { return dir + "/icon.png"; }

    // A previous successful update: page, icon address and file, `age` seconds ago.
    void savePreviousUpdate(const std::string& icon, const std::string& bytes, int32_t age) {
        // kivIcon holds the web address the picture came from, while kivIconUrl holds the path of
        // the local file. The game compares the first with the feed and loads the second, so tests
        // must not swap them. A negative age puts the stamp in the future.
        iotestWrite(iconFile(), bytes);
        saved::set(saved::kivUrl, "https://games.example/old");
        saved::set(saved::kivIcon, icon);
        saved::set(saved::kivIconUrl, iconFile());
        saved::set(saved::kivLastUpdate, int32_t(Utils::sharedUtils()->lowresTime()) - age);
        saved::flush();
    }
    // Kept as a void helper because ASSERT_TRUE can only be used in functions that return nothing.
    static void iotestWrite(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size()));
    }
    // Finds files in the save directory whose names start with "icon" other than the finished one,
    // such as a partial download that was not removed.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            if (name.rfind("icon", 0) == 0 && name != "icon.png")
                names.push_back(name);
        }
        return names;
    }
    // Passes the fixture's own button each time, so a repeated call refreshes that button. To
    // imitate a newly opened menu, a test resets both `button` and `menu`. The result is null when
    // there is no icon to show.
    engine::MenuItemSprite* showIcon() { return PromotedGame::addKIVIcon(menu.get(), button, {}); }
    // The picture inside the shown button's square.
    engine::Node* shownPicture() const {
        // The button's normal image is the fixed square, and the picture is its first child. Null
        // stands for no button or an empty square.
        engine::Node* square = button ? button->getNormalImage() : nullptr;
        return square && !square->getChildren().empty() ? square->getChildren().front().get()
                                                        : nullptr;
    }
};

TEST_F(FeedTest, FirstLaunchFetchesTheFeedAndTheIconAndAnnouncesIt) {
    server.answer(kFeedPath,
                  {200, feedBody("https://games.example/kiv", server.url("/icon_a.png"), "Kiv")});
    server.answer("/icon_a.png", {200, iconA});
    // Nothing is saved yet, so this call shows no button and sends the feed request instead.
    EXPECT_EQ(showIcon(), nullptr);
    settle();
    EXPECT_EQ(requests(), (std::vector<std::string>{kFeedPath, "/icon_a.png"}));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(readBytes(iconFile()), iconA);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(saved::get(saved::kivUrl), "https://games.example/kiv");
    EXPECT_EQ(saved::get(saved::kivIcon), server.url("/icon_a.png"));
    EXPECT_EQ(saved::get(saved::kivGame), "Kiv");
    EXPECT_EQ(saved::get(saved::kivIconUrl), iconFile());
    EXPECT_EQ(saved::get(saved::kivLastUpdate), int32_t(Utils::sharedUtils()->lowresTime()));
    EXPECT_TRUE(logged("Save " + iconFile()));

    // The menu's answer to the announcement: the saved picture on its button.
    ASSERT_NE(showIcon(), nullptr);
    ASSERT_NE(shownPicture(), nullptr);
    // icon_a.png is 16 wide and icon_b.png is 24, which lets the tests tell by width which picture
    // is on the button.
    EXPECT_EQ(shownPicture()->getContentSize().width, 16);
    // The update has just been stamped, so showing the icon adds no third request.
    EXPECT_EQ(requests().size(), 2u);
}

TEST_F(FeedTest, TheMenuAsksTheFeedOnlyWithoutAnIconOrAfterFiveDays) {
    // A failing feed leaves the saved state alone, so each time the menu asks it costs exactly one
    // request and no icon download follows.
    server.answer(kFeedPath, {500, ""});
    struct Case {
        bool iconRecorded;
        int64_t age; // seconds since the last update; negative: the clock went back
        bool asks;
    } cases[] = {
        {false, 0, true},     {true, 0, false},  {true, 432000, false},
        {true, 432001, true}, {true, -60, true},
    };
    size_t asked = 0;
    for (const auto& c : cases) {
        savePreviousUpdate("https://cdn.example/a.png", iconA, int32_t(c.age));
        // savePreviousUpdate() always records the file, so the case without an icon empties that
        // key afterwards.
        if (!c.iconRecorded)
            saved::set(saved::kivIconUrl, "");
        button = nullptr;
        menu = engine::Menu::create();
        EXPECT_EQ(PromotedGame::needsRefresh(), c.asks) << c.age;
        auto* shown = showIcon();
        settle();
        if (c.asks)
            ++asked;
        // The server keeps its list across the cases, so the expected number is a running total.
        EXPECT_EQ(requests().size(), asked) << "age " << c.age;
        // A call that asks the feed returns no button, even where the old picture is still on
        // disk.
        EXPECT_EQ(shown != nullptr, !c.asks) << "age " << c.age;
    }
}

// The feed names the address already recorded and the file is there, so the update finishes
// without a download. The page and the stamp are still renewed and the menu is told once.
TEST_F(FeedTest, AfterFiveDaysTheSameIconCostsOnlyTheFeed) {
    savePreviousUpdate(server.url("/icon_a.png"), iconA, kSixDays);
    server.answer(kFeedPath,
                  {200, feedBody("https://games.example/new", server.url("/icon_a.png"))});
    showIcon();
    settle();
    EXPECT_EQ(requests(), (std::vector<std::string>{kFeedPath}));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(saved::get(saved::kivLastUpdate), int32_t(Utils::sharedUtils()->lowresTime()));
    EXPECT_EQ(saved::get(saved::kivUrl), "https://games.example/new");
    EXPECT_EQ(readBytes(iconFile()), iconA);
}

TEST_F(FeedTest, ANewIconAddressDownloadsAgainAndTheMenuShowsTheNewPicture) {
    savePreviousUpdate(server.url("/icon_a.png"), iconA, 0);
    ASSERT_NE(showIcon(), nullptr); // the old picture is now in the texture cache
    ASSERT_NE(shownPicture(), nullptr);
    EXPECT_EQ(shownPicture()->getContentSize().width, 16);

    // Only the stamp is moved back; the file, its address and the cached texture remain as the
    // first showing left them.
    saved::set(saved::kivLastUpdate, int32_t(Utils::sharedUtils()->lowresTime()) - kSixDays);
    server.answer(kFeedPath, {200, feedBody("https://games.example/b", server.url("/icon_b.png"))});
    server.answer("/icon_b.png", {200, iconB});
    showIcon();
    settle();
    EXPECT_EQ(requests(), (std::vector<std::string>{kFeedPath, "/icon_b.png"}));
    EXPECT_EQ(readBytes(iconFile()), iconB);
    ASSERT_NE(showIcon(), nullptr);
    ASSERT_NE(shownPicture(), nullptr);
    // The new picture is saved under the same path as the old one, so a width of 24 shows that the
    // cached texture was replaced along with the file.
    EXPECT_EQ(shownPicture()->getContentSize().width, 24);
}

// Whatever size of picture the feed sends, the button is the same square in the top-right
// corner and the picture fits inside it: a 1024-pixel icon no longer covers PLAY.
TEST_F(FeedTest, TheIconSitsInAFixedSquareInTheTopRightCornerWhateverItsSize) {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    const float side = PromotedGame::kButtonSide;
    const engine::Vec2 corner(visible.width - 15, visible.height - 15);
    struct Case {
        int width, height;
        // The longer side is scaled to the square and the other follows in proportion: 300 x 100
        // becomes side x side/3, and 90 x 180 becomes side/2 x side. A 16-pixel picture is
        // enlarged by the same rule.
        float shownWidth, shownHeight;
    } cases[] = {{16, 16, side, side},
                 {1024, 1024, side, side},
                 {300, 100, side, side / 3},
                 {90, 180, side / 2, side}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        engine::Image picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.rgba.assign(size_t(c.width) * c.height * 4, 200);
        ASSERT_TRUE(engine::savePng(dir + "/new.png", picture));
        savePreviousUpdate(server.url("/icon.png"), readBytes(dir + "/new.png"), 0);
        // Every case writes to the same path, and the cache is keyed by path, so without this the
        // previous case's picture would be measured again.
        engine::TextureCache::getInstance().removeTextureForKey(iconFile()); // as a download does
        button = nullptr;
        menu = engine::Menu::create();
        ASSERT_NE(showIcon(), nullptr);

        // The tap area, in window points.
        engine::Rect area = button->rect();
        // rect() is in the menu's coordinates, and the menu is centred on the window, so its
        // origin has to be converted before it is compared with the corner.
        engine::Vec2 low = menu->convertToWorldSpace(area.origin);
        EXPECT_NEAR(low.x, corner.x - side, 0.01f);
        EXPECT_NEAR(low.y, corner.y - side, 0.01f);
        EXPECT_NEAR(area.size.width, side, 0.01f);
        EXPECT_NEAR(area.size.height, side, 0.01f);

        engine::Node* shown = shownPicture();
        ASSERT_NE(shown, nullptr);
        // The bounding box is relative to the square, so a centred picture has its middle at
        // side/2 on both axes.
        engine::Rect inSquare = shown->getBoundingBox();
        EXPECT_NEAR(inSquare.size.width, c.shownWidth, 0.01f);
        EXPECT_NEAR(inSquare.size.height, c.shownHeight, 0.01f);
        EXPECT_NEAR(inSquare.getMidX(), side / 2, 0.01f) << "centred";
        EXPECT_NEAR(inSquare.getMidY(), side / 2, 0.01f) << "centred";
    }
}

TEST_F(FeedTest, TheSameIconWithNoUsableFileIsDownloadedAgainInsteadOfLooping) {
    // The menu found no picture and cleared the record; the feed still names the same icon.
    for (bool fileMissing : {false, true}) {
        SCOPED_TRACE(fileMissing ? "record points at a missing file" : "record cleared");
        // The file is removed in both passes. They differ only in whether the record still names
        // its path.
        std::filesystem::remove(iconFile());
        saved::set(saved::kivIcon, server.url("/icon_a.png"));
        saved::set(saved::kivIconUrl, fileMissing ? iconFile() : "");
        saved::set(saved::kivLastUpdate, int32_t(Utils::sharedUtils()->lowresTime()) - kSixDays);
        saved::flush();
        server.answer(kFeedPath,
                      {200, feedBody("https://games.example/kiv", server.url("/icon_a.png"))});
        server.answer("/icon_a.png", {200, iconA});
        // Like the menu: every announcement makes it look for the icon again.
        engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
            "notif_update_kiv_icon", [this](engine::EventCustom*) { showIcon(); },
            listenerOwner.get());
        size_t before = requests().size();
        Utils::sharedUtils()->handleJson(launchOptions().feedUrl);
        settle();
        auto all = requests();
        // Only the requests made in this pass are compared, since the server's list also holds
        // those of the pass before.
        auto made = std::vector<std::string>(all.begin() + long(before), all.end());
        EXPECT_EQ(made, (std::vector<std::string>{kFeedPath, "/icon_a.png"}));
        EXPECT_EQ(readBytes(iconFile()), iconA);
        EXPECT_NE(button, nullptr);
        // Removes every listener of this name, including the counter added in SetUp(), which is
        // why `announced` is not checked here. Without the removal the second pass would run two
        // of these handlers for each event.
        engine::Director::getInstance().getEventDispatcher().removeCustomEventListeners(
            "notif_update_kiv_icon");
        button = nullptr;
        menu = engine::Menu::create();
    }
}

// Each answer has one defect and is otherwise as good as possible, so a case fails for the reason
// it names. The error statuses carry a complete feed body, for instance, and the entries with a
// missing or wrong field are well-formed JSON.
TEST_F(FeedTest, FeedAnswersThatChangeNothing) {
    const std::string icon = server.url("/icon_b.png");
    struct Case {
        const char* what;
        Answer answer;
    } cases[] = {
        {"404", {404, feedBody("https://games.example/x", icon)}},
        {"500", {500, feedBody("https://games.example/x", icon)}},
        {"not JSON", {200, "<html>maintenance</html>"}},
        {"a JSON array", {200, "[\"https://games.example/x\"]"}},
        {"truncated",
         {.status = 200, .body = feedBody("https://games.example/x", icon), .sendOnly = 20}},
        {"over 64 KiB", {200, feedBody("https://games.example/x", icon) + std::string(70000, ' ')}},
        {"url without icon", {200, "{\"url\": \"https://games.example/x\"}"}},
        {"icon without url", {200, "{\"icon\": \"" + icon + "\"}"}},
        {"url not a string", {200, "{\"url\": 7, \"icon\": \"" + icon + "\"}"}},
        {"url not a web page", {200, feedBody("javascript:alert(1)", icon)}},
        {"icon not a web address",
         {200, feedBody("https://games.example/x", "file:///etc/passwd")}},
    };
    // The icon can be downloaded, so a feed accepted by mistake would show up as an extra request
    // and a changed file.
    server.answer("/icon_b.png", {200, iconB});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        savePreviousUpdate(server.url("/icon_a.png"), iconA, kSixDays);
        int32_t lastUpdate = saved::get(saved::kivLastUpdate);
        server.answer(kFeedPath, c.answer);
        size_t before = requests().size();
        Utils::sharedUtils()->handleJson(launchOptions().feedUrl);
        settle();
        EXPECT_EQ(requests().size(), before + 1); // the feed, and no icon
        EXPECT_EQ(announced, 0);
        EXPECT_EQ(saved::get(saved::kivUrl), "https://games.example/old");
        EXPECT_EQ(saved::get(saved::kivIcon), server.url("/icon_a.png"));
        EXPECT_EQ(saved::get(saved::kivIconUrl), iconFile());
        // The old stamp stays, so the record remains due and the menu asks again the next time it
        // looks.
        EXPECT_EQ(saved::get(saved::kivLastUpdate), lastUpdate);
        EXPECT_EQ(readBytes(iconFile()), iconA);
    }
}

// Here the feed itself is good and names a new icon, but the icon's download or its contents are
// not usable. The old picture must stay on disk, with no announcement and no new stamp.
TEST_F(FeedTest, IconDownloadsThatSaveNothing) {
    std::string huge = fixture("huge.png");
    ASSERT_FALSE(huge.empty());
    struct Case {
        const char* what;
        Answer answer;
    } cases[] = {
        {"404", {404, iconB}},
        {"not a picture", {200, "<html>not found</html>"}},
        {"a PNG header and garbage", {200, iconB.substr(0, 33) + std::string(200, 'x')}},
        {"cut short in transfer", {.status = 200, .body = iconB, .sendOnly = 40}},
        {"larger than 1024 x 1024", {200, huge}},
        {"over 1 MiB", {200, iconB + std::string(1024 * 1024, '\0')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        savePreviousUpdate(server.url("/icon_a.png"), iconA, kSixDays);
        int32_t lastUpdate = saved::get(saved::kivLastUpdate);
        server.answer(kFeedPath,
                      {200, feedBody("https://games.example/b", server.url("/icon_b.png"))});
        server.answer("/icon_b.png", c.answer);
        size_t before = requests().size();
        Utils::sharedUtils()->handleJson(launchOptions().feedUrl);
        settle();
        // One request for the feed and one for the icon: the failed download is not repeated
        // within the same update.
        EXPECT_EQ(requests().size(), before + 2);
        EXPECT_EQ(announced, 0);
        EXPECT_EQ(readBytes(iconFile()), iconA);
        // A download that was refused or cut short must leave no partial file beside the icon.
        EXPECT_TRUE(leftovers().empty());
        EXPECT_EQ(saved::get(saved::kivIconUrl), iconFile());
        EXPECT_EQ(saved::get(saved::kivLastUpdate), lastUpdate);
        // The recorded address no longer matches the file, so the next answer downloads again.
        EXPECT_EQ(saved::get(saved::kivIcon), "");
    }
}

TEST_F(FeedTest, OnlyWebAddressesAreFetched) {
    for (const std::string address :
         {"", "ftp://127.0.0.1/kiv_cdn/skv.json", "file:///tmp/skv.json", "http://"}) {
        Utils::sharedUtils()->handleJson(address);
        settle();
        EXPECT_TRUE(requests().empty()) << address;
    }
    // Nothing has been saved in this test, so the menu would normally ask the feed here; with an
    // empty address it must stay silent.
    launchOptions().feedUrl.clear();
    showIcon();
    settle();
    EXPECT_TRUE(requests().empty()) << "no feed address: nothing to ask";
}

TEST_F(FeedTest, TheButtonOpensOnlyAWebPageAndRecordsTheTap) {
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {{"", false},
                 {"https://games.example/kiv", true},
                 {"javascript:alert(1)", false},
                 {"HTTP://games.example/up", true}};
    for (const auto& c : cases) {
        host.calls.clear();
        host.events.clear();
        saved::set(saved::kivUrl, c.url);
        // A tap that is refused leaves neither a host call nor an event, so the recorded taps are
        // only those that opened a page.
        PromotedGame::gotoNewGame();
        if (c.opens) {
            EXPECT_EQ(host.calls, std::vector<std::string>{"openUrl " + c.url});
            ASSERT_EQ(host.events.size(), 1u);
            EXPECT_EQ(host.events[0].first, "KivIcon2");
            EXPECT_EQ(host.events[0].second, (FullActivity::Parameters{{"name", c.url}}));
        } else {
            EXPECT_TRUE(host.calls.empty()) << c.url;
            EXPECT_TRUE(host.events.empty()) << c.url;
        }
    }
}

TEST_F(FeedTest, TheButtonSitsInTheTopRightCornerAndIsRefreshedInPlace) {
    // A fresh record with a good file, so the button appears at once without a request.
    savePreviousUpdate("https://cdn.example/a.png", iconA, 0);
    // The menu is centred on the window, as menus are by default.
    auto* shown = PromotedGame::addKIVIcon(menu.get(), button, {});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), menu.get());
    engine::Size visible = engine::Director::getInstance().getVisibleSize();
    // The button's position is relative to the centred menu. With its anchor at (1, 1) that
    // position is the button's own top-right corner, so after conversion it can be compared
    // directly with the window's corner, 15 points in from each edge.
    engine::Vec2 corner = menu->convertToWorldSpace(shown->getPosition());
    EXPECT_EQ(shown->getAnchorPoint().x, 1);
    EXPECT_EQ(shown->getAnchorPoint().y, 1);
    EXPECT_FLOAT_EQ(corner.x, visible.width - 15);
    EXPECT_FLOAT_EQ(corner.y, visible.height - 15);
    // The second call must return the same button and leave the menu with one child, or every
    // refresh would stack another button on top.
    EXPECT_EQ(PromotedGame::addKIVIcon(menu.get(), button, {}), shown);
    EXPECT_EQ(menu->getChildrenCount(), 1u);

    // A broken file clears the record, so the next call asks the feed.
    iotestWrite(iconFile(), "broken");
    // With the old texture still cached, the broken file would not be read at all.
    engine::TextureCache::getInstance().removeTextureForKey(iconFile());
    PromotedGame::addKIVIcon(menu.get(), button, {});
    EXPECT_EQ(saved::get(saved::kivIconUrl), "");
}

} // namespace
