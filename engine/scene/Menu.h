#pragma once
// A container of MenuItems that claims touches landing on an enabled, visible item:
// the item is selected on touch-down, unselected when the touch leaves it, and activated
// when the touch ends on it. Positioned at the screen centre by default, like a layer.
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

#include <vector>

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

class Menu : public Layer {
  public:
    [[nodiscard]] static RefPtr<Menu> create();
    [[nodiscard]] static RefPtr<Menu> createWithArray(const std::vector<MenuItem*>& items);
    template <class... Items> [[nodiscard]] static RefPtr<Menu> create(Items*... items) {
        return createWithArray({static_cast<MenuItem*>(items)...});
    }
    void addChild(Node* child, int localZOrder, int tag) override; // items only
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    // The item under a point in world space, or nullptr.
    MenuItem* itemForTouch(const Vec2& worldPoint) const;
    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override { return "Menu"; }

  protected:
    Menu();

  private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    bool isVisibleUpTheTree() const;

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

} // namespace engine
