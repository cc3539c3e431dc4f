#pragma once
// The store: the wallet, the five gadgets as swaying boxes, and the confirmation over a dark
// veil. A purchase pays 1000 gems, adds one to the gadget's stock and is reported at once.
#include "common/BackKey.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "progress/BoxItem.h"

#include <functional>
#include <string>
#include <vector>

class StoreScene : public engine::Layer, public BackKeyHandler {
  public:
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<StoreScene> create();

    std::string getDescription() const override { return "StoreScene"; }

    void backToMenu();
    // Closes the purchase dialog as its No or OK does, or leaves as the back button does.
    bool handleBackKey() override;
    // The dialog's first button; else the first gadget the wallet pays for; else the back button.
    engine::MenuItem* mainAction() const override;
    void itemPressed(BoxItem* box, int index);
    void dialogBack();
    void buyElement(BoxItem* box);

    // Where box i of a five-box screen has its centre, relative to the screen centre, and how
    // far it sways; shared with the achievements screen.
    static engine::Vec2 boxOffset(int index);
    static float boxSway(int index);
    // Puts a box with its centre at the screen centre plus its offset and starts its sway.
    static void placeBox(BoxItem* box, int index);
    // The box container of a five-box screen: covering the screen, shrunk about its centre on
    // screens narrower than the boxes' layout, lowered under the title.
    [[nodiscard]] static engine::RefPtr<engine::Layer> createBoxContainer();

    // The header both five-box screens share: stretched background, back button, wallet panel
    // (drawn at `panelZ`) and title.
    struct Header {
        engine::RefPtr<engine::Menu> backMenu;
        engine::RefPtr<engine::MenuItem> back;
        engine::RefPtr<engine::Label> wallet, title;
    };
    static Header addHeader(engine::Layer* layer, const std::string& title, int panelZ, int wallet,
                            std::function<void()> back);

    int getWallet() const { return wallet_; }
    engine::Label* getWalletLabel() const { return header_.wallet.get(); }
    engine::Label* getTitle() const { return header_.title.get(); }
    engine::Menu* getBackMenu() const { return header_.backMenu.get(); }
    engine::Layer* getBoxContainer() const { return boxes_.get(); }
    BoxItem* getBox(int index) const;
    bool isDialogOpen() const { return veil_ != nullptr; }
    engine::LayerColor* getVeil() const { return veil_.get(); }
    BoxItem* getPreview() const { return preview_.get(); }
    engine::Label* getMessage() const { return message_.get(); }
    engine::Menu* getDialogMenu() const { return dialogMenu_.get(); }

  protected:
    StoreScene();

  private:
    int wallet_ = 0;
    bool closed_ = false;
    Header header_;
    engine::RefPtr<engine::Layer> boxes_;
    std::vector<engine::RefPtr<BoxItem>> items_;
    engine::RefPtr<engine::LayerColor> veil_;
    engine::RefPtr<BoxItem> preview_;
    engine::RefPtr<engine::Label> message_;
    engine::RefPtr<engine::Menu> dialogMenu_;
    // A dialog closed from its own button is still inside that button's touch: keep it alive
    // until the next dialog replaces it.
    std::vector<engine::RefPtr<engine::Node>> retired_;
};
