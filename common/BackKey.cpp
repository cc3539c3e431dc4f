#include "common/BackKey.h"

#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace back_key {

namespace {

bool visibleUpTheTree(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// Topmost first: the reverse of drawing order (children by z, stable; those below zero are
// drawn under their parent, the others over it).
bool offer(Node* node) {
    if (!node->isVisible())
        return false;
    std::vector<Node*> children;
    for (auto& c : node->getChildren())
        children.push_back(c.get());
    std::stable_sort(children.begin(), children.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    auto it = children.rbegin();
    for (; it != children.rend() && (*it)->getLocalZOrder() >= 0; ++it)
        if (offer(*it))
            return true;
    if (auto* handler = dynamic_cast<BackKeyHandler*>(node); handler && handler->handleBackKey())
        return true;
    for (; it != children.rend(); ++it)
        if (offer(*it))
            return true;
    return false;
}

} // namespace

bool press() {
    auto& director = Director::getInstance();
    Scene* scene = director.getRunningScene();
    if (!scene || director.isTransitionRunning())
        return false;
    return offer(scene);
}

bool pressButton(MenuItem* button) {
    if (!button || !button->isEnabled() || !visibleUpTheTree(button))
        return false;
    auto* menu = dynamic_cast<Menu*>(button->getParent());
    if (!menu || !menu->isEnabled())
        return false;
    button->activate();
    return true;
}

} // namespace back_key
