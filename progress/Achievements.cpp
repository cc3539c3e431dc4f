/*
 * Shows five records of the current tier as boxes and collects the fifth by itself once the first
 * four are reached. The constructor picks the tier from the saved powerups count, rebuilds the
 * list in Utils, makes the boxes and, if due, starts the timer that calls activateBox. That method
 * pays the reward, saves it, rebuilds the list and refreshes the box from it, in that order.
 */
#include "progress/Achievements.h"

#include "common/LocalizedString.h"
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/Utils.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr int kBoxCount = 5;
constexpr int kMysteryIndex = 4;
constexpr int kPanelZ = 2;
constexpr const char* kCollectKey = "collect_mystery";

} // namespace

RefPtr<Scene> Achievements::scene() {
    auto scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

RefPtr<Achievements> Achievements::create() {
    return RefPtr<Achievements>(new Achievements());
}

int Achievements::tierOffset(int completedTiers) {
    // Five records a tier: 0 completed gives 0, 1 gives 5, 2 or more give 10; a negative count is
    // treated as 0.
    return completedTiers > 1 ? 10 : 5 * std::max(0, completedTiers);
}

Achievements::Achievements() {
    wallet_ = saved::get(saved::coins);
    header_ = StoreScene::addHeader(this, LocalizedString("t1009", "Honor and Glory"), kPanelZ,
                                    wallet_, [this] { backToMenu(); });

    boxes_ = StoreScene::createBoxContainer();
    // Built afresh, so the boxes speak the language in force now.
    Utils::sharedUtils()->initAchievements();
    const std::vector<ShopItem>& list = Utils::sharedUtils()->achievements;
    offset_ = tierOffset(saved::get(saved::powerups));
    int offset = offset_;
    int reached = 0;
    for (int i = 0; i < kBoxCount; ++i) {
        size_t position = size_t(offset + i);
        // A position past the end of the list gives an empty record, so there are still five boxes
        // and items_[i] stays the box with index i.
        ShopItem record = position < list.size() ? list[position] : ShopItem();
        auto box = BoxItem::createBoxItem(i, record);
        StoreScene::placeBox(box.get(), i);
        boxes_->addChild(box.get());
        items_.push_back(box);
        if (i < kMysteryIndex && record.getInt(ShopItem::kActive) > 0)
            ++reached;
        // The mystery box comes last in the loop, so the four others are counted by now; with only
        // three reached no timer starts.
        if (i == kMysteryIndex && reached == kMysteryIndex) {
            // Timers of a node wait for it to be on screen, and die with it when it is left.
            RefPtr<BoxItem> mystery = box;
            scheduleOnce([this, mystery](float) { activateBox(mystery.get()); }, kCollectDelay,
                         kCollectKey);
        }
    }
    addChild(boxes_.get());
}

BoxItem* Achievements::getBox(int index) const {
    return index >= 0 && index < int(items_.size()) ? items_[index].get() : nullptr;
}

bool Achievements::isCollectionPending() const {
    return isScheduled(kCollectKey);
}

void Achievements::backToMenu() {
    // Two taps in one frame must not pop the screen beneath as well.
    if (closed_)
        return;
    closed_ = true;
    navigation().back();
}

void Achievements::activateBox(BoxItem* box) {
    if (!box)
        return;
    ShopItem& record = box->getItem();
    // Keeps a box from paying twice, for instance when the screen is opened again on a finished
    // last tier and the timer fires once more.
    if (record.getInt(ShopItem::kActive) == 1)
        return; // collected already

    wallet_ = saved::saturatingAdd(wallet_, record.getInt(ShopItem::kValue));
    header_.wallet->setString(std::to_string(wallet_));

    int completed = saved::get(saved::powerups);
    auto& store = saved::store();
    const std::string& flag = record.get(ShopItem::kGoogle);
    // A record without a key has no flag to store, but still pays and counts as a completed tier.
    if (!flag.empty())
        store.setIntegerForKey(flag, 1);
    saved::set(saved::powerups, saved::saturatingAdd(completed, 1));
    saved::set(saved::coins, wallet_);
    // Flushed after the flag, the count and the coins are all written, and before the rebuild
    // below.
    saved::flush();

    Utils* utils = Utils::sharedUtils();
    utils->initAchievements();

    // The rebuilt record names the gadget just unlocked and reads as collected.
    const size_t position = size_t(offset_ + box->getIndex());
    // The position uses the offset taken when the screen was built. Completing the first tier
    // raises powerups from 0 to 1, for which tierOffset would give 5, but the box shown is still
    // record 0 + 4, not 5 + 4.
    if (position < utils->achievements.size()) {
        const ShopItem& fresh = utils->achievements[position];
        record.set(ShopItem::kTitle, fresh.get(ShopItem::kTitle));
        record.set(ShopItem::kDesc, fresh.get(ShopItem::kDesc));
        box->getTitleLabel()->setString(fresh.get(ShopItem::kTitle));
        box->getDescLabel()->setString(fresh.get(ShopItem::kDesc));
    }
    // Comes last and changes the background and icon, marking the box's own record as collected.
    box->activate(1);
}
