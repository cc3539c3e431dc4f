#pragma once
// A headless run for the benchmarks: simulated clocks and random numbers, a store in a temp
// directory, the built assets, no audio device and no drawing; one level's run started the way
// `--level N` starts it, flown by the pilot.
#include "app/LevelStart.h"
#include "common/LaunchOptions.h"
#include "common/Utils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/io/UserDefault.h"
#include "engine/system/FileUtils.h"
#include "engine/system/SimulatedServices.h"
#include "pilot/Pilots.h"
#include "run/MainScene.h"
#include "run/Player.h"

#include <filesystem>
#include <memory>
#include <string>

class BenchRun {
  public:
    // `frameWidth` x `frameHeight`: the window's pixels, which set how much of the level shows.
    explicit BenchRun(int level, uint64_t seed = 1, bool pilot = true, float frameWidth = 1366,
                      float frameHeight = 768) {
        using namespace engine;
        dir_ = (std::filesystem::temp_directory_path() /
                ("skyvane-bench-" + std::to_string(::getpid())))
                   .string();
        std::filesystem::create_directories(dir_);
        UserDefault::destroyInstance();
        UserDefault::setStoreFile(dir_ + "/store.sqlite");
        FileUtils::getInstance().setWritablePath(dir_);
        FileUtils::getInstance().setSearchPaths({std::string(SKYVANE_ASSET_DIR) + "/"});
        services::setMonotonicClock(std::make_unique<SimulatedMonotonicClock>(time_));
        services::setWallClock(std::make_unique<SimulatedWallClock>(time_));
        services::setRandom(std::make_unique<SeededRandom>(seed));
        AudioEngine::getInstance().setDevice(nullptr);
        Director::destroyInstance();
        // The caches went with the director: a fresh Utils knows no world pictures loaded.
        Utils::purgeUtils();
        auto& director = Director::getInstance();
        director.setFrameSize(frameWidth, frameHeight);
        director.setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
        launchOptions().autopilot = pilot;
        ::pilot::flyRunsAsLaunchAsks();
        run_ = level_start::runNow(level);
    }
    ~BenchRun() {
        engine::Director::destroyInstance();
        engine::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir_);
    }
    BenchRun(const BenchRun&) = delete;
    BenchRun& operator=(const BenchRun&) = delete;

    void frame() {
        time_->advance(1.0 / 60);
        engine::Director::getInstance().stepFrame();
    }
    MainScene* run() const { return run_; }
    // The run is over: won (results started) or lost (she is dead and the level stopped).
    bool over() const {
        return !run_ || run_->resultsStarted || run_->levelEnding || run_->fastMove ||
               (run_->player && run_->player->dead && run_->speed == 0);
    }

  private:
    std::shared_ptr<engine::SimulatedTime> time_ =
        std::make_shared<engine::SimulatedTime>(1767225600.0);
    std::string dir_;
    MainScene* run_ = nullptr;
};
