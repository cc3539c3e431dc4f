// Each test starts as a fresh process would: what one test leaves in the shared pieces of the
// game and the engine never reaches the next.
#include "support/GameTest.h"

#include "common/LaunchOptions.h"
#include "common/LocalizedString.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"

namespace {

class FreshProcess : public GameTest {
  protected:
    // What the next test finds: this one ends, the next one starts.
    void nextTest() {
        TearDown();
        SetUp();
    }
};

TEST_F(FreshProcess, TextsLoadedInOneTestAreReadAgainInTheLanguageOfTheNext) {
    ForceLanguage(3); // Italian
    ASSERT_STREQ(LocalizedString("t1036", "SHOP"), "NEGOZIO");
    nextTest();
    engine::services::setDeviceLanguage(std::make_unique<engine::FixedLanguage>(0));
    EXPECT_STREQ(LocalizedString("t1036", "SHOP"), "SHOP");
}

TEST_F(FreshProcess, EverySharedPieceIsAsAtLaunchInTheNextTest) {
    const int freshHeroine = Utils::sharedUtils()->heroine;
    Utils::sharedUtils()->heroine = freshHeroine + 1;
    AdsHandler::getShared()->interstitialMsg(1);
    launchOptions().autopilot = true;
    engine::Director::getInstance().runWithScene(engine::Scene::create().get());
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("skv-2.plist"));
    auto& audio = engine::AudioEngine::getInstance();
    audio.playBackgroundMusic("city-POL-hello-sunshine-short.mp3");
    audio.playEffect("flap.ogg");
    ASSERT_EQ(audio.currentMusic(), "city-POL-hello-sunshine-short.mp3");
    ASSERT_TRUE(AdsHandler::getShared()->interstitialReady());

    RecordingActivity earlierHost;
    WrapperX::setActivity(&earlierHost);
    nextTest();
    WrapperX::sharedWrapperX()->gotoInvite();

    EXPECT_EQ(Utils::sharedUtils()->heroine, freshHeroine);
    EXPECT_FALSE(AdsHandler::getShared()->interstitialReady());
    EXPECT_FALSE(launchOptions().autopilot);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("Menu_Indietro.png"),
              nullptr);
    EXPECT_EQ(audio.currentMusic(), "");
    EXPECT_TRUE(audio.effectPlayCounts().empty());
    EXPECT_TRUE(earlierHost.calls.empty()) << "the host of the test before was called";
    EXPECT_EQ(host.calls, std::vector<std::string>{"invite"});
}

} // namespace
