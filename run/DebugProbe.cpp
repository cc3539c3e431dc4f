/*
 * Keeps a single snapshot provider with its owner for the whole process; a later publishRun
 * replaces both.
 */
#include "run/DebugProbe.h"

namespace {
const void* runOwner = nullptr;
std::function<RunSnapshot()>& runProvider() {
    static std::function<RunSnapshot()> provider;
    return provider;
}
} // namespace

namespace debug_probe {
void publishRun(const void* owner, std::function<RunSnapshot()> provider) {
    runOwner = owner;
    runProvider() = std::move(provider);
}
void withdrawRun(const void* owner) {
    if (owner != runOwner)
        return;
    runOwner = nullptr;
    runProvider() = nullptr;
}
std::optional<RunSnapshot> run() {
    // Calling an empty std::function would throw, so no provider means no snapshot.
    if (!runProvider())
        return std::nullopt;
    return runProvider()();
}
} // namespace debug_probe
