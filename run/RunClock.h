#pragma once
// The run's millisecond clock: the monotonic clock less the time the run stood still (its
// pause dialog up, or the app away from the screen), so that shields, wings, missile
// warnings and waves keep their time across a pause. Readings are signed 32-bit counts.
// A slowed run's clock runs at its rate, so its timers stretch with its motion.
#include <cstdint>

class RunClock {
  public:
    enum Hold : unsigned { Paused = 1u, Background = 2u };

    static int32_t now();
    // The clock stands still while any reason holds it; holding twice for one reason is once.
    static void hold(Hold reason);
    static void release(Hold reason);
    // A new run: the standing time of earlier runs no longer counts (holds stay as they are).
    // `rate` is game time per real time for the whole run (below 1: a slowed run).
    static void restart(double rate = 1);
};
