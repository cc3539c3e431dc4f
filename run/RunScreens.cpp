/*
 * Hands out by reference the screens implementation that installRunScreens() has put in place
 * beforehand.
 */
#include "run/RunScreens.h"

#include "common/Installed.h"

namespace {
constinit Installed<RunScreens> installed("run screens");
} // namespace

RunScreens& runScreens() {
    return installed.get();
}

void installRunScreens(RunScreens* implementation) {
    installed.install(implementation);
}
