/*
 * Keeps the installed Navigation in one slot that both functions share.
 */
#include "common/Navigation.h"

#include "common/Installed.h"

namespace {
// Constant initialisation readies the slot before any dynamic initialiser runs, so another file's
// static object can install into it.
constinit Installed<Navigation> installed("navigation");
} // namespace

Navigation& navigation() {
    return installed.get();
}

void installNavigation(Navigation* implementation) {
    installed.install(implementation);
}
