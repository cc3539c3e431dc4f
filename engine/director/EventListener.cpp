/*
 * Creates listeners that are not yet registered; a custom one receives its name here, before the
 * dispatcher files it under that name.
 */
#include "engine/director/EventListener.h"

namespace engine {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return makeRef<EventListenerTouchOneByOne>();
}

RefPtr<EventListenerCustom>
EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> callback) {
    auto listener = makeRef<EventListenerCustom>();
    listener->name_ = name;
    listener->callback = std::move(callback);
    return listener;
}

} // namespace engine
