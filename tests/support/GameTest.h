#pragma once
// Shared fixture for game tests: the process as freshly started, then a fresh store in a temp
// dir, simulated clocks and random numbers, a recording host activity, and the logs.
#include "support/ProcessState.h"

#include "common/Utils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/io/UserDefault.h"
#include "engine/system/FileUtils.h"
#include "engine/system/SimulatedServices.h"
#include "platform/AdsHandler.h"
#include "platform/WrapperX.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class RecordingActivity : public FullActivity {
  public:
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, Parameters>> events;
    void requestInterstitial() override { calls.push_back("requestInterstitial"); }
    void showInterstitial() override { calls.push_back("showInterstitial"); }
    void requestOffers() override { calls.push_back("requestOffers"); }
    void showOffers() override { calls.push_back("showOffers"); }
    void openUrl(const std::string& a) override { calls.push_back("openUrl " + a); }
    void invite() override { calls.push_back("invite"); }
    void checkRate() override { calls.push_back("checkRate"); }
    void consentGDPR() override { calls.push_back("consentGDPR"); }
    void sendFlurryMap(const std::string& name, const Parameters& p) override {
        events.emplace_back(name, p);
    }
};

class GameTest : public ::testing::Test {
  protected:
    std::shared_ptr<engine::SimulatedTime> time =
        std::make_shared<engine::SimulatedTime>(1767225600.0);
    RecordingActivity host;
    engine::RecordingLog* log = nullptr;
    std::string dir;

    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() /
               ("skyvane-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        testsupport::resetProcessState();
        engine::UserDefault::setStoreFile(dir + "/store.sqlite");
        engine::FileUtils::getInstance().setWritablePath(dir);
        engine::FileUtils::getInstance().setSearchPaths({SKYVANE_ASSET_DIR});
        engine::services::setWallClock(std::make_unique<engine::SimulatedWallClock>(time));
        engine::services::setMonotonicClock(
            std::make_unique<engine::SimulatedMonotonicClock>(time));
        engine::services::setRandom(std::make_unique<engine::SeededRandom>(7));
        auto recording = std::make_unique<engine::RecordingLog>();
        log = recording.get();
        engine::services::setLog(std::move(recording));
        WrapperX::setActivity(&host);
    }
    void TearDown() override {
        testsupport::resetProcessState();
        std::filesystem::remove_all(dir);
    }
    bool logged(const std::string& text) const {
        for (auto& l : log->lines)
            if (l.message.find(text) != std::string::npos)
                return true;
        return false;
    }
};
