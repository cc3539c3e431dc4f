#pragma once
// The card that shows one ShopItem: a gadget in the store or an achievement on the
// achievements screen. It owns a copy of the record; the screens read it back and change the
// box's look through activate and updateItem. Placed by its lower-left corner, scaled about
// its centre.
#include "common/ShopItem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

#include <string>

class BoxItem : public engine::Layer {
  public:
    static constexpr float kWidth = 446;
    static constexpr float kHeight = 293;
    static constexpr float kIconHeight = 100;
    static constexpr int kKindOther = 0;
    static constexpr int kKindBonus = 4;
    static constexpr int kKindAchievement = 5;

    [[nodiscard]] static engine::RefPtr<BoxItem> createBoxItem(int index, const ShopItem& record);

    std::string getDescription() const override { return "BoxItem"; }

    // State n: written into the record; below 1 the grey look, otherwise the bright one.
    void activate(int n);
    // Badge text and visibility from the record (gadgets), then activate with its state.
    void updateItem();

    int getIndex() const { return index_; }
    int getKind() const { return kind_; }
    ShopItem& getItem() { return item_; }
    const ShopItem& getItem() const { return item_; }
    // The tappable background; the owner attaches the handler.
    engine::MenuItemSprite* getButton() const { return button_.get(); }
    engine::Label* getTitleLabel() const { return title_.get(); }
    engine::Label* getDescLabel() const { return desc_.get(); }
    engine::Label* getValueLabel() const { return value_.get(); }
    engine::Label* getBadgeLabel() const { return badge_.get(); } // nullptr unless a gadget
    engine::Sprite* getIcon() const { return icon_.get(); } // nullptr when the picture is missing
    engine::Sprite* getHeart() const { return heart_.get(); }
    // Names of the pictures now shown.
    const std::string& backgroundPicture() const { return backgroundName_; }
    const std::string& iconPicture() const { return iconName_; }

  protected:
    BoxItem(int index, const ShopItem& record);

  private:
    void build();
    void showBackground(const std::string& name);
    void showIcon(const std::string& name);
    [[nodiscard]] engine::RefPtr<engine::Label> label(const std::string& text, float size,
                                                      const engine::Size& box,
                                                      engine::TextHAlignment hAlign, bool outlined);

    int index_;
    int kind_;
    ShopItem item_;
    std::string backgroundName_, iconName_;
    engine::RefPtr<engine::Menu> menu_;
    engine::RefPtr<engine::MenuItemSprite> button_;
    engine::RefPtr<engine::Sprite> icon_, heart_;
    engine::RefPtr<engine::Label> title_, desc_, value_, badge_;
};
