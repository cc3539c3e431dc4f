/*
 * Sends one analytics event through WrapperX; coins, level and powerups are written last, so they
 * replace entries of the same name in `extra`.
 */
#include "platform/RunEvents.h"

#include "common/SavedKeys.h"
#include "platform/WrapperX.h"

namespace run_events {

void send(const char* name, int level, std::map<std::string, std::string> extra) {
    extra["coins"] = std::to_string(saved::get(saved::coins));
    extra["level"] = std::to_string(level);
    extra["powerups"] = std::to_string(saved::get(saved::powerups));
    WrapperX::sharedWrapperX()->sendFlurry(name, extra);
}

} // namespace run_events
