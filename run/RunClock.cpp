/*
 * Subtracts held time from the monotonic clock and scales the rest by the run's rate. Holds are
 * bits of one mask: the first starts the standing time and the last release adds it up. Since
 * restart() changes both sum and rate, readings from before it cannot be compared with later ones.
 */
#include "run/RunClock.h"

#include "engine/system/Services.h"

#include <cmath>

namespace {

unsigned holds = 0;
int64_t standingMs = 0; // time held, up to the last release
int64_t heldSinceMs = 0;
double clockRate = 1;

// Seconds x 1000 plus whole milliseconds of the nanoseconds.
int64_t monotonicMs() {
    double s = engine::services::monotonicClock().seconds();
    double whole = std::floor(s);
    int64_t nanoseconds = int64_t((s - whole) * 1e9);
    return int64_t(whole) * 1000 + nanoseconds / 1000000;
}

} // namespace

int32_t RunClock::now() {
    int64_t raw = monotonicMs();
    // A hold in progress counts too: raw 10000, held since 8000 with 500 stood before gives 7500,
    // or 3750 at rate 0.5.
    int64_t stood = standingMs + (holds ? raw - heldSinceMs : 0);
    int64_t running = raw - stood;
    if (clockRate != 1)
        running = int64_t(std::floor(double(running) * clockRate));
    return int32_t(uint32_t(uint64_t(running)));
}

void RunClock::hold(Hold reason) {
    if (!holds)
        heldSinceMs = monotonicMs();
    holds |= reason;
}

void RunClock::release(Hold reason) {
    if (!(holds & reason))
        return;
    holds &= ~unsigned(reason);
    if (!holds)
        standingMs += monotonicMs() - heldSinceMs;
}

void RunClock::restart(double rate) {
    clockRate = rate;
    standingMs = 0;
    // A hold that spans the restart counts only from here.
    if (holds)
        heldSinceMs = monotonicMs();
}
