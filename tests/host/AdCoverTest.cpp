// A full-screen ad on the desktop sends the app to the background, as a phone does, so that
// whatever is in play stops under it; it waits for a scene sliding in before covering it.
#include "support/GameTest.h"

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "host/desktop/AdSimulator.h"
#include "host/desktop/AppLifecycle.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

TEST(AppLifecycle, TheGameHearsTheFirstReasonArriveAndTheLastOneGo) {
    std::vector<std::string> heard;
    AppLifecycle app([&] { heard.push_back("background"); },
                     [&] { heard.push_back("foreground"); });
    app.cover(AppLifecycle::Ad);
    app.cover(AppLifecycle::Window);   // the window loses its focus under the ad
    app.uncover(AppLifecycle::Window); // and gets it back: the ad still covers the game
    EXPECT_EQ(heard, std::vector<std::string>{"background"});
    EXPECT_TRUE(app.inBackground());
    app.uncover(AppLifecycle::Ad);
    app.uncover(AppLifecycle::Ad);
    app.uncover(AppLifecycle::Script); // never covered for this reason: nothing
    EXPECT_EQ(heard, (std::vector<std::string>{"background", "foreground"}));
    app.cover(AppLifecycle::Script);
    app.cover(AppLifecycle::Script);
    EXPECT_EQ(heard.size(), 3u);
}

class AdCoverTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Director::getInstance().setFrameSize(1366, 768);
        Director::getInstance().setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
    }
    void step(AdSimulator& ads, int frames) {
        for (int i = 0; i < frames; ++i) {
            ads.update(1.0f / 60);
            Director::getInstance().stepFrame();
        }
    }
};

TEST_F(AdCoverTest, EveryFullScreenAdSendsTheAppAwayUntilItHasGone) {
    struct Case {
        const char* name;
        void (AdSimulator::*show)();
        const char* answer; // the host call the game makes on hearing how the ad ended
    } cases[] = {{"interstitial, closed", &AdSimulator::showInterstitial, "requestInterstitial"},
                 {"video, watched", &AdSimulator::showVideo, "requestOffers"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        host.calls.clear();
        auto& director = Director::getInstance();
        auto menu = Scene::create();
        director.runWithScene(menu.get());
        auto results = Scene::create();
        director.pushScene(TransitionSlideInR::create(0.5f, results.get()).get());
        director.stepFrame();

        AdSimulator ads(AdsMode::Sim, 100, 1.0);
        std::vector<std::string> heard;
        ads.setCoverHook([&](bool covered) {
            heard.push_back(covered ? "covered" : "gone");
            if (covered)
                director.pause();
            else
                director.resume();
            heard.push_back(std::to_string(host.calls.size()) + " calls");
        });
        (ads.*c.show)();
        step(ads, 10);
        EXPECT_TRUE(heard.empty()) << "covered a scene still sliding in";
        step(ads, 30);
        ASSERT_EQ(heard, (std::vector<std::string>{"covered", "0 calls"}));
        EXPECT_EQ(results->getChildrenCount(), 1u);

        Size visible = director.getVisibleSize();
        if (c.show == &AdSimulator::showInterstitial) {
            director.getEventDispatcher().touchBegan(1,
                                                     Vec2(visible.width - 5, visible.height - 5));
            director.getEventDispatcher().touchEnded(1,
                                                     Vec2(visible.width - 5, visible.height - 5));
        } else {
            step(ads,
                 int(AdSimulator::kVideoSeconds * 60) + 2); // the director stands still meanwhile
        }
        // Back in the foreground before the game hears the answer.
        EXPECT_EQ(heard, (std::vector<std::string>{"covered", "0 calls", "gone", "0 calls"}));
        EXPECT_EQ(host.calls, std::vector<std::string>{c.answer});
        EXPECT_EQ(results->getChildrenCount(), 0u);
    }
}

} // namespace
