#pragma once
// Tappable items of a Menu. The callback receives the item.
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <functional>

namespace engine {

class Label;

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Node* sender)>;
    virtual void activate(); // runs the callback when enabled
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Touch area in the parent's space (the bounding box).
    Rect rect() const { return getBoundingBox(); }
    std::string getDescription() const override { return "MenuItem"; }

  protected:
    MenuItem();
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Shows its normal sprite, the selected one while pressed, the disabled one while disabled
// (falling back to the normal sprite when an image is missing).
class MenuItemSprite : public MenuItem {
  public:
    [[nodiscard]] static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled,
                                                       Callback callback);
    [[nodiscard]] static RefPtr<MenuItemSprite> create(Node* normal, Node* selected,
                                                       Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    std::string getDescription() const override { return "MenuItemSprite"; }

  protected:
    MenuItemSprite();
    void updateImagesVisibility();
    RefPtr<Node> normal_, selectedImage_, disabled_;
};

// Images by sprite-frame name (atlas) or, when no frame has the name, by file.
class MenuItemImage : public MenuItemSprite {
  public:
    [[nodiscard]] static RefPtr<MenuItemImage>
    create(const std::string& normalImage, const std::string& selectedImage, Callback callback);
    [[nodiscard]] static RefPtr<MenuItemImage> create(const std::string& normalImage,
                                                      const std::string& selectedImage,
                                                      const std::string& disabledImage,
                                                      Callback callback);
};

// A label that can be tapped.
class MenuItemLabel : public MenuItem {
  public:
    [[nodiscard]] static RefPtr<MenuItemLabel> create(Node* label, Callback callback);
    Node* getLabel() const { return label_.get(); }
    std::string getDescription() const override { return "MenuItemLabel"; }

  private:
    RefPtr<Node> label_;
};

} // namespace engine
