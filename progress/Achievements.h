#pragma once
// The achievements screen: the five achievements of the tier being worked on, and the wallet.
// When the tier's four counters are all reached, the screen itself collects the tier's
// mystery box two seconds after it is shown, which completes the tier.
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "progress/BoxItem.h"
#include "progress/StoreScene.h"

#include <string>
#include <vector>

class Achievements : public engine::Layer, public BackKeyHandler {
  public:
    static constexpr float kCollectDelay = 2;

    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<Achievements> create();

    std::string getDescription() const override { return "Achievements"; }

    void backToMenu();
    bool handleBackKey() override { return back_key::pressButton(header_.back.get()); }
    void activateBox(BoxItem* box);

    // Position in the achievements list of the tier's first record: tier 1, 2 or, from two
    // completed tiers on, 3.
    static int tierOffset(int completedTiers);

    int getWallet() const { return wallet_; }
    engine::Label* getWalletLabel() const { return header_.wallet.get(); }
    engine::Label* getTitle() const { return header_.title.get(); }
    engine::Menu* getBackMenu() const { return header_.backMenu.get(); }
    engine::Layer* getBoxContainer() const { return boxes_.get(); }
    BoxItem* getBox(int index) const;
    bool isCollectionPending() const;

  protected:
    Achievements();

  private:
    int wallet_ = 0;
    int offset_ = 0; // list position of the shown tier's first record
    bool closed_ = false;
    StoreScene::Header header_;
    engine::RefPtr<engine::Layer> boxes_;
    std::vector<engine::RefPtr<BoxItem>> items_;
};
