/*
 * Turns a press of the back key into a call on one node of the running scene. press walks the
 * nodes until a handler returns true, while pressButton fires a given button and reports whether
 * it did.
 */
#include "common/BackKey.h"

#include "common/TopmostFirst.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace back_key {

bool press() {
    auto& director = Director::getInstance();
    Scene* scene = director.getRunningScene();
    if (!scene || director.isTransitionRunning())
        return false;
    return topmost_first::walk(scene, [](Node* node) {
        // A node that is no handler, or one that returns false, lets the walk go on.
        auto* handler = dynamic_cast<BackKeyHandler*>(node);
        return handler && handler->handleBackKey();
    });
}

bool pressButton(MenuItem* button) {
    if (!button || !button->isEnabled() || !topmost_first::visibleUpTheTree(button))
        return false;
    auto* menu = dynamic_cast<Menu*>(button->getParent());
    if (!menu || !menu->isEnabled())
        return false;
    button->activate();
    return true;
}

} // namespace back_key
