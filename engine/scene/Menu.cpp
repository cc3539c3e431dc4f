/*
 * Turns touches into selecting and activating menu items, and lines items up in a column or row. A
 * touch that begins on an item selects it, moving shifts the selection to whatever item is under
 * the finger, and lifting activates the item still there. The selected item is the state these
 * steps share, and it is cleared when the menu leaves the stage.
 */
#include "engine/scene/Menu.h"

#include "engine/director/Director.h"
#include "engine/director/EventListener.h"
#include "engine/director/Touch.h"
#include "engine/system/Services.h"

namespace engine {

RefPtr<Menu> Menu::create() {
    return RefPtr<Menu>(new Menu());
}

RefPtr<Menu> Menu::createWithArray(const std::vector<MenuItem*>& items) {
    RefPtr<Menu> menu(new Menu());
    // Rising z-orders keep the list order, with later items in front; null entries are skipped and
    // use up no number.
    int z = 0;
    for (MenuItem* item : items)
        if (item)
            menu->addChild(item, z++);
    return menu;
}

Menu::Menu() {
    // A menu fades and tints as one, buttons and their words with it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Like a layer, but its origin sits at the screen centre, so items placed at (0,0) are centred.
    Size visible = Director::getInstance().getVisibleSize();
    setPosition(Vec2(visible.width / 2, visible.height / 2));
    listener_ = EventListenerTouchOneByOne::create();
    // The callbacks capture a plain pointer and hold no reference to the menu, so it must be alive
    // whenever one runs.
    listener_->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch, false); };
    listener_->onTouchCancelled = [this](Touch* touch) { onTouchEnded(touch, true); };
}

void Menu::addChild(Node* child, int localZOrder, int tag) {
    // A null child fails the cast as well and is refused with the same message.
    if (!dynamic_cast<MenuItem*>(child)) {
        logError("Menu", "only menu items can be added to a menu; ignored");
        return;
    }
    Layer::addChild(child, localZOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgotten before the base class lets the child go; otherwise the touch in progress could
    // still unselect or activate a removed item.
    if (child && child == selectedItem_)
        selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::onEnter() {
    Layer::onEnter();
    // Entering again with the listener still registered must not add it twice, or one touch would
    // be handled twice.
    if (!listener_->isRegistered())
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
            listener_, this);
}

void Menu::onExit() {
    // Restores the item's normal look, and an end event arriving next finds nothing to activate.
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
    Layer::onExit();
}

bool Menu::isVisibleUpTheTree() const {
    // A hidden ancestor hides the menu too, although the menu's own flag still says visible.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Front-most first: the reverse of the drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // Testing in the item's own space lets a plain rectangle serve for moved, scaled or
        // rotated items. Hidden and disabled items were passed over, so a touch reaches an item
        // behind them.
        Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While an item is selected, a second finger is refused.
    if (!enabled_ || !isRunning() || !isVisibleUpTheTree() || selectedItem_)
        return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item)
        return false;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    // Disabling the menu during a touch counts as having no item under the finger, so the
    // selection is dropped. Sliding from one item to another selects the second, and lifting there
    // activates that one.
    MenuItem* item = enabled_ ? itemForTouch(touch->getLocation()) : nullptr;
    if (item == selectedItem_)
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = item;
    if (item)
        item->selected();
}

void Menu::onTouchEnded(Touch* touch, bool cancelled) {
    if (!selectedItem_)
        return;
    // The reference keeps the item alive while activate() runs, even if its callback removes it
    // from the menu. The selection is cleared beforehand, so the callback meets a menu with no
    // touch in progress.
    RefPtr<MenuItem> item(selectedItem_);
    selectedItem_ = nullptr;
    item->unselected();
    if (!cancelled && enabled_ && itemForTouch(touch->getLocation()) == item.get())
        item->activate();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding leaves one gap fewer than items. Heights 40 and 60 with padding 10
    // total 110, so y starts at 55 and the positions are 35 and -25, centred on the menu's origin.
    // Hidden children take up room too.
    float height = -padding;
    for (auto& child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (auto& child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // Widths 30 and 50 with padding 10 total 90, so x starts at -45 and the positions are -30 and
    // 20, running left to right in child order.
    float width = -padding;
    for (auto& child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (auto& child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

} // namespace engine
