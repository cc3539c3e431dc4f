/*
 * Adapts the desktop session to the browser by supplying a WebActivity and, when a seed was given,
 * seeded random numbers.
 */
#include "host/web/WebSession.h"

#include "engine/system/SimulatedServices.h"
#include "host/web/WebActivity.h"

std::unique_ptr<DesktopActivity> WebSession::makeActivity() {
    const CommandLine& o = options();
    return std::make_unique<WebActivity>(o.adsMode(), o.dataDir, o.adFillPercent,
                                         o.adLatencySeconds, true);
}

void WebSession::installServices() {
    // The base goes first, so the seeded generator replaces any it installed.
    HarnessSession::installServices();
    if (seedGiven_)
        engine::services::setRandom(std::make_unique<engine::SeededRandom>(options().seed));
}
