/*
 * Implements tappable nodes that hold a callback plus an enabled and a selected flag, and the
 * image-backed and label-backed kinds built on them. The image-backed kind keeps up to three child
 * nodes, and its setters for images and flags end in updateImagesVisibility, which picks the one
 * to show. The creation functions attach the given nodes at the item's origin and copy a content
 * size from them, because the item's bounding box is its touch area. A missing normal image or an
 * unusable label is logged, and an item is still returned.
 */
#include "engine/scene/MenuItem.h"

#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/Services.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A button's images and label fade and tint with it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The callback may remove this item or replace its callback.
    RefPtr<Node> keep(getReferenceCount() > 0 ? this : nullptr);
    // A setCallback from inside the call then replaces only the member, not the function object
    // and captures still in use.
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}
void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// ---- MenuItemSprite ----

MenuItemSprite::MenuItemSprite() = default;

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                              Callback callback) {
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->setCallback(std::move(callback));
    return item;
}

namespace {
// Images hang from the item's origin; the item is as large as its normal image.
void swapImage(MenuItemSprite& item, RefPtr<Node>& slot, Node* image) {
    if (slot.get() == image)
        return;
    if (image) {
        if (image->getParent()) {
            logError("MenuItem", "an image that already has a parent cannot be used; ignored");
            return;
        }
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        item.addChild(image);
    }
    if (slot)
        item.removeChild(slot.get(), true);
    slot = image;
}
} // namespace

void MenuItemSprite::setNormalImage(Node* image) {
    swapImage(*this, normal_, image);
    // The size is copied now, so the item does not follow a later resize of the image. Clearing
    // the image keeps the last size.
    if (normal_)
        setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    swapImage(*this, selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    swapImage(*this, disabled_, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    // The base sets the flag first, since the choice of image reads it.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Exactly one image shows; a missing selected or disabled image falls back to the normal one.
    Node* shown = normal_.get();
    // Disabled outranks selected: a disabled item without a disabled image shows the normal one
    // even while selected_ is set.
    if (!enabled_ && disabled_)
        shown = disabled_.get();
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_.get();
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (image)
            image->setVisible(image == shown);
}

// ---- MenuItemImage ----

namespace {
RefPtr<Node> imageNamed(const std::string& name) {
    // An empty name means no image is wanted, so nothing is logged.
    if (name.empty())
        return nullptr;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name))
        return Sprite::createWithSpriteFrame(frame);
    return Sprite::create(name); // a missing file is logged by the texture cache
}
} // namespace

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalImage,
                                            const std::string& selectedImage, Callback callback) {
    return create(normalImage, selectedImage, "", std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalImage,
                                            const std::string& selectedImage,
                                            const std::string& disabledImage, Callback callback) {
    RefPtr<MenuItemImage> item(new MenuItemImage());
    RefPtr<Node> normal = imageNamed(normalImage);
    if (!normal)
        logError("MenuItem", "menu item without its normal image '" + normalImage + "'");
    item->setNormalImage(normal.get());
    // The temporary RefPtr lives until the end of the statement, long enough for the setter to
    // take its own reference.
    item->setSelectedImage(imageNamed(selectedImage).get());
    item->setDisabledImage(imageNamed(disabledImage).get());
    item->setCallback(std::move(callback));
    return item;
}

// ---- MenuItemLabel ----

RefPtr<MenuItemLabel> MenuItemLabel::create(Node* label, Callback callback) {
    RefPtr<MenuItemLabel> item(new MenuItemLabel());
    item->setCallback(std::move(callback));
    // The callback is already set, so an item returned without a label can still be activated.
    if (!label || label->getParent()) {
        logError("MenuItem", "MenuItemLabel needs a label without a parent");
        return item;
    }
    // This reference is separate from the child list, so getLabel stays valid even if the label is
    // removed as a child.
    item->label_ = label;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    item->addChild(label);
    if (auto* text = dynamic_cast<Label*>(label))
        item->setContentSize(text->getContentSize());
    else
        item->setContentSize(label->getContentSize());
    return item;
}

} // namespace engine
