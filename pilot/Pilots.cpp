/*
 * Gives MainScene a callback that reads the launch options at each offer: nullptr without
 * autopilot, else a plain Autopilot or, for a human pilot, one seeded from pilotSeed.
 */
#include "pilot/Pilots.h"

#include "common/LaunchOptions.h"
#include "pilot/Autopilot.h"
#include "run/MainScene.h"

namespace pilot {

void flyRunsAsLaunchAsks() {
    MainScene::offerPilots([](MainScene& run) -> engine::RefPtr<engine::Node> {
        const LaunchOptions& launch = launchOptions();
        if (!launch.autopilot)
            return nullptr;
        if (!launch.humanPilot)
            return Autopilot::create(&run);
        Autopilot::Human human;
        human.seed = launch.pilotSeed;
        return Autopilot::createHuman(&run, human);
    });
}

} // namespace pilot
