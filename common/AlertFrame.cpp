/*
 * Builds and moves the two pieces of an alert: a backdrop that fills the window and a panel parked
 * one window height below its resting place at 0, 0. slideIn and slideOut act on the panel alone,
 * and the backdrop stays as it is while the panel moves.
 */
#include "common/AlertFrame.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"

using namespace engine;

namespace alert_frame {

RefPtr<MenuItemSprite> dimItem(std::function<void()> onTap) {
    Size visible = Director::getInstance().getVisibleSize();
    auto dim = LayerColor::create(Color4B(0, 0, 0, 200));
    auto item = MenuItemSprite::create(dim.get(), nullptr, [onTap](Node*) { onTap(); });
    item->setContentSize(visible);
    item->setPosition(visible.width / 2, visible.height / 2);
    return item;
}

RefPtr<Layer> panel() {
    auto layer = Layer::create();
    layer->setPosition(0, -Director::getInstance().getVisibleSize().height);
    return layer;
}

void slideIn(Node* panel) {
    panel->runAction(MoveTo::create(kSlideSeconds, Vec2(0, 0)));
}

void slideOut(Node* panel, std::function<void()> then) {
    float h = Director::getInstance().getVisibleSize().height;
    // A slide-in still running would go on moving the panel up against the new move.
    panel->stopAllActions();
    panel->runAction(Sequence::create(MoveTo::create(kSlideSeconds, Vec2(0, -h)),
                                      CallFunc::create(std::move(then))));
}

} // namespace alert_frame
